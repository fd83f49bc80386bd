/*
 * Turns Qt events on a bar's window into calls on the gadgets' logic and carries out what that
 * logic answers. The mouse handlers convert the position, ask the GadgetBar and pass the returned
 * effects to Apply, where repaints, the hold timer, hints, palettes and posted commands are acted
 * on. The hold timer, idle enabling and buttons set by the program take the same path. Painting
 * goes the other way: it reads the gadgets' state and copies the matching part of a picture strip.
 * Until MakeWidget has made the window, Apply skips its repaints and Unfold opens nothing.
 */
#include "app/shell/dockable_control_bar.h"

#include <QDockWidget>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QToolTip>

#include "app/platform/command_enabler.h"
#include "app/platform/message_box.h"
#include "app/shell/bar_pictures.h"
#include "app/shell/unfolded_gadget.h"

namespace {

constexpr int kGripThickness = 8;

// Only Ctrl and Shift reach the gadgets; other modifiers are dropped.
unsigned KeysOf(Qt::KeyboardModifiers modifiers) {
  unsigned keys = kKeysNone;
  if (modifiers & Qt::ControlModifier) keys |= kKeyCtrl;
  if (modifiers & Qt::ShiftModifier) keys |= kKeyShift;
  return keys;
}

// kDockNone gives the empty area, which adds nothing when MakeWidget joins the two edges with "|".
Qt::DockWidgetArea AreaOf(DockLocation edge) {
  switch (edge) {
    case kDockTop: return Qt::TopDockWidgetArea;
    case kDockBottom: return Qt::BottomDockWidgetArea;
    case kDockLeft: return Qt::LeftDockWidgetArea;
    case kDockRight: return Qt::RightDockWidgetArea;
    case kDockNone: break;
  }
  return Qt::NoDockWidgetArea;
}

// The thin grip a bar is moved by, across its leading end.
class BarGrip final : public QWidget {
 public:
  BarGrip(bool vertical, QWidget* parent) : QWidget(parent), vertical_(vertical) {}
  QSize sizeHint() const override { return QSize(kGripThickness, kGripThickness); }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), BarFaceColour());
    // Two raised ridges along the bar's cross direction.
    for (int i = 0; i < 2; ++i) {
      // The first ridge is white at 2 and grey at 3, the second white at 5 and grey at 6, so both
      // fit in the 8 pixels of kGripThickness.
      const int at = 2 + 3 * i;
      p.setPen(QColor(255, 255, 255));
      if (vertical_) p.drawLine(2, at, width() - 3, at);
      else p.drawLine(at, 2, at, height() - 3);
      p.setPen(QColor(112, 112, 112));
      if (vertical_) p.drawLine(2, at + 1, width() - 3, at + 1);
      else p.drawLine(at + 1, 2, at + 1, height() - 3);
    }
  }

 private:
  bool vertical_;
};

}  // namespace

