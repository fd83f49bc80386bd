#pragma once
// The row selection of an extended-selection list: a click selects one row,
// Ctrl toggles one, Shift takes the rows from the anchor, Shift and Ctrl add
// them; the navigation keys move the caret the same way.
#include <vector>

class RowSelection {
 public:
  void Reset(int rows);
  int Count() const { return static_cast<int>(selected_.size()); }
  bool IsSelected(int row) const { return row >= 0 && row < Count() && selected_[row]; }
  void Set(int row, bool selected);
  void Clear();
  // The selected rows, in row order.
  std::vector<int> Selected() const;
  int SelectedCount() const;
  int Caret() const { return caret_; }
  int Anchor() const { return anchor_; }
  // Where a list's own navigation left its caret and anchor.
  void Place(int caret, int anchor) {
    caret_ = caret;
    anchor_ = anchor;
  }

  void Click(int row, bool shift, bool ctrl);
  // Virtual keys 33..40 (Page Up, Page Down, End, Home, Left, Up, Right,
  // Down) with a page of pageRows rows; false for any other key.
  bool Key(int key, bool shift, bool ctrl, int pageRows);

 private:
  void SelectRange(int from, int to);
  std::vector<bool> selected_;
  int anchor_ = 0;
  int caret_ = 0;
};
