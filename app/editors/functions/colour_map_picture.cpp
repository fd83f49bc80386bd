#include "app/editors/functions/colour_map_picture.h"

#include <QApplication>
#include <QMouseEvent>

#include "app/browser/element_pictures.h"
#include "app/editors/functions/written_bytes.h"
#include "app/platform/window.h"
#include "app/scene/colour_map_codec.h"
#include "app/scene/data_stream.h"
#include "app/views/drag_drop.h"
#include "engine/foundation/colour_map.h"
#include "engine/foundation/dib24.h"

class TImageTableDeCouleurs::Drop final : public TDragDrop {
 public:
  explicit Drop(TImageTableDeCouleurs& control) : TDragDrop(KorFormat::ColorGradation), control_(control) {}

 protected:
  bool DataDropped(MemoryBlock& block) override { return control_.DataDropped(block); }

 private:
  TImageTableDeCouleurs& control_;
};

TImageTableDeCouleurs::TImageTableDeCouleurs(TableDeCouleurs* map, int x, int y, int width, int height,
                                             TWindow* parent, int style)
    : TAffichageImage(x, y, width, height, 0, parent, style), drop_(std::make_unique<Drop>(*this)), map_(map) {
  SetUpPicture();
}

TImageTableDeCouleurs::TImageTableDeCouleurs(TableDeCouleurs* map, int resourceId, TWindow* parent, int style)
    : TAffichageImage(resourceId, parent, style), drop_(std::make_unique<Drop>(*this)), map_(map) {
  SetUpPicture();
}

TImageTableDeCouleurs::~TImageTableDeCouleurs() { drop_->RevokeDragDrop(); }

void TImageTableDeCouleurs::SetUpPicture() {
  setContextMenuPolicy(Qt::PreventContextMenu);
  DrawColorMap();
  drop_->RegisterDragDrop(this);
}

TDragDrop& TImageTableDeCouleurs::DragDrop() { return *drop_; }

void TImageTableDeCouleurs::DrawColorMap() {
  if (!map_) return;
  const QRect area = GetPictureRect();
  TDib24 dib(area.width(), area.height());
  {
    AccesDib24 pixels(dib);
    ::DrawColorMap(map_, pixels.Buffer());
  }
  ShowPicture(dib);
}

std::vector<std::uint8_t> TImageTableDeCouleurs::MapBytes() const {
  if (!map_) return {};
  return WrittenBytes([&](TDataStream& stream) { return WriteColorMap(*map_, stream); });
}

bool TImageTableDeCouleurs::ReadInto(MemoryBlock& block) {
  if (!map_) return false;
  // Into a fresh map first: a block that does not read changes nothing.
  TableDeCouleurs read;
  TDataStream stream;
  stream.AttachMemory(&block);
  if (!ReadColorMap(read, stream)) return false;
  *map_ = read;
  return true;
}

void TImageTableDeCouleurs::BeginDrag() {
  const std::vector<std::uint8_t> bytes = MapBytes();
  if (!bytes.empty()) drop_->StartDrag(this, bytes);
}

void TImageTableDeCouleurs::NotifyPasted() {
  if (TWindow* parent = ParentWindow()) parent->SendCommand(Id(), kBnClicked, this);
}

bool TImageTableDeCouleurs::DataDropped(MemoryBlock& block) {
  if (!ReadInto(block)) return false;
  DrawColorMap();
  NotifyPasted();
  return true;
}

void TImageTableDeCouleurs::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    pressed_ = true;
    pressedAt_ = event->position().toPoint();
  }
  TAffichageImage::mousePressEvent(event);
}

bool TImageTableDeCouleurs::DragDetected(QMouseEvent* event) {
  if (!pressed_ || (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
    return false;
  pressed_ = false;
  return true;
}

void TImageTableDeCouleurs::mouseMoveEvent(QMouseEvent* event) {
  if (DragDetected(event)) {
    BeginDrag();
    return;
  }
  TAffichageImage::mouseMoveEvent(event);
}

void TImageTableDeCouleurs::mouseReleaseEvent(QMouseEvent* event) {
  pressed_ = false;
  TAffichageImage::mouseReleaseEvent(event);
}