// The gadget window.
class BarWindow final : public QWidget {
 public:
  BarWindow(TDoubleDockableControlBar& bar, QWidget* parent) : QWidget(parent), bar_(bar) {
    // Without tracking, Qt sends moves only while a button is held, and MouseMove would miss plain
    // hovering.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill the whole exposed rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const bool vertical = bar.Gadgets().Contents().vertical;
    // Fixed across the bar, Ignored along it: the layout may then give the window any length,
    // whatever sizeHint says.
    setSizePolicy(vertical ? QSizePolicy::Fixed : QSizePolicy::Ignored,
                  vertical ? QSizePolicy::Ignored : QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const BarPoint size = bar_.Gadgets().Size();
    return QSize(size.x, size.y);
  }
  // The frame may show less of it along the bar: the rest is clipped.
  QSize minimumSizeHint() const override {
    const QSize full = sizeHint();
    return bar_.Gadgets().Contents().vertical ? QSize(full.width(), 0) : QSize(0, full.height());
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.fillRect(event->rect(), BarFaceColour());
    GadgetBar& gadgets = bar_.Gadgets();
    for (int i = 0; i < gadgets.Count(); ++i) {
      BarGadget& gadget = gadgets.At(i);
      const QRect bounds = TDoubleDockableControlBar::GadgetRect(gadget);
      if (!bounds.intersects(event->rect())) continue;
      const QPixmap& strip = BarPicture(gadget.Entry().strip.name);
      // A gadget without a picture stays as plain bar face.
      if (strip.isNull()) continue;
      QRect source;
      // A palette button names the x of its column in the strip itself. Any other gadget is cast
      // unchecked to PictureGadget, so a new gadget kind that is neither needs its own branch
      // here.
      if (auto* palette = dynamic_cast<PaletteButtonGadget*>(&gadget)) {
        source = QRect(palette->PaintColumnX(), 0, kPaletteCellWidth, strip.height());
      } else {
        const auto& picture = static_cast<PictureGadget&>(gadget);
        // The strip holds its looks side by side at equal width, and looks must not be 0. A strip
        // 64 wide with 4 looks gives 16 each, and look 2 starts at x = 32.
        const int lookWidth = strip.width() / gadget.Entry().looks;
        source = QRect(lookWidth * picture.PaintedLook(), 0, lookWidth, strip.height());
      }
      // A picture a row or two taller than its glyph: the gadget clips it.
      p.save();
      p.setClipRect(bounds);
      p.drawPixmap(bounds.topLeft(), strip, source);
      p.restore();
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    const BarPoint at = TDoubleDockableControlBar::PointAt(event->position());
    const unsigned keys = KeysOf(event->modifiers());
    // Buttons other than left and right have no effect on the gadgets.
    if (event->button() == Qt::LeftButton) bar_.Apply(bar_.Gadgets().LButtonDown(at, keys));
    else if (event->button() == Qt::RightButton) bar_.Apply(bar_.Gadgets().RButtonDown(at, keys));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const BarPoint at = TDoubleDockableControlBar::PointAt(event->position());
    const unsigned keys = KeysOf(event->modifiers());
    if (event->button() == Qt::LeftButton) bar_.Apply(bar_.Gadgets().LButtonUp(at, keys));
    else if (event->button() == Qt::RightButton) bar_.Apply(bar_.Gadgets().RButtonUp(at, keys));
  }
  // Qt's double click comes after a press and a release of its own: a left
  // one is no second press; a right one is.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    // The release that follows a left double click still reaches LButtonUp, with no LButtonDown of
    // its own before it.
    if (event->button() == Qt::RightButton)
      bar_.Apply(bar_.Gadgets().RButtonDown(TDoubleDockableControlBar::PointAt(event->position()), KeysOf(event->modifiers())));
  }
  void mouseMoveEvent(QMouseEvent* event) override { bar_.Apply(bar_.Gadgets().MouseMove(TDoubleDockableControlBar::PointAt(event->position()))); }
  void leaveEvent(QEvent*) override { bar_.Apply(bar_.Gadgets().MouseLeave()); }
  bool event(QEvent* event) override {
    // The base class hands the other events on to the handlers above, so they must go through it.
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const BarGadget* gadget = bar_.Gadgets().GadgetAt(TDoubleDockableControlBar::PointAt(help->pos()));
    // No gadget under the mouse and no text for its command end the same way: a tip still showing
    // is hidden and the event is left ignored.
    const char* text = gadget ? MessageText(gadget->Command()) : nullptr;
    if (!text) {
      QToolTip::hideText();
      event->ignore();
      return true;
    }
    // Given the gadget's rectangle, Qt hides the tip as soon as the mouse leaves that gadget, not
    // just the window.
    QToolTip::showText(help->globalPos(), QString::fromLatin1(text), this, TDoubleDockableControlBar::GadgetRect(*gadget));
    return true;
  }

 private:
  TDoubleDockableControlBar& bar_;
};

// The gadgets ask for a command's state through this callback: a fresh enabler goes through
// EnableCommand and only its final flag comes back. It captures this, so it is tied to this
// object's address.
TDoubleDockableControlBar::TDoubleDockableControlBar(TWindow* parent, const BarContents& contents)
    : TWindow(parent), gadgets_(contents, [this](int command) {
        TCommandEnabler enabler(command, 0);
        EnableCommand(enabler);
        return enabler.Enabled();
      }) {}

// The palettes were built on this bar and its buttons, so they go while both still exist. If Qt
// has already deleted the dock with its parent, the QPointer is null and the delete does nothing.
TDoubleDockableControlBar::~TDoubleDockableControlBar() {
  palettes_.clear();
  // The dock takes the gadget window with it.
  delete dock_.data();
}

DockLocation TDoubleDockableControlBar::OtherEdge() const {
  switch (DefaultEdge()) {
    case kDockTop: return kDockBottom;
    case kDockBottom: return kDockTop;
    case kDockLeft: return kDockRight;
    case kDockRight: return kDockLeft;
    case kDockNone: break;
  }
  return kDockNone;
}

// Returns the gadget window, not the dock around it; the dock is reached through Dock().
QWidget* TDoubleDockableControlBar::MakeWidget(QWidget* parentWidget) {
  const BarContents& contents = gadgets_.Contents();
  const QString caption = QString::fromLatin1(contents.caption);
  dock_ = new QDockWidget(caption, parentWidget);
  // QMainWindow::saveState tells docks apart by object name, so bars of one frame need different
  // captions for it.
  dock_->setObjectName(caption);
  // A horizontal bar has its title bar at the left side, a vertical one on top, which puts the
  // grip at the leading end. The closable feature is left out, so the user gets no way to close
  // the dock from it.
  dock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                     (contents.vertical ? QDockWidget::NoDockWidgetFeatures : QDockWidget::DockWidgetVerticalTitleBar));
  dock_->setAllowedAreas(AreaOf(DefaultEdge()) | AreaOf(OtherEdge()));
  dock_->setTitleBarWidget(new BarGrip(contents.vertical, dock_));
  dock_->setContentsMargins(0, 0, 0, 0);
  auto* window = new BarWindow(*this, dock_);
  dock_->setWidget(window);
  dock_->hide();
  return window;
}

