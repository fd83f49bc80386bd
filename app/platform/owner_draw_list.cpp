/*
 * Keeps one selection flag per row and turns mouse and key input into changes of those flags, the
 * caret and the anchor. The owner supplies the row height in Measure and the pixels in paintEvent.
 * The scroll bars themselves hold the scroll position, the vertical one in rows and the horizontal
 * one in pixels, and hit tests, row rectangles and painting read it from there. Code that changes
 * the row count, row height, extent or client size has to run UpdateScrollBars afterwards, or the
 * ranges go stale.
 */
#include "app/platform/owner_draw_list.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "app/platform/accelerators.h"
#include "app/platform/frame_accelerators.h"
#include "app/platform/qt_keys.h"
#include "app/platform/window.h"

TOwnerDrawList::TOwnerDrawList(TWindow* owner, int id, QWidget* parentWidget)
    : QAbstractScrollArea(parentWidget ? parentWidget : owner ? owner->Widget() : nullptr), owner_(owner), id_(id) {
  setObjectName(QString::number(id));
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setAutoFillBackground(false);
  verticalScrollBar()->setSingleStep(1);
  // Calls the owner's EvMeasureItem before the constructor has returned, so the owner cannot yet
  // use its own pointer to this list there.
  Measure();
}

TOwnerDrawList::~TOwnerDrawList() = default;

void TOwnerDrawList::Measure() {
  MeasureItemStruct measure;
  measure.id = id_;
  measure.itemHeight = fontMetrics().height();
  if (owner_) owner_->EvMeasureItem(id_, measure);
  // Hit tests and painting divide by this height, so an answer of 0 or less becomes 1.
  rowHeight_ = std::max(1, measure.itemHeight);
  UpdateScrollBars();
  viewport()->update();
}

void TOwnerDrawList::InsertRow(int index) {
  if (index < 0 || index > Count()) index = Count();
  selected_.insert(selected_.begin() + index, 0);
  // The caret stays with its row: on row 2, an insert at 1 moves it to 3. The first row put into
  // an empty list leaves it at 0, because Count() is already 1 here.
  if (caret_ >= index && Count() > 1) ++caret_;
  if (anchor_ >= index && Count() > 1) ++anchor_;
  UpdateScrollBars();
  viewport()->update();
}

void TOwnerDrawList::DeleteRow(int index) {
  if (index < 0 || index >= Count()) return;
  selected_.erase(selected_.begin() + index);
  // A caret on the deleted row keeps its index and so lands on the row that followed. If the last
  // row went, the clamp below pulls it back: with 5 rows and the caret on 4, deleting row 4 gives
  // 3.
  if (caret_ > index) --caret_;
  if (anchor_ > index) --anchor_;
  caret_ = std::clamp(caret_, 0, std::max(0, Count() - 1));
  anchor_ = std::clamp(anchor_, 0, std::max(0, Count() - 1));
  UpdateScrollBars();
  viewport()->update();
}

void TOwnerDrawList::Clear() {
  selected_.clear();
  caret_ = anchor_ = 0;
  UpdateScrollBars();
  viewport()->update();
}

int TOwnerDrawList::VisibleRows() const { return std::max(1, viewport()->height() / rowHeight_); }

void TOwnerDrawList::UpdateScrollBars() {
  QScrollBar* v = verticalScrollBar();
  // The maximum is the top row that still fills the client: 30 rows with 10 visible give 20.
  // QScrollBar pulls a value beyond the new range back into it, so deleting rows can scroll the
  // list.
  v->setRange(0, std::max(0, Count() - VisibleRows()));
  v->setPageStep(VisibleRows());
  QScrollBar* h = horizontalScrollBar();
  h->setRange(0, std::max(0, extent_ - viewport()->width()));
  h->setPageStep(std::max(1, viewport()->width()));
  h->setSingleStep(15);
}

int TOwnerDrawList::TopIndex() const { return verticalScrollBar()->value(); }
void TOwnerDrawList::SetTopIndex(int row) { verticalScrollBar()->setValue(row); }
int TOwnerDrawList::HorizontalScroll() const { return horizontalScrollBar()->value(); }
void TOwnerDrawList::SetHorizontalScroll(int pixels) { horizontalScrollBar()->setValue(pixels); }

