/*
 * Puts a row of tabs at the top of a widget, frames the area below it, and lets the owner veto a
 * user's change of tab. Left clicks and keys reach the bar, which hands them to the control
 * instead of letting QTabBar act. The control notifies the owner through EvNotify and moves the
 * selection only if it agrees. Layout, painting and AdjustRect all measure from the bar's size
 * hint, so they agree on where the tabs end.
 */
#include "app/platform/tab_control.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include "app/platform/qt_keys.h"

namespace {
constexpr int kFrame = 2;  // the display area's border, each side
}  // namespace

// The tabs: a user's click or key goes through the control's notifications
// before the selection moves; the wheel moves nothing, as with the system's.
class TabBar final : public QTabBar {
 public:
  TabBar(TTabControl& control) : QTabBar(&control), control_(control) {
    setDrawBase(false);
    setExpanding(false);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    const int index = tabAt(event->position().toPoint());
    // A press beside the tabs (tabAt gives -1) or on the selected tab notifies nobody.
    if (index >= 0 && index != currentIndex()) control_.UserSelect(index);
    event->accept();
  }
  // The base class is not called, so a release or a move cannot select or drag a tab by itself.
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
  void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
  void wheelEvent(QWheelEvent* event) override { event->ignore(); }
  void keyPressEvent(QKeyEvent* event) override {
    const VirtualKeyPress press = VirtualKeyOf(*event);
    if (press.key && control_.KeyDown(press.key, press.modifiers)) {
      event->accept();
      return;
    }
    // A key that KeyDown declines is left unaccepted, so Qt offers it to the parent widget.
    event->ignore();
  }

 private:
  TTabControl& control_;
};

// The bar is a Qt child of the control and is deleted with it.
TTabControl::TTabControl(TWindow& owner, int resourceId, QWidget* parentWidget)
    : QWidget(parentWidget ? parentWidget : owner.Widget()), owner_(owner), id_(resourceId), bar_(new TabBar(*this)) {
  owner.Bind(this, resourceId);
  bar_->move(0, 0);
}

int TTabControl::Add(const char* text) {
  const int index = bar_->addTab(QString::fromLatin1(text));
  // No layout manages the bar, so its size is set by hand here and in resizeEvent.
  bar_->resize(width(), bar_->sizeHint().height());
  return index;
}

int TTabControl::GetCount() const { return bar_->count(); }
int TTabControl::GetSel() const { return bar_->currentIndex(); }

void TTabControl::SetSel(int index) {
  if (index >= 0 && index < bar_->count()) bar_->setCurrentIndex(index);
}

void TTabControl::Delete(int index) {
  if (index >= 0 && index < bar_->count()) bar_->removeTab(index);
}

// The index is not checked here: the bar passes one found by tabAt, and KeyDown one between 0 and
// last.
bool TTabControl::UserSelect(int index) {
  NotifyHeader changing{kNoWindow, id_, kTcnSelChanging};
  if (owner_.EvNotify(id_, kTcnSelChanging, changing) != 0) return false;
  bar_->setCurrentIndex(index);
  NotifyHeader changed{kNoWindow, id_, kTcnSelChange};
  owner_.EvNotify(id_, kTcnSelChange, changed);
  return true;
}

bool TTabControl::KeyDown(int virtualKey, unsigned modifiers) {
  NmTcKeyDown note;
  note.id = id_;
  note.code = kTcnKeyDown;
  note.virtualKey = virtualKey;
  note.modifiers = modifiers;
  owner_.EvNotify(id_, kTcnKeyDown, note);
  if (modifiers != kModNone || bar_->count() == 0) return true;
  // The bar has at least one tab here, so last is 0 or more.
  const int last = bar_->count() - 1, current = bar_->currentIndex();
  int target = current;
  // Moves stop at the ends: with six tabs, Right on tab 5 gives min(5, 6) = 5, so the target
  // equals the current tab and UserSelect is not called.
  switch (virtualKey) {
    case kVkLeft: target = std::max(0, current - 1); break;
    case kVkRight: target = std::min(last, current + 1); break;
    case kVkHome: target = 0; break;
    case kVkEnd: target = last; break;
    default: return false;
  }
  if (target != current) UserSelect(target);
  return true;
}

QRect TTabControl::DisplayArea() const {
  const int top = bar_->sizeHint().height();
  // With a 600 by 200 control and tabs 24 high, the area starts at (2, 26) and is 596 by 172.
  return QRect(0, 0, width(), height()).adjusted(kFrame, top + kFrame, -kFrame, -kFrame);
}

QRect TTabControl::AdjustRect(bool larger, const QRect& rect) const {
  const int top = bar_->sizeHint().height();
  // The same insets with opposite signs, so a rectangle taken one way and back is unchanged.
  if (larger) return rect.adjusted(-kFrame, -(top + kFrame), kFrame, kFrame);
  return rect.adjusted(kFrame, top + kFrame, -kFrame, -kFrame);
}

void TTabControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  bar_->resize(width(), bar_->sizeHint().height());
}

void TTabControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  // Undoes the inset of DisplayArea, which leaves the control's rectangle below the tabs for the
  // frame.
  frame.rect = DisplayArea().adjusted(-kFrame, -kFrame, kFrame, kFrame);
  frame.shape = QTabBar::RoundedNorth;
  frame.tabBarSize = bar_->sizeHint();
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}