void TDoubleDockableControlBar::EnableGadgets() { Apply(gadgets_.EnableGadgets()); }

void TDoubleDockableControlBar::SetPressed(int command, bool pressed) { Apply(gadgets_.SetPressed(command, pressed)); }

TUnfoldedGadget* TDoubleDockableControlBar::Palette(int gadget) const {
  const auto found = palettes_.find(gadget);
  return found == palettes_.end() ? nullptr : found->second.get();
}

// The order counts. A palette is folded before another unfolds, and cells are painted after that,
// so they go to the palette that is open by then. Commands come last.
void TDoubleDockableControlBar::Apply(const BarEffects& effects) {
  if (QWidget* window = Widget()) {
    for (int index : effects.invalidated) window->update(GadgetRect(gadgets_.At(index)));
    // update() only queues a repaint; repaint() draws at once, before the rest of the effects.
    if (effects.updateNow && window->isVisible()) window->repaint();
  }
  switch (effects.timer) {
    case HoldTimer::Start: SetTimer(kHoldTimerId, kHoldTimerMs); break;
    case HoldTimer::Stop: KillTimer(kHoldTimerId); break;
    case HoldTimer::Unchanged: break;
  }
  if (effects.hint && hint_) hint_(*effects.hint);
  if (effects.fold)
    if (TUnfoldedGadget* palette = Palette(*effects.fold)) palette->Fold();
  if (effects.unfold) Unfold(*effects.unfold);
  // The cell numbers carry no gadget index: they belong to the palette open now and are dropped
  // when none is.
  if (PaletteButtonGadget* open = gadgets_.OpenPalette())
    if (TUnfoldedGadget* palette = Palette(open->Index()))
      for (int k : effects.paletteCells) palette->PaintCell(k);
  // After the release has finished with look, repaint and fold.
  for (int command : effects.commands) PostCommand(command, 0);
}

// Makes a palette window at its first opening and keeps it for later ones, one for each gadget
// index. The anchor is in bar window coordinates and is mapped to the screen. A gadget that is no
// palette button is ignored.
void TDoubleDockableControlBar::Unfold(const PaletteOpening& opening) {
  auto* button = dynamic_cast<PaletteButtonGadget*>(&gadgets_.At(opening.gadget));
  if (!button || !Widget()) return;
  std::unique_ptr<TUnfoldedGadget>& palette = palettes_[opening.gadget];
  if (!palette) palette = std::make_unique<TUnfoldedGadget>(*this, *button);
  palette->Open(Widget()->mapToGlobal(QPoint(opening.anchor.x, opening.anchor.y)));
}

// Only the hold timer belongs to the gadgets; other ids go on to the base class.
void TDoubleDockableControlBar::EvTimer(int id) {
  if (id == kHoldTimerId) {
    Apply(gadgets_.Timer(id));
    return;
  }
  TWindow::EvTimer(id);
}