void TOwnerDrawList::SetHorizontalExtent(int pixels) {
  extent_ = std::max(0, pixels);
  UpdateScrollBars();
}

int TOwnerDrawList::ItemFromPoint(QPoint point) const {
  // Turns away a negative y too, which the division would round towards zero: y = -1 at height 14
  // gives 0 and would hit the top row.
  if (!viewport()->rect().contains(point)) return -1;
  const int row = TopIndex() + point.y() / rowHeight_;
  return row < Count() ? row : -1;
}

QRect TOwnerDrawList::ItemRect(int row) const {
  const int scroll = HorizontalScroll();
  // The width grows by the scroll so that the right edge stays at the client's: scrolled by 15 in
  // a client 196 wide, the rectangle starts at -15 and is 211 wide.
  return QRect(-scroll, (row - TopIndex()) * rowHeight_, viewport()->width() + scroll, rowHeight_);
}

bool TOwnerDrawList::IsSelected(int row) const { return row >= 0 && row < Count() && selected_[row]; }

void TOwnerDrawList::SetSel(int row, bool selected) {
  if (row < 0 || row >= Count() || static_cast<bool>(selected_[row]) == selected) return;
  selected_[row] = selected;
  viewport()->update(ItemRect(row));
}

void TOwnerDrawList::ClearSelection() {
  for (int i = 0; i < Count(); ++i) SetSel(i, false);
}

std::vector<int> TOwnerDrawList::SelectedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < Count(); ++i)
    if (selected_[i]) rows.push_back(i);
  return rows;
}

int TOwnerDrawList::SelCount() const { return static_cast<int>(std::count(selected_.begin(), selected_.end(), 1)); }

void TOwnerDrawList::SetCaret(int row) {
  if (row < 0 || row >= Count()) return;
  viewport()->update(ItemRect(caret_));
  caret_ = row;
  viewport()->update(ItemRect(caret_));
}

void TOwnerDrawList::SelectRange(int from, int to, bool keepOthers) {
  if (from > to) std::swap(from, to);
  for (int i = 0; i < Count(); ++i)
    if (i >= from && i <= to) SetSel(i, true);
    else if (!keepOthers) SetSel(i, false);
}

void TOwnerDrawList::ClickSelect(int row, Qt::KeyboardModifiers modifiers) {
  if (row < 0 || row >= Count()) return;
  const bool shift = modifiers & Qt::ShiftModifier, ctrl = modifiers & Qt::ControlModifier;
  if (shift) {
    // The anchor stays where it was, so a further Shift click spans from the same row. SetAnchor
    // stores its value unchecked, hence the clamp.
    SelectRange(std::clamp(anchor_, 0, Count() - 1), row, ctrl);
  } else if (ctrl) {
    SetSel(row, !IsSelected(row));
    anchor_ = row;
  } else {
    SelectRange(row, row, false);
    anchor_ = row;
  }
  SetCaret(row);
}

void TOwnerDrawList::NotifySelChange() {
  if (owner_) owner_->PostCommand(id_, kLbnSelChange);
}

bool TOwnerDrawList::IsNavigationKey(int virtualKey) { return virtualKey >= kVkPrior && virtualKey <= kVkDown; }

// Scrolls no further than needed: row 12 with 10 rows visible from 0 gives top row 3, which puts
// row 12 last.
void TOwnerDrawList::EnsureVisible(int row) {
  if (row < TopIndex()) SetTopIndex(row);
  else if (row >= TopIndex() + VisibleRows()) SetTopIndex(row - VisibleRows() + 1);
}

void TOwnerDrawList::Navigate(int key, Qt::KeyboardModifiers modifiers) {
  if (Count() == 0) return;
  // One row less than the client holds, so a row of the old page stays in view; at least 1, or the
  // page keys would stand still in a client one row high.
  const int page = std::max(1, VisibleRows() - 1);
  int row = caret_;
  switch (key) {
    case kVkUp:
    case kVkLeft: row -= 1; break;
    case kVkDown:
    case kVkRight: row += 1; break;
    case kVkPrior: row -= page; break;
    case kVkNext: row += page; break;
    case kVkHome: row = 0; break;
    case kVkEnd: row = Count() - 1; break;
    default: return;
  }
  row = std::clamp(row, 0, Count() - 1);
  const bool shift = modifiers & Qt::ShiftModifier, ctrl = modifiers & Qt::ControlModifier;
  if (shift) {
    SelectRange(std::clamp(anchor_, 0, Count() - 1), row, false);
  } else if (!ctrl) {  // Ctrl moves the caret alone
    SelectRange(row, row, false);
    anchor_ = row;
  }
  SetCaret(row);
  EnsureVisible(row);
}

