/*
 * Gives a picture its mouse and drag behaviour and leaves the element itself to derived classes. A
 * press is remembered in press_; movement turns it into a drag of ElementBytes(), while a release
 * without one becomes Clicked(). Drops arrive through the nested Drop object, which passes them to
 * the virtual DataDropped(). SetUpPicture() has to run before the picture accepts drops.
 */
#include "app/editors/functions/element_picture.h"

#include <QMenu>
#include <QMouseEvent>

#include "app/platform/menu.h"
#include "app/platform/window.h"
#include "app/views/drag_drop.h"

class TElementPicture::Drop final : public TDragDrop {
 public:
  Drop(KorFormat format, TElementPicture& control) : TDragDrop(format), control_(control) {}

 protected:
  // Goes through the control's virtual method, so a derived picture's override handles the drop.
  bool DataDropped(MemoryBlock& block) override { return control_.DataDropped(block); }

 private:
  TElementPicture& control_;
};

TElementPicture::TElementPicture(KorFormat format, int x, int y, int width, int height, int id, TWindow* parent,
                                 int style)
    : TAffichageImage(x, y, width, height, id, parent, style), drop_(std::make_unique<Drop>(format, *this)) {}

TElementPicture::TElementPicture(KorFormat format, int resourceId, TWindow* parent, int style)
    : TAffichageImage(resourceId, parent, style), drop_(std::make_unique<Drop>(format, *this)) {}

// Revoked in the destructor body, while both drop_ and the widget still exist.
TElementPicture::~TElementPicture() { drop_->RevokeDragDrop(); }

// Redraw() is pure virtual here, so this cannot be done in this class's constructor. The context
// menu policy makes Qt deliver right presses to mousePressEvent, where the menu is made.
void TElementPicture::SetUpPicture() {
  setContextMenuPolicy(Qt::PreventContextMenu);
  Redraw();
  drop_->RegisterDragDrop(this);
}

TDragDrop& TElementPicture::DragDrop() { return *drop_; }

void TElementPicture::BeginDrag() {
  const std::vector<std::uint8_t> bytes = ElementBytes();
  // An element that could not be written gives no bytes, and no drag starts.
  if (!bytes.empty()) drop_->StartDrag(this, bytes);
}

void TElementPicture::NotifyPasted() {
  if (TWindow* parent = ParentWindow()) parent->SendCommand(Id(), kBnClicked, this);
}

bool TElementPicture::DataDropped(MemoryBlock& block) {
  if (!ReadInto(block)) return false;
  Redraw();
  NotifyPasted();
  return true;
}

void TElementPicture::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    if (std::unique_ptr<QMenu> menu = ButtonMenu()) {
      // Not modal: the chosen item comes back as a command.
      ShowPopupWithHints(this, std::move(menu), event->globalPosition().toPoint());
      event->accept();
      return;
    }
  }
  if (event->button() == Qt::LeftButton) {
    press_.Press(event->position().toPoint());
  }
  TAffichageImage::mousePressEvent(event);
}

bool TElementPicture::DragDetected(QMouseEvent* event) {
  return press_.MovedAway(event->position().toPoint());
}

void TElementPicture::mouseMoveEvent(QMouseEvent* event) {
  if (DragDetected(event)) {
    BeginDrag();
    Clicked();
    return;
  }
  TAffichageImage::mouseMoveEvent(event);
}

void TElementPicture::mouseReleaseEvent(QMouseEvent* event) {
  // Release() stands first so that the remembered press ends whichever button was let go.
  const bool clicked = press_.Release() && event->button() == Qt::LeftButton;
  TAffichageImage::mouseReleaseEvent(event);
  if (clicked) Clicked();
}

void TElementPicture::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    // QWidget's default treats a double click as a press, so a quick second right press still
    // reaches the menu code.
    QWidget::mouseDoubleClickEvent(event);
    return;
  }
  // (id, 5) to the parent first, as the owner-drawn button tells it.
  TAffichageImage::mouseDoubleClickEvent(event);
  // Ends the press, so that the release following the double click does not also count as a click.
  press_.Release();
  DoubleClicked();
}
