/*
 * Drives a real list with synthetic mouse and key events and checks its selection, scrolling,
 * drawing and the commands its owner gets. ListFixture creates the owner, whose SetupWindow makes
 * the list, and then adds rows; the tests send events and compare what the owner or the hooks
 * recorded. Selection changes are posted, so TakeCommands runs the event loop before it hands the
 * commands over. The click and key tables run their steps on one list, so a step starts from the
 * state the one before it left. The last test covers the tool cursors instead.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <set>
#include <string>
#include <vector>

#include "app/platform/accelerators.h"
#include "app/platform/frame_accelerators.h"
#include "app/platform/owner_draw_list.h"
#include "app/platform/response_table.h"
#include "app/platform/tool_cursors.h"
#include "app/test_support/gui_harness.h"

namespace {

constexpr int kListId = 101;
constexpr int kRowHeight = 14;

// The owner: answers 14-pixel rows, draws each row's number and records
// what it was asked to draw and the commands it got.
class ListOwner final : public TWindow {
 public:
  TOwnerDrawList* list = nullptr;
  std::vector<DrawItemStruct> drawn;
  std::vector<std::pair<int, int>> commands;
  int measured = 0;

  // Runs from the list's constructor, while the list member is still null, so it must not use that
  // member.
  void EvMeasureItem(int id, MeasureItemStruct& measure) override {
    EXPECT_EQ(id, kListId);
    ++measured;
    measure.itemHeight = kRowHeight;
  }
  void EvDrawItem(int id, DrawItemStruct& draw) override {
    EXPECT_EQ(id, kListId);
    // The copy keeps the painter pointer, which points at a local of paintEvent; tests may read
    // the other fields but not paint through it later.
    drawn.push_back(draw);
    QPainter& p = *draw.painter;
    const bool selected = draw.state & DrawItemStruct::kSelected;
    p.fillRect(draw.rect, selected ? QColor(0, 0, 128) : Qt::white);
    p.setPen(selected ? Qt::white : Qt::black);
    p.drawText(draw.rect.adjusted(15, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("Row %1").arg(draw.item));
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // so the frame is drawn one smaller to stay inside the clip.
    if (draw.state & DrawItemStruct::kFocused) p.drawRect(draw.rect.adjusted(0, 0, -1, -1));
  }
  void EvCommand(int id, int code, QWidget* control) override {
    commands.push_back({id, code});
    TWindow::EvCommand(id, code, control);
  }
  std::vector<std::pair<int, int>> TakeCommands() {
    gui::Pump();
    auto out = commands;
    commands.clear();
    return out;
  }

 protected:
  void SetupWindow() override {
    Widget()->resize(200, 10 * kRowHeight + 40);
    list = new TOwnerDrawList(this, kListId);
    list->setGeometry(0, 0, 200, 10 * kRowHeight + 4);
  }
};

struct ListFixture {
  ListOwner owner;
  // Create has to come first, since the list exists only after SetupWindow. Any command posted
  // while the rows go in is dropped, so tests start with an empty record.
  explicit ListFixture(int rows) {
    owner.Create();
    for (int i = 0; i < rows; ++i) owner.list->InsertRow(-1);
    owner.TakeCommands();
  }
  TOwnerDrawList& List() { return *owner.list; }
};

void SendMouse(TOwnerDrawList& list, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Qt's buttons() gives the state after the event, so a release no longer includes its button. A
  // move reports the left button as held, because the list ends a press on a move without it.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                : type == QEvent::MouseMove         ? Qt::MouseButtons(Qt::LeftButton)
                                                                    : Qt::MouseButtons(button);
  QWidget* viewport = list.viewport();
  QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, held, modifiers);
  QApplication::sendEvent(viewport, &event);
}

void Press(TOwnerDrawList& list, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  SendMouse(list, QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
}
void Release(TOwnerDrawList& list, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  SendMouse(list, QEvent::MouseButtonRelease, at, Qt::LeftButton, modifiers);
}
// Counts from the top of the client, not from row 0: visible row 2 gives y = 28 + 7 = 35, the
// middle of that row. Past the last row it gives a point below the rows.
QPoint RowPoint(int visibleRow) { return {40, visibleRow * kRowHeight + kRowHeight / 2}; }

void SendKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(target, &event);
}

// Lets a braced list stand in a macro argument, where EXPECT_EQ(x, {1, 4}) would not compile.
std::vector<int> Rows(std::initializer_list<int> rows) { return rows; }

TEST(OwnerDrawList, RowsAreTheOwnersHeightAndScrollByRows) {
  ListFixture f(30);
  TOwnerDrawList& list = f.List();
  EXPECT_EQ(f.owner.measured, 1);
  EXPECT_EQ(list.RowHeight(), kRowHeight);
  // Taken from the viewport's real height, since the frame and scroll bars can take some of the
  // list's 144 pixels. The vertical checks come before the extent is set, because a horizontal
  // scroll bar may shrink the client.
  const int visible = list.viewport()->height() / kRowHeight;
  EXPECT_EQ(list.VisibleRows(), visible);
  EXPECT_EQ(list.verticalScrollBar()->maximum(), 30 - visible);
  EXPECT_EQ(list.verticalScrollBar()->pageStep(), visible);
  list.SetHorizontalExtent(3 * list.viewport()->width());
  EXPECT_EQ(list.horizontalScrollBar()->maximum(), 2 * list.viewport()->width());
}

// Hit tests and row rectangles over scroll positions, against the row
// arithmetic done here.
TEST(OwnerDrawList, RowRectanglesSpanFromMinusTheScrollToTheRightEdge) {
  ListFixture f(30);
  TOwnerDrawList& list = f.List();
  list.SetHorizontalExtent(600);
  const int width = list.viewport()->width(), height = list.viewport()->height();
  for (int top : {0, 3, 30 - list.VisibleRows()}) {
    for (int scroll : {0, 15, 47}) {
      list.SetTopIndex(top);
      list.SetHorizontalScroll(scroll);
      SCOPED_TRACE(testing::Message() << "top " << top << " scroll " << scroll);
      for (int row = top; row < top + list.VisibleRows(); ++row) {
        const QRect r = list.ItemRect(row);
        EXPECT_EQ(r.left(), -scroll);
        // QRect::right() is left + width - 1, hence the 1 added: scrolled by 15, a row is width +
        // 15 wide and its last pixel is at width - 1.
        EXPECT_EQ(r.right() + 1, width);
        EXPECT_EQ(r.top(), (row - top) * kRowHeight);
        EXPECT_EQ(r.height(), kRowHeight);
      }
      // 13 and 14 lie on the two sides of the border between the first two rows, and height - 1
      // falls in the partly visible strip at the bottom when the height is no multiple of 14.
      for (int y : {-1, 0, 13, 14, 27, height - 1, height}) {
        for (int x : {-1, 0, width - 15, width - 1, width}) {
          const bool inside = x >= 0 && x < width && y >= 0 && y < height;
          const int expected = inside && top + y / kRowHeight < 30 ? top + y / kRowHeight : -1;
          EXPECT_EQ(list.ItemFromPoint({x, y}), expected) << x << "," << y;
        }
      }
    }
  }
}

TEST(OwnerDrawList, NoRowBelowTheLast) {
  ListFixture f(3);
  EXPECT_EQ(f.List().ItemFromPoint(RowPoint(2)), 2);
  EXPECT_EQ(f.List().ItemFromPoint(RowPoint(3)), -1);
}

struct ClickStep {
  int row;
  Qt::KeyboardModifiers modifiers;
  std::vector<int> selected;
};

// The extended selection, click by click, each press telling the owner.
TEST(OwnerDrawList, ClicksFollowTheExtendedSelectionRules) {
  // The anchor carries the sequence. Ctrl on 4 leaves it at 4, so Shift on 6 takes 4 to 6, and
  // Shift with Ctrl on 1 adds 1 to 4. Ctrl on 5 then takes 5 out of the selection but still moves
  // the anchor there, so Shift on 7 takes 5 to 7.
  const ClickStep steps[] = {
      {2, Qt::NoModifier, Rows({2})},
      {4, Qt::ControlModifier, Rows({2, 4})},
      {6, Qt::ShiftModifier, Rows({4, 5, 6})},  // from the anchor, others cleared
      {1, Qt::ShiftModifier | Qt::ControlModifier, Rows({1, 2, 3, 4, 5, 6})},
      {5, Qt::ControlModifier, Rows({1, 2, 3, 4, 6})},
      {7, Qt::ShiftModifier, Rows({5, 6, 7})},  // the anchor moved to 5
      {3, Qt::NoModifier, Rows({3})},
  };
  ListFixture f(9);
  TOwnerDrawList& list = f.List();
  for (const ClickStep& s : steps) {
    SCOPED_TRACE(s.row);
    Press(list, RowPoint(s.row), s.modifiers);
    Release(list, RowPoint(s.row), s.modifiers);
    EXPECT_EQ(list.SelectedRows(), s.selected);
    EXPECT_EQ(list.Caret(), s.row);
    // One command per click however many rows changed, and none from the release.
    EXPECT_EQ(f.owner.TakeCommands(), (std::vector<std::pair<int, int>>{{kListId, kLbnSelChange}}));
  }
  Press(list, RowPoint(9));  // no row there: nothing changes
  EXPECT_EQ(list.SelectedRows(), Rows({3}));
  EXPECT_TRUE(f.owner.TakeCommands().empty());
}

struct KeyStep {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int caret;
  std::vector<int> selected;
};

TEST(OwnerDrawList, NavigationKeysMoveAndTellTheOwner) {
  ListFixture f(40);
  TOwnerDrawList& list = f.List();
  // The same page as in Navigate, one row less than fits. With 10 visible rows Page Down takes the
  // caret from 1 to 10.
  const int page = list.VisibleRows() - 1;
  // Shift+Down keeps the anchor at 2 and spans to 3; the plain Up after it starts from the caret,
  // not the anchor, and so lands on 2.
  const KeyStep steps[] = {
      {Qt::Key_Down, Qt::NoModifier, 1, Rows({1})},
      {Qt::Key_Right, Qt::NoModifier, 2, Rows({2})},
      {Qt::Key_Down, Qt::ShiftModifier, 3, Rows({2, 3})},
      {Qt::Key_Up, Qt::NoModifier, 2, Rows({2})},
      {Qt::Key_Left, Qt::NoModifier, 1, Rows({1})},
      {Qt::Key_PageDown, Qt::NoModifier, 1 + page, Rows({1 + page})},
      {Qt::Key_Down, Qt::ControlModifier, 2 + page, Rows({1 + page})},  // the caret alone
      {Qt::Key_End, Qt::NoModifier, 39, Rows({39})},
      {Qt::Key_Down, Qt::NoModifier, 39, Rows({39})},
      {Qt::Key_PageUp, Qt::NoModifier, 39 - page, Rows({39 - page})},
      {Qt::Key_Home, Qt::NoModifier, 0, Rows({0})},
      {Qt::Key_Up, Qt::NoModifier, 0, Rows({0})},
  };
  for (const KeyStep& s : steps) {
    SCOPED_TRACE(testing::Message() << "key " << s.key << " to " << s.caret);
    SendKey(&list, s.key, s.modifiers);
    EXPECT_EQ(list.Caret(), s.caret);
    EXPECT_EQ(list.SelectedRows(), s.selected);
    EXPECT_GE(list.Caret(), list.TopIndex());
    EXPECT_LT(list.Caret(), list.TopIndex() + list.VisibleRows());
    EXPECT_EQ(f.owner.TakeCommands(), (std::vector<std::pair<int, int>>{{kListId, kLbnSelChange}}));
  }
}

TEST(OwnerDrawList, AFocusedListKeepsItsNavigationKeysFromTheFrame) {
  ListFixture f(5);
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool kept;
  } cases[] = {
      {Qt::Key_PageUp, Qt::NoModifier, true}, {Qt::Key_PageDown, Qt::NoModifier, true},
      {Qt::Key_End, Qt::NoModifier, true},    {Qt::Key_Home, Qt::NoModifier, true},
      {Qt::Key_Left, Qt::NoModifier, true},   {Qt::Key_Up, Qt::ShiftModifier, true},
      {Qt::Key_Right, Qt::NoModifier, true},  {Qt::Key_Down, Qt::ControlModifier, true},
      {Qt::Key_Delete, Qt::NoModifier, false}, {Qt::Key_A, Qt::NoModifier, false},
      {Qt::Key_A, Qt::ControlModifier, false}, {Qt::Key_F3, Qt::NoModifier, false},
      {Qt::Key_Return, Qt::NoModifier, false}, {Qt::Key_Escape, Qt::NoModifier, false},
  };
  for (const Case& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.key == Qt::Key_A ? QStringLiteral("a") : QString());
    EXPECT_EQ(TextFieldTakesKey(&f.List(), event), c.kept) << c.key;
  }
  const QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  EXPECT_FALSE(TextFieldTakesKey(f.owner.Widget(), down));
}

// A frame whose key F3 sends command 300.
class KeyFrame final : public TWindow {
 public:
  std::vector<int> commands;
  CommandCall Find(int id, int code) override {
    if (id == 300 && code == 0) return [this] { commands.push_back(300); };
    return TWindow::Find(id, code);
  }
};

TEST(OwnerDrawList, OutsideTheFrameOtherKeysGoThroughTheFramesAccelerators) {
  // Function keys have consecutive codes, so F3 is F1 + 2. Being static, the table outlives the
  // frame that uses it.
  static const Accelerator kKeys[] = {{kVkF1 + 2, 0, 300}};
  KeyFrame frame;
  frame.SetAccelerators(kKeys);
  frame.Create();
  ListFixture f(5);  // a window of its own, as a floating dock is
  TWindow* before = MainWindow();
  // The main window is global, so the old one is put back at the end, before frame goes out of
  // scope.
  SetMainWindow(&frame);
  SendKey(&f.List(), Qt::Key_F3);
  SendKey(&f.List(), Qt::Key_F4);  // no accelerator: nothing
  EXPECT_EQ(frame.commands, std::vector<int>{300});
  EXPECT_TRUE(f.owner.TakeCommands().empty());
  // Inside the frame's window the frame's own filter translated it before.
  f.owner.Widget()->setParent(frame.Widget());
  // The list's window() is now the frame's, so keyPressEvent leaves the key alone. The record is
  // not cleared, so a second run of the command would show as {300, 300}.
  SendKey(&f.List(), Qt::Key_F3);
  EXPECT_EQ(frame.commands, std::vector<int>{300});
  // A Qt parent deletes its children, so the owner's widget leaves the frame before both windows
  // are destroyed.
  f.owner.Widget()->setParent(nullptr);
  SetMainWindow(before);
}

// The mouse through the owner's hooks: the press at once, the drag decided
// when the held mouse leaves the drag distance or at the release.
TEST(OwnerDrawList, APressIsDecidedAtTheDragDistanceOrTheRelease) {
  // The table is built from the running platform's distance, as the setting can differ. In the
  // third case (0, distance - 1) is one short; (1, distance - 1) adds up to distance, as the two
  // offsets are summed, and starts the drag before that move's own hook.
  const int distance = QApplication::startDragDistance();
  struct Case {
    std::vector<QPoint> moves;  // offsets from the press
    std::vector<std::string> seen;
  } cases[] = {
      {{}, {"press", "click", "release"}},
      {{{distance - 1, 0}}, {"press", "move", "click", "release"}},
      {{{0, distance - 1}, {1, distance - 1}}, {"press", "move", "drag", "move", "release"}},
      {{{distance, 0}, {2 * distance, 0}}, {"press", "drag", "move", "move", "release"}},
      {{{-distance, 0}}, {"press", "drag", "move", "release"}},
  };
  for (const Case& c : cases) {
    ListFixture f(5);
    std::vector<std::string> seen;
    QPoint decidedAt;
    const QPoint start = RowPoint(1);
    TOwnerDrawList::Hooks hooks;
    hooks.press = [&](QPoint at, Qt::KeyboardModifiers) {
      EXPECT_EQ(at, start);
      seen.push_back("press");
    };
    hooks.decided = [&](bool dragging, QPoint at, Qt::KeyboardModifiers) {
      decidedAt = at;
      seen.push_back(dragging ? "drag" : "click");
    };
    hooks.move = [&](QPoint, Qt::KeyboardModifiers) { seen.push_back("move"); };
    hooks.release = [&](QPoint, Qt::KeyboardModifiers) { seen.push_back("release"); };
    f.List().SetHooks(hooks);
    Press(f.List(), start);
    for (QPoint m : c.moves) SendMouse(f.List(), QEvent::MouseMove, start + m, Qt::NoButton);
    // back() on an empty vector is undefined, so a press without moves is released where it began.
    Release(f.List(), start + (c.moves.empty() ? QPoint() : c.moves.back()));
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(decidedAt, start);
    // With hooks the list selects nothing itself.
    EXPECT_EQ(f.List().SelCount(), 0);
    EXPECT_TRUE(f.owner.TakeCommands().empty());
  }
}

// A box opened by the press takes the release: the next move, with no
// button held, ends the press without a drag.
TEST(OwnerDrawList, APressWhoseReleaseWentElsewhereStartsNoDrag) {
  ListFixture f(5);
  std::vector<std::string> seen;
  TOwnerDrawList::Hooks hooks;
  hooks.press = [&](QPoint, Qt::KeyboardModifiers) { seen.push_back("press"); };
  hooks.decided = [&](bool dragging, QPoint, Qt::KeyboardModifiers) { seen.push_back(dragging ? "drag" : "click"); };
  hooks.move = [&](QPoint, Qt::KeyboardModifiers) { seen.push_back("move"); };
  f.List().SetHooks(hooks);
  const QPoint start = RowPoint(1);
  Press(f.List(), start);
  const QPoint far = start + QPoint(4 * QApplication::startDragDistance(), 0);
  // Built by hand, since SendMouse reports the left button as held on a move.
  QMouseEvent move(QEvent::MouseMove, QPointF(far), f.List().viewport()->mapToGlobal(QPointF(far)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(f.List().viewport(), &move);
  EXPECT_EQ(seen, std::vector<std::string>{"press"});
}

TEST(OwnerDrawList, TheOwnerDrawsEachVisibleRowWithItsState) {
  ListFixture f(30);
  TOwnerDrawList& list = f.List();
  list.SetTopIndex(2);
  list.SetSel(3, true);
  list.SetSel(5, true);
  list.SetCaret(4);
  list.setFocus();
  list.activateWindow();
  // Drops what was painted before; repaint() then paints before it returns, where update() would
  // only queue it.
  f.owner.drawn.clear();
  list.viewport()->repaint();
  ASSERT_FALSE(f.owner.drawn.empty());
  // paintEvent goes one row past the whole ones: at height 140 it draws rows 2 to 12, the last of
  // them just under the edge.
  const int last = 2 + list.viewport()->height() / kRowHeight;
  std::set<int> rows;
  for (const DrawItemStruct& d : f.owner.drawn) {
    rows.insert(d.item);
    EXPECT_EQ(d.rect, list.ItemRect(d.item));
    EXPECT_EQ(d.action, DrawItemStruct::kDrawEntire);
    EXPECT_EQ(static_cast<bool>(d.state & DrawItemStruct::kSelected), d.item == 3 || d.item == 5) << d.item;
    // The window system may withhold the focus, so the bit is checked only when the list got it.
    if (list.hasFocus()) {
      EXPECT_EQ(static_cast<bool>(d.state & DrawItemStruct::kFocused), d.item == 4) << d.item;
    }
  }
  EXPECT_EQ(*rows.begin(), 2);
  EXPECT_EQ(*rows.rbegin(), std::min(29, last));
}

TEST(OwnerDrawList, RowsInsertedAndDeletedKeepTheSelectionWithItsRows) {
  ListFixture f(5);
  TOwnerDrawList& list = f.List();
  list.SetSel(1, true);
  list.SetSel(3, true);
  // The new row takes index 2 and pushes the selected 3 to 4; deleting row 1 then drops its flag
  // and pulls 4 back to 3.
  list.InsertRow(2);
  EXPECT_EQ(list.SelectedRows(), Rows({1, 4}));
  list.DeleteRow(1);
  EXPECT_EQ(list.SelectedRows(), Rows({3}));
  list.DeleteRow(9);  // no such row
  EXPECT_EQ(list.Count(), 5);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.SelCount(), 0);
}

TEST(ToolCursors, SixteenByNameWithTheDragCursorsAtTheirPlaces) {
  const char* names[] = {"Deplacement", "RotationNormale", "RotationParallele", "Echelle", "EchelleVerticale",
                         "EchelleHorizontale", "DeplacementKor", "DragMove", "DragCopy", "SelectRotationCenter",
                         "ZoomArea", "ManualZoom", "CurseurModifTerrain", "DeplacementHorizontal", "ZoomHorizontal",
                         "DeplacementKeyFrame"};
  ASSERT_EQ(ToolCursorNames().size(), 16u);
  ASSERT_EQ(ToolCursors().size(), 16u);  // made at the first use
  for (int i = 0; i < 16; ++i) {
    EXPECT_STREQ(ToolCursorNames()[i], names[i]);
    EXPECT_FALSE(ToolCursors()[i].pixmap().isNull());
  }
  // The constants index both lists and have to match the name order: DragMove is 7 and DragCopy is
  // 8 in the table above.
  EXPECT_STREQ(ToolCursorNames()[kCursorDragMove], "DragMove");
  EXPECT_STREQ(ToolCursorNames()[kCursorDragCopy], "DragCopy");
  // The two drags point with an arrow's tip; a copy differs from a move.
  EXPECT_EQ(ToolCursors()[kCursorDragMove].hotSpot(), QPoint(0, 0));
  EXPECT_NE(ToolCursors()[kCursorDragMove].pixmap().toImage(), ToolCursors()[kCursorDragCopy].pixmap().toImage());
}

}  // namespace
