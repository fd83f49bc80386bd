#pragma once
// The owner-drawn list control: fixed-height rows that the owner measures
// and draws (EvMeasureItem once when the window is made, EvDrawItem per
// row), scrolled vertically by whole rows and horizontally by pixels over
// the extent the owner sets, with the system's extended selection. A row's
// rectangle spans from minus the horizontal scroll to the client's right
// edge. Selection changes by the user are posted to the owner as
// (id, LBN_SELCHANGE).
//
// The mouse goes through hooks the owner fills. A press runs the press
// hook at once; whether the press became a drag is decided when the held
// mouse leaves the drag distance (true) or at the release without that
// (false), and the decided hook runs then, before the move or release
// hook. Without hooks a press selects by click and notifies.
//
// Page Up, Page Down, End, Home and the arrows stay the list's own
// navigation (the frame's accelerators leave them to it); other keys in a
// floating window are translated by the main window's accelerators.
#include <QAbstractScrollArea>
#include <functional>
#include <vector>

class QPainter;
class TWindow;

struct MeasureItemStruct {
  int id = 0;
  int item = 0;
  int itemWidth = 0;
  int itemHeight = 0;  // starts at the font's height
};

struct DrawItemStruct {
  enum Action : unsigned { kDrawEntire = 1, kSelect = 2, kFocus = 4 };
  enum State : unsigned { kSelected = 1, kFocused = 0x10 };
  int id = 0;
  int item = -1;  // -1: the empty list's focus
  unsigned action = kDrawEntire;
  unsigned state = 0;
  QPainter* painter = nullptr;  // clipped to rect
  QRect rect;
};

class TOwnerDrawList : public QAbstractScrollArea {
 public:
  struct Hooks {
    // The press: point in client coordinates, with its modifiers.
    std::function<void(QPoint, Qt::KeyboardModifiers)> press;
    // A press became a drag (true) or ended as a click (false).
    std::function<void(bool dragging, QPoint, Qt::KeyboardModifiers)> decided;
    std::function<void(QPoint, Qt::KeyboardModifiers)> move;  // every move with the left button held
    std::function<void(QPoint, Qt::KeyboardModifiers)> release;
    std::function<void(QPoint, Qt::KeyboardModifiers)> doubleClick;
    std::function<void(QPoint)> rightRelease;
  };

  // Control id of owner, a child of parentWidget (else the owner's window).
  TOwnerDrawList(TWindow* owner, int id, QWidget* parentWidget = nullptr);
  ~TOwnerDrawList() override;

  int Id() const { return id_; }
  TWindow* Owner() const { return owner_; }
  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

  // Rows (no data of their own: the owner keeps its model index for index).
  int Count() const { return static_cast<int>(selected_.size()); }
  void InsertRow(int index);  // -1 or past the end: appended
  void DeleteRow(int index);
  void Clear();
  int RowHeight() const { return rowHeight_; }
  // Asks the owner for the row size again.
  void Measure();

  // Scrolling: the first visible row, and pixels to the left.
  int TopIndex() const;
  void SetTopIndex(int row);
  int HorizontalScroll() const;
  void SetHorizontalScroll(int pixels);
  void SetHorizontalExtent(int pixels);
  int HorizontalExtent() const { return extent_; }
  // Rows that fit the client wholly (at least 1).
  int VisibleRows() const;

  // Hit tests in client coordinates: the row under point, or -1 (below the
  // last row, or outside the client).
  int ItemFromPoint(QPoint point) const;
  QRect ItemRect(int row) const;

  // Selection.
  bool IsSelected(int row) const;
  void SetSel(int row, bool selected);
  void ClearSelection();
  std::vector<int> SelectedRows() const;
  int SelCount() const;
  int Caret() const { return caret_; }
  void SetCaret(int row);
  int Anchor() const { return anchor_; }
  // Where a Shift click or key takes its range from.
  void SetAnchor(int row) { anchor_ = row; }
  // The list's own rules for a click on row: alone; with Ctrl toggled; with
  // Shift the range from the anchor (added to the rest with Ctrl).
  void ClickSelect(int row, Qt::KeyboardModifiers modifiers);
  // Posts (id, LBN_SELCHANGE) to the owner.
  void NotifySelChange();

  // Whether virtualKey is one the list keeps (33..40).
  static bool IsNavigationKey(int virtualKey);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void UpdateScrollBars();
  void Navigate(int virtualKey, Qt::KeyboardModifiers modifiers);
  void SelectRange(int from, int to, bool keepOthers);
  void EnsureVisible(int row);

  TWindow* owner_;
  int id_;
  Hooks hooks_;
  std::vector<char> selected_;
  int rowHeight_ = 14;
  int extent_ = 0;
  int caret_ = 0;
  int anchor_ = 0;
  bool pressed_ = false;   // the left button is held since a press here
  bool deciding_ = false;  // the press is not decided yet
  QPoint pressPoint_;
};
