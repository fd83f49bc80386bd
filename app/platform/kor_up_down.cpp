/*
 * Draws a pair of arrow buttons and turns presses on them into moves of an integer position, which
 * a line edit beside them shows as a value. A press reads the edit into pos_, asks the parent
 * window, moves pos_ and writes the text back; while the arrow is held, EvTimer goes on stepping.
 * scale_ translates between position and value, so pos_ counts steps and not the value itself.
 * Painting and the event handlers share state_; its press bits, the two timers and the mouse
 * capture have to end together, as in CancelMode and mouseReleaseEvent.
 */
#include "app/platform/kor_up_down.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "app/platform/gdi_painting.h"
#include "app/platform/mouse_capture.h"
#include "app/platform/timers.h"

namespace {

const QColor kFace(192, 192, 192), kHighlight(255, 255, 255), kShadow(128, 128, 128), kDarkShadow(0, 0, 0);

// The buddy's parent comes first, so that the control shares the edit's coordinates. With neither
// a parented buddy nor a parent window the result is null, and the constructor then does not show
// the control.
QWidget* HostOf(TWindow* parent, QLineEdit* buddy) {
  if (buddy && buddy->parentWidget()) return buddy->parentWidget();
  return parent ? parent->Widget() : nullptr;
}

// A raised button face, or the flat pushed one.
void PaintFace(QPainter& painter, const QRect& r, bool pushed) {
  // right and bottom lie one past the face, unlike QRect::right() and bottom(), which name the
  // last pixel.
  const int left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();
  GdiFillRect(painter, left, top, right, bottom, kFace);
  if (pushed) {
    GdiLine(painter, left, bottom - 1, left, top, kShadow);
    GdiLine(painter, left, top, right - 1, top, kShadow);
    GdiLine(painter, right - 1, top, right - 1, bottom - 1, kShadow);
    GdiLine(painter, right - 1, bottom - 1, left, bottom - 1, kShadow);
    return;
  }
  GdiLine(painter, left, bottom - 1, left, top, kFace);
  GdiLine(painter, left, top, right - 1, top, kFace);
  // Runs to bottom, not bottom - 1, because GdiLine leaves out its end point; this way the corner
  // pixel is dark too.
  GdiLine(painter, right - 1, top, right - 1, bottom, kDarkShadow);
  GdiLine(painter, left, bottom - 1, right - 1, bottom - 1, kDarkShadow);
  GdiLine(painter, left + 1, bottom - 2, left + 1, top + 1, kHighlight);
  GdiLine(painter, left + 1, top + 1, right - 2, top + 1, kHighlight);
  GdiLine(painter, right - 2, top + 1, right - 2, bottom - 1, kShadow);
  GdiLine(painter, left + 1, bottom - 2, right - 2, bottom - 2, kShadow);
}

}  // namespace

// upper_ is taken from scale_, so scale_ must stay declared before it. The buddy has to be settled
// before Align and ReadBuddy use it. The first text is written here only with kSetBuddyInt;
// otherwise the owner calls WriteBuddy.
TKorUpDown::TKorUpDown(TWindow* parent, int resourceId, QLineEdit* buddy, const char* format, float step,
                       float minimum, float maximum, unsigned style)
    : QWidget(HostOf(parent, buddy)),
      parent_(parent),
      id_(resourceId),
      style_(style),
      format_(format ? format : ""),
      scale_(MakeSpinScale(step, minimum, maximum)),
      upper_(scale_.upper),
      buddy_(buddy),
      handle_(NewWindowHandle()) {
  setFocusPolicy(Qt::NoFocus);
  resize(kDefaultWidth, buddy ? buddy->height() : 22);
  if (parent_ && id_) parent_->Bind(this, id_);
  if (!buddy_ && (style_ & kAutoBuddy) && parentWidget()) {
    // The edit just before the control among its siblings.
    const QObjectList& siblings = parentWidget()->children();
    for (qsizetype i = siblings.indexOf(this) - 1; i >= 0; --i) {
      // Children that are not widgets, such as layouts, are passed over, but the first widget
      // found ends the search: if it is no line edit, the cast leaves buddy_ null.
      if (!siblings[i]->isWidgetType()) continue;
      buddy_ = qobject_cast<QLineEdit*>(siblings[i]);
      break;
    }
  }
  if (buddy_) {
    buddy_->installEventFilter(this);
    buddyObject_ = buddy_.data();
    Align();
  }
  // Qt sends WindowBlocked to the top-level window, not to this child, so the window has to be
  // watched as well.
  window()->installEventFilter(this);
  ReadBuddy();
  SetRange(lower_, upper_);
  SetPos(pos_);
  if (parentWidget()) show();
}

TKorUpDown::~TKorUpDown() {
  KillTimers(handle_);
  ReleaseMouseCapture(this);
}

