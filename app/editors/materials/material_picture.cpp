/*
 * Shows a material's stored picture in a control and keeps it current with a background render.
 * Blocks from the preview thread come back through the poster to BlockRendered, which fills the
 * material's own picture and then the screen. One timer serves both a button's first render and
 * the wait for an old thread to stop; restartArmed_ tells the two apart. A drop reads a whole
 * material first, then paints, notifies the parent and renders again. The timer, the thread and
 * the poster all call back into the control, so the destructor shuts them down in that order.
 */
#include "app/editors/materials/material_picture.h"

#include <QMenu>
#include <QMouseEvent>

#include "app/platform/help.h"
#include "app/platform/menu.h"
#include "app/platform/timers.h"
#include "app/platform/window.h"
#include "app/editors/functions/written_bytes.h"
#include "app/render/render_job.h"
#include "app/scene/data_stream.h"
#include "app/scene/kind_files.h"
#include "engine/materials/texture.h"

// Passes a dropped block to the control's virtual DataDropped, so a derived control can handle
// drops its own way.
class TImageTexture::Drop final : public TDragDrop {
 public:
  explicit Drop(TImageTexture& control) : TDragDrop(KorFormat::Material), control_(control) {}

 protected:
  bool DataDropped(MemoryBlock& block) override { return control_.DataDropped(block); }

 private:
  TImageTexture& control_;
};

TImageTexture::TImageTexture(Texture* material, int resourceId, const char* title, TWindow* parent, int mode)
    : TAffichageImageBordure(resourceId, parent), drop_(std::make_unique<Drop>(*this)),
      poster_([this](const PreviewBlock& block) { BlockRendered(block); }), title_(title), mode_(mode),
      handle_(NewWindowHandle()) {
  // Made here and not in the initialiser list: poster_ is declared after preview_, so it does not
  // exist yet when preview_ is initialised.
  preview_ = std::make_unique<MaterialPreview>(poster_.Post(), [] { return RenderInProgress.load(); });
  // Must come before Place, which paints the material it gets through preview_.
  preview_->SetMaterial(material);
  // Qt then sends right clicks to mousePressEvent, where the menu is opened.
  setContextMenuPolicy(Qt::PreventContextMenu);
  Place();
  drop_->RegisterDragDrop(this);
  ::SetTimer(handle_, kTimerPreview, kFirstRenderMs, [this] { TimerTick(); });
}

// Timers go first so that no tick starts another render. The thread is waited for before the
// poster is revoked, because poster_ would otherwise be destroyed while the thread could still
// post.
TImageTexture::~TImageTexture() {
  KillTimers(handle_);
  preview_->StopAndWait();
  poster_.Revoke();
  drop_->RevokeDragDrop();
}

void TImageTexture::Place() {
  // The picture is always 100 x 100, centred in a larger rectangle when
  // fonts are large.
  PlaceSquare(TUpdateMaterialThread::kSize);
  PaintPreview();
}

TDragDrop& TImageTexture::DragDrop() { return *drop_; }

void TImageTexture::StartPreview() {
  // The main preview shows what the button renders into the same material.
  if (mode_ == kMainPreview) {
    restartArmed_ = false;
    KillTimer(handle_, kTimerPreview);
    return;
  }
  // An old thread still stopping is not waited for here: each tick calls this method again until
  // the answer changes.
  if (preview_->StartPreview() == MaterialPreview::Outcome::kStopping) {
    restartArmed_ = true;
    ::SetTimer(handle_, kTimerPreview, kStopPollMs, [this] { TimerTick(); });
    return;
  }
  // Reached on every other outcome, so a failed start ends the polling too.
  restartArmed_ = false;
  KillTimer(handle_, kTimerPreview);
}

void TImageTexture::TimerTick() {
  // Every control answers the restart poll; only a button renders at set-up.
  if (restartArmed_ || mode_ == kButton) {
    StartPreview();
  } else {
    // A thumbnail or main preview gets here on its 200 ms set-up tick and renders nothing.
    KillTimer(handle_, kTimerPreview);
  }
}

// The reference belongs to the shown material when there is one, so ClearToGrey overwrites that
// material's stored picture and not just the screen.
TDib24& TImageTexture::PictureDib() {
  if (Texture* material = GetTexture()) return material->preview;
  return grey_;
}