void TOwnerDrawList::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), Qt::white);
  if (!owner_) return;
  // The extra 1 takes in a row cut off by the bottom edge: height 144 at 14 gives 10 whole rows
  // and draws 11.
  const int last = std::min(Count(), TopIndex() + viewport()->height() / rowHeight_ + 1);
  for (int row = TopIndex(); row < last; ++row) {
    DrawItemStruct draw;
    draw.id = id_;
    draw.item = row;
    draw.state = (IsSelected(row) ? DrawItemStruct::kSelected : 0u) |
                 (row == caret_ && hasFocus() ? DrawItemStruct::kFocused : 0u);
    draw.rect = ItemRect(row);
    draw.painter = &painter;
    painter.save();
    painter.setClipRect(draw.rect.intersected(viewport()->rect()));
    owner_->EvDrawItem(id_, draw);
    painter.restore();
  }
}

void TOwnerDrawList::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TOwnerDrawList::scrollContentsBy(int, int) { viewport()->update(); }

void TOwnerDrawList::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  // Set before the hook runs, since a hook that opens a box lets further mouse events in before it
  // returns.
  pressed_ = deciding_ = true;
  pressPoint_ = at;
  if (hooks_.press) {
    hooks_.press(at, event->modifiers());
  } else if (int row = ItemFromPoint(at); row >= 0) {
    ClickSelect(row, event->modifiers());
    NotifySelChange();
  }
}

void TOwnerDrawList::mouseMoveEvent(QMouseEvent* event) {
  // A release that went elsewhere (a box opened by the press) ends the press.
  if (!(event->buttons() & Qt::LeftButton)) pressed_ = deciding_ = false;
  if (!pressed_) return;
  const QPoint at = event->position().toPoint();
  // The distance is the sum of both offsets: with a drag distance of 10, a move by (1, 9) counts.
  // The flag falls before the hook runs, so a press is decided once, and the hook gets the point
  // of the press, not the current one.
  if (deciding_ && (at - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
    deciding_ = false;
    if (hooks_.decided) hooks_.decided(true, pressPoint_, event->modifiers());
  }
  if (hooks_.move) hooks_.move(at, event->modifiers());
}

void TOwnerDrawList::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    if (hooks_.rightRelease) hooks_.rightRelease(at);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  pressed_ = false;
  if (deciding_) {
    deciding_ = false;
    if (hooks_.decided) hooks_.decided(false, pressPoint_, event->modifiers());
  }
  // Runs also when no press is pending, such as after a double click or a press that a buttonless
  // move has ended.
  if (hooks_.release) hooks_.release(at, event->modifiers());
}

void TOwnerDrawList::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Qt sends the second press of a double click as this event, not as a press, so pressed_ stays
  // false and dragging on from it runs neither the decided nor the move hook.
  if (hooks_.doubleClick) hooks_.doubleClick(event->position().toPoint(), event->modifiers());
}

void TOwnerDrawList::keyPressEvent(QKeyEvent* event) {
  const VirtualKeyPress press = VirtualKeyOf(*event);
  if (IsNavigationKey(press.key)) {
    Navigate(press.key, event->modifiers());
    NotifySelChange();
    event->accept();
    return;
  }
  // Docked, the frame has translated the key before; a floating window is
  // not the frame's, so the list asks its accelerators itself.
  TWindow* frame = MainWindow();
  if (frame && frame->Widget() && window() != frame->Widget()->window() && TranslateAccelerator(*frame, *event, this)) {
    event->accept();
    return;
  }
  event->ignore();
}

void TOwnerDrawList::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update(ItemRect(caret_));
}

void TOwnerDrawList::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update(ItemRect(caret_));
}
