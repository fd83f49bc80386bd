/*
 * Runs the popup window of an unfolded palette and passes its mouse events on. PaletteWindow turns
 * moves and releases into calls on the bar's gadgets and gives each result to the bar's Apply, so
 * no choice is made here. Painting, hit testing and tooltips share PaletteMemberRect or
 * PaletteHitTest with the same member count and window height, which keeps them in step.
 * TUnfoldedGadget opens and folds the window, and its folding_ flag separates its own hiding from
 * a close by Qt.
 */
#include "app/shell/unfolded_gadget.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QToolTip>

#include "app/platform/message_box.h"
#include "app/shell/bar_gadgets.h"
#include "app/shell/bar_pictures.h"
#include "app/shell/dockable_control_bar.h"
#include "app/shell/palette_geometry.h"

namespace {

BarPoint PointOf(const QPointF& p) { return TDoubleDockableControlBar::PointAt(p); }
QRect QRectOf(const BarRect& r) { return TDoubleDockableControlBar::RectOf(r); }

}  // namespace

// Stays outside the unnamed namespace: the header's friend declaration means the global class, and
// only that one may call ClosedBySystem.
class PaletteWindow final : public QWidget {
 public:
  PaletteWindow(TUnfoldedGadget& palette, QWidget* owner)
      : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), palette_(palette) {
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    const PaletteButtonGadget& button = palette_.Button();
    const QPixmap& picture = BarPicture(button.Entry().palettePicture.name);
    const int half = picture.width() / 2;
    for (int k = 0; k < button.Members(); ++k) {
      const QRect cell = QRectOf(PaletteMemberRect(k, button.Members(), height()));
      if (!cell.intersects(event->rect())) continue;
      // A cell's window position is also its place in the picture's left half. With a half of 71,
      // a cell at x 45 is copied from x 45 at rest and from 116 highlighted.
      p.drawPixmap(cell.topLeft(), picture, cell.translated(button.MemberLook(k) == 0 ? 0 : half, 0));
    }
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    TDoubleDockableControlBar& bar = palette_.Bar();
    bar.Apply(bar.Gadgets().PaletteMouseMove(PointOf(event->position())));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Either button may have opened the palette, so either one's release ends it.
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    TDoubleDockableControlBar& bar = palette_.Bar();
    bar.Apply(bar.Gadgets().PaletteButtonUp(PointOf(event->position())));
  }
  // A press inside waits for its release; outside, Qt closes the popup.
  void mousePressEvent(QMouseEvent* event) override {
    if (!rect().contains(event->position().toPoint())) QWidget::mousePressEvent(event);
  }
  void hideEvent(QHideEvent* event) override {
    QWidget::hideEvent(event);
    palette_.ClosedBySystem();
  }
  bool event(QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const int member = palette_.MemberAt(help->pos());
    const char* text = member >= 0 ? MessageText(palette_.Button().MemberCommand(member)) : nullptr;
    if (!text) {
      QToolTip::hideText();
      // Ignored, the request can go on to the parents although this handler returns true.
      event->ignore();
      return true;
    }
    const PaletteButtonGadget& button = palette_.Button();
    // The rectangle makes Qt drop the tip once the pointer leaves this member.
    QToolTip::showText(help->globalPos(), QString::fromLatin1(text), this,
                       QRectOf(PaletteMemberRect(member, button.Members(), height())));
    return true;
  }

 private:
  TUnfoldedGadget& palette_;
};

TUnfoldedGadget::TUnfoldedGadget(TDoubleDockableControlBar& bar, PaletteButtonGadget& button)
    : TWindow(&bar), bar_(bar), button_(button) {}

QWidget* TUnfoldedGadget::MakeWidget(QWidget* parentWidget) { return new PaletteWindow(*this, parentWidget); }

void TUnfoldedGadget::Open(QPoint global) {
  if (!MakeWindow()) return;
  const BarPoint size = button_.PaletteSize();
  Widget()->setFixedSize(size.x, size.y);
  Widget()->move(global);
  Widget()->show();
}

void TUnfoldedGadget::Fold() {
  if (!Widget() || Widget()->isHidden()) return;
  // hide() runs hideEvent before it returns, so the flag must be set around the call; otherwise
  // ClosedBySystem could take this fold for a close by Qt.
  folding_ = true;
  Widget()->hide();
  folding_ = false;
}

bool TUnfoldedGadget::IsOpen() const { return Widget() && Widget()->isVisible(); }

void TUnfoldedGadget::PaintCell(int k) {
  if (!Widget() || k < 0 || k >= button_.Members()) return;
  Widget()->update(QRectOf(PaletteMemberRect(k, button_.Members(), Widget()->height())));
}

int TUnfoldedGadget::MemberAt(QPoint point) const {
  if (!Widget()) return -1;
  const auto hit = PaletteHitTest({point.x(), point.y()}, button_.Members(), Widget()->height());
  return hit ? *hit : -1;
}

// The point (-1, -1) lies outside the window, so the release chooses no member. Should Apply fold
// the palette in turn, Fold finds the widget already hidden and returns.
void TUnfoldedGadget::ClosedBySystem() {
  if (folding_ || !button_.Unfolded()) return;
  bar_.Apply(bar_.Gadgets().PaletteButtonUp({-1, -1}));
}