void TImageTexture::ClearToGrey() {
  PictureDib().Gris();
  ShowPicture(PictureDib());
}

void TImageTexture::PaintPreview() {
  if (Texture* material = GetTexture()) ShowPicture(material->preview);
}

bool TImageTexture::BlockRendered(const MaterialPreviewBlock& block) {
  if (!preview_->TakeBlock(block)) return false;
  PaintPreview();
  // repaint draws at once instead of queueing, so each block shows as it arrives.
  repaint();
  return true;
}

void TImageTexture::NotifyParent(int id, int code, QWidget* control) {
  if (TWindow* parent = ParentWindow()) parent->SendCommand(id, code, control);
}

bool TImageTexture::ReadInto(MemoryBlock& block) {
  Texture* material = GetTexture();
  if (!material) return false;
  // Into a fresh material first: a block that does not read whole leaves
  // the shown one as it was.
  Texture read;
  TDataStream stream;
  stream.AttachMemory(&block);
  if (!ReadMaterialFile(read, stream, nullptr, nullptr)) return false;
  // Null when the parent is no MaterialReplacer; the material is then simply assigned.
  auto* replacer = mode_ == kMainPreview ? dynamic_cast<MaterialReplacer*>(ParentWindow()) : nullptr;
  if (replacer) {
    replacer->ReplaceEdited(read);
  } else {
    *material = read;
  }
  return true;
}

std::vector<std::uint8_t> TImageTexture::MaterialBytes() {
  Texture* material = GetTexture();
  if (!material) return {};
  return WrittenBytes([&](TDataStream& stream) { return WriteMaterialFile(*material, stream, nullptr, 20); });
}

void TImageTexture::BeginDrag() {
  const std::vector<std::uint8_t> bytes = MaterialBytes();
  if (!bytes.empty()) drop_->StartDrag(this, bytes);
}

bool TImageTexture::DataDropped(MemoryBlock& block) {
  if (!ReadInto(block)) return false;
  PaintPreview();
  NotifyParent(Id(), kChangeNotice, this);
  NotifyParent(0, 0, nullptr);
  StartPreview();
  return true;
}

bool TImageTexture::SendCommand(int id) {
  if (id == kCmRestoreVersion) {
    // A thumbnail asks its editor to restore the version it shows.
    if (mode_ == kTrial && GetTexture()) NotifyParent(Id(), kChangeNotice, this);
    // Counts as handled even where no notice was sent.
    return true;
  }
  if (id == kCmHelp) {
    OpenHelp(kHelpContext);
    return true;
  }
  return false;
}

void TImageTexture::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    press_.Press(event->position().toPoint());
  } else if (event->button() == Qt::RightButton) {
    ShowPopup(MakePopupMenu(), event->globalPosition().toPoint());
  }
  TAffichageImageBordure::mousePressEvent(event);
}

void TImageTexture::mouseMoveEvent(QMouseEvent* event) {
  if (press_.MovedAway(event->position().toPoint())) {
    BeginDrag();
    return;
  }
  TAffichageImageBordure::mouseMoveEvent(event);
}

void TImageTexture::mouseReleaseEvent(QMouseEvent* event) {
  // A press that became a drag is no click.
  if (event->button() == Qt::LeftButton && press_.Release()) {
    NotifyParent(Id(), 0, this);
  }
  TAffichageImageBordure::mouseReleaseEvent(event);
}

void TImageTexture::ShowPopup(std::unique_ptr<QMenu> menu, QPoint global) {
  // Not modal: nothing waits for the menu; its chosen item comes back as a
  // command.
  ShowPopupWithHints(this, std::move(menu), global);
}

std::unique_ptr<QMenu> TImageTexture::MakePopupMenu() {
  if (mode_ == kButton || !GetTexture()) return nullptr;
  auto menu = std::make_unique<QMenu>();
  static constexpr PopupItem kItems[] = {{kCmRestoreVersion, "&Restore this version"}, {kCmHelp, "&Help"}};
  // The chosen id goes through the virtual SendCommand, so overrides see it as well.
  AddPopupItems(*menu, kItems, this, [](int) { return true; }, [this](int id) { SendCommand(id); });
  return menu;
}