bool TKorUpDown::SetRange(const char* format, float step, float minimum, float maximum) {
  format_ = format ? format : "";
  scale_ = MakeSpinScale(step, minimum, maximum);
  // The new bounds must be in place before ReadBuddy clamps to them: with step 0.5 from 0 to 10, a
  // text of 15.0 is position 30 and becomes 20.
  SetRange(0, scale_.upper);
  if (!scale_.valid) pos_ = 0;
  ReadBuddy();
  return scale_.valid;
}

void TKorUpDown::SetRange(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
}

// Stores pos unclamped; it is brought into the range when WriteBuddy runs.
void TKorUpDown::SetPos(int pos) {
  pos_ = pos;
  if (style_ & kSetBuddyInt) WriteBuddy();
}

void TKorUpDown::WriteBuddy() {
  if (!buddy_) return;
  // The position is ours, never a failed query: -1, a position of an
  // inverted range, is written as it is.
  pos_ = ClampBetween(pos_, lower_, upper_);
  const std::string text = SpinText(format_.c_str(), scale_, pos_);
  // An empty text means there is nothing to show, and the edit keeps what it has.
  if (text.empty()) return;
  buddy_->setText(QString::fromLatin1(text.c_str()));
  buddy_->selectAll();
}

void TKorUpDown::ReadBuddy() {
  if (!buddy_) return;
  const QByteArray text = buddy_->text().left(static_cast<int>(kSpinTextLength)).toLatin1();
  // Without a result pos_ stays as it was.
  if (const auto pos = SpinPosition(std::string_view(text.constData(), text.size()), scale_, lower_, upper_)) {
    pos_ = *pos;
    SetPos(pos_);
  }
}

void TKorUpDown::Align() {
  if (!buddy_ || !(style_ & (kAlignRight | kAlignLeft)) || !parentWidget()) return;
  QWidget* host = parentWidget();
  QRect b = buddy_->geometry();
  if (buddy_->parentWidget() != host) {
    if (!host->isAncestorOf(buddy_)) return;
    // A buddy nested deeper than the control has its geometry in its own parent's coordinates,
    // which are mapped to the host's here.
    b.moveTopLeft(buddy_->parentWidget()->mapTo(host, b.topLeft()));
  }
  const int x = (style_ & kAlignRight) ? b.x() + b.width() + 1 : b.x() - width() - 1;
  setGeometry(x, b.y(), width(), b.height());
}

unsigned TKorUpDown::ArrowAt(QPoint at) const {
  if (style_ & kHorz) return at.x() > width() / 2 ? kIncrementPressed : kDecrementPressed;
  return at.y() <= height() / 2 ? kIncrementPressed : kDecrementPressed;
}

// ArrowAt names an arrow for points outside the control too, so the rectangle is tested first.
bool TKorUpDown::OverPressedArrow(QPoint at) const { return rect().contains(at) && (ArrowAt(at) & state_) != 0; }

QRect TKorUpDown::ArrowRect(bool increment) const {
  const int w = width(), h = height();
  if (style_ & kHorz) return increment ? QRect(w / 2, 0, w - w / 2, h) : QRect(0, 0, w / 2, h);
  return increment ? QRect(0, 0, w, h / 2) : QRect(0, h / 2, w, h - h / 2);
}

void TKorUpDown::PaintArrow(QPainter& painter, bool increment) {
  const QRect r = ArrowRect(increment);
  const bool pushed = (state_ & (increment ? kIncrementPressed : kDecrementPressed)) && !(state_ & kOutside);
  PaintFace(painter, r, pushed);
  const QColor ink = (state_ & kDisabled) ? kShadow : kDarkShadow;
  const int shift = pushed ? 1 : 0;
  if (style_ & kHorz) {
    // Columns, the base one first; the increment arrow points right.
    int x = r.left() + (increment ? (r.width() + 2) / 3 : r.width() * 2 / 3) + shift;
    int y = r.top() + (r.height() + 1) / 4 + shift;
    for (int length = (r.height() + 1) / 2; length > 0; length -= 2, ++y, x += increment ? 1 : -1)
      GdiLine(painter, x, y, x, y + length, ink);
  } else {
    // Rows, the base one first; the increment arrow points up.
    int y = r.top() + (increment ? r.height() * 2 / 3 : (r.height() + 2) / 3) + shift;
    // In a 16x22 control the increment half is 16x11: the base row is y = 11 * 2 / 3 = 7, x starts
    // at 17 / 4 = 4 and the length is 17 / 2 = 8. Rows of 8, 6, 4 and 2 pixels follow, each a
    // pixel higher and further in.
    int x = r.left() + (r.width() + 1) / 4 + shift;
    for (int length = (r.width() + 1) / 2; length > 0; length -= 2, ++x, y += increment ? -1 : 1)
      GdiLine(painter, x, y, x + length, y, ink);
  }
}

void TKorUpDown::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintArrow(painter, true);
  PaintArrow(painter, false);
}

// The parent is asked while pos_ is still the old position, and delta is read again afterwards
// because the handler may have changed it. The sum may leave the range; the callers' WriteBuddy
// clamps it.
void TKorUpDown::Step() {
  int delta = SpinDelta((state_ & kIncrementPressed) != 0, lower_, upper_, pos_);
  if (parent_ && parent_->HasWindow()) {
    NmUpDown note{{handle_, id_, kUdnDeltaPos}, pos_, delta};
    if (parent_->EvNotify(id_, kUdnDeltaPos, note) != 0) return;
    delta = note.delta;
  }
  pos_ = AddSaturated(pos_, delta);
}

void TKorUpDown::Press(QPoint at) {
  if (!scale_.valid) return;
  ReadBuddy();
  // While the control already holds the capture, another press neither steps nor restarts the
  // wait; it only rewrites the text.
  if (MouseCapture() != this) {
    const unsigned arrow = ArrowAt(at);
    // At the range's end a press is no press at all.
    if (!(style_ & kWrap) && pos_ == (arrow == kIncrementPressed ? upper_ : lower_)) return;
    state_ = (state_ & ~(kOutside | kPressed)) | arrow;
    update();
    if (style_ & kSetBuddyInt) ReadBuddy();
    Step();
    SetMouseCapture(this);
    StartTimer(kFirstRepeatTimer, kFirstRepeatMs);
    state_ |= kFirstRepeat;
  }
  WriteBuddy();
}

void TKorUpDown::StartTimer(int id, int ms) {
  // The timer may outlive the widget, so the callback holds a guarded pointer and not this.
  SetTimer(handle_, id, ms, [self = QPointer<TKorUpDown>(this), id] {
    if (self) self->EvTimer(id);
  });
}

void TKorUpDown::EvTimer(int id) {
  // A window that took the capture away took the press with it.
  if (!(state_ & kPressed) || MouseCapture() != this) {
    CancelMode();
    return;
  }
  if (id == kFirstRepeatTimer) {
    KillTimer(handle_, kFirstRepeatTimer);
    state_ &= ~kFirstRepeat;
    StartTimer(kRepeatTimer, kRepeatMs);
    state_ |= kRepeating;
  }
  // The repeat timer keeps running off the arrow, so stepping resumes at its next tick once the
  // mouse is back.
  if (state_ & kOutside) return;
  Step();
  SetPos(pos_);
  WriteBuddy();
}

void TKorUpDown::CancelMode() {
  KillTimer(handle_, kFirstRepeatTimer);
  KillTimer(handle_, kRepeatTimer);
  ReleaseMouseCapture(this);
  // Asked before the bits are cleared, since they tell whether an arrow was drawn pushed; update()
  // only schedules the painting, which then sees the cleared state.
  if (state_ & kPressed) update();
  state_ &= ~(kOutside | kPressed | kFirstRepeat | kRepeating);
}

void TKorUpDown::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Press(event->position().toPoint());
}

// Qt sends this in place of the second press of a quick pair, so it has to step like a press.
void TKorUpDown::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Press(event->position().toPoint());
}

void TKorUpDown::mouseMoveEvent(QMouseEvent* event) {
  if (!(state_ & kPressed)) return;
  const bool outside = !OverPressedArrow(event->position().toPoint());
  if (outside == ((state_ & kOutside) != 0)) return;
  state_ ^= kOutside;
  update();
}

void TKorUpDown::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  KillTimer(handle_, kFirstRepeatTimer);
  KillTimer(handle_, kRepeatTimer);
  state_ &= ~(kFirstRepeat | kRepeating);
  ReleaseMouseCapture(this);
  if ((state_ & kPressed) && !(state_ & kOutside)) update();
  state_ &= ~(kOutside | kPressed);
  // Runs even if no press was under way, so a release also brings the text to the current format
  // and scale.
  WriteBuddy();
}

// Qt ends the mouse grab of a window that is disabled or hidden: no
// release would come to end the press.
void TKorUpDown::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::EnabledChange) return;
  if (isEnabled()) {
    state_ &= ~kDisabled;
  } else {
    state_ |= kDisabled;
    CancelMode();
  }
  update();
}

void TKorUpDown::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  state_ &= ~kHidden;
}

void TKorUpDown::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  state_ |= kHidden;
  CancelMode();
}

bool TKorUpDown::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Compared as objects: the buddy's own destruction passes events through
  // here once it is no longer a QLineEdit.
  if ((type == QEvent::Move || type == QEvent::Resize) && watched == buddyObject_) {
    Align();
  } else if (type == QEvent::WindowBlocked && watched == window()) {
    // A modal window above takes the mouse.
    CancelMode();
  }
  // The events are only observed; the buddy and the window still get them.
  return QWidget::eventFilter(watched, event);
}
