/*
 * Keeps one flag for each row, plus an anchor where Shift ranges begin and a caret that the keys
 * move. Key works out a new caret row and hands it to Click, so mouse and keyboard share the same
 * rules. Reset has to be called with the new row count when the rows change.
 */
#include "app/panels/row_selection.h"

#include <algorithm>

void RowSelection::Reset(int rows) {
  selected_.assign(static_cast<std::size_t>(std::max(rows, 0)), false);
  anchor_ = caret_ = 0;
}

void RowSelection::Set(int row, bool selected) {
  if (row >= 0 && row < Count()) selected_[row] = selected;
}

void RowSelection::Clear() { std::fill(selected_.begin(), selected_.end(), false); }

std::vector<int> RowSelection::Selected() const {
  std::vector<int> rows;
  for (int i = 0; i < Count(); ++i)
    if (selected_[i]) rows.push_back(i);
  return rows;
}

int RowSelection::SelectedCount() const { return static_cast<int>(std::count(selected_.begin(), selected_.end(), true)); }

// Takes its ends in either order and cuts them to the rows there are.
void RowSelection::SelectRange(int from, int to) {
  if (from > to) std::swap(from, to);
  for (int i = std::max(from, 0); i <= to && i < Count(); ++i) selected_[i] = true;
}

void RowSelection::Click(int row, bool shift, bool ctrl) {
  if (row < 0 || row >= Count()) return;
  // The anchor stays put, so after a click on 2, Shift on 5 gives 2 to 5 and Shift on 1 then gives
  // 1 to 2.
  if (shift) {
    if (!ctrl) Clear();
    SelectRange(anchor_, row);
  } else if (ctrl) {
    selected_[row] = !selected_[row];
    anchor_ = row;
  } else {
    Clear();
    selected_[row] = true;
    anchor_ = row;
  }
  caret_ = row;
}

bool RowSelection::Key(int key, bool shift, bool ctrl, int pageRows) {
  if (key < 33 || key > 40) return false;
  if (Count() == 0) return true;
  // One row less than a page, so a row stays in view: 10 rows move by 9. At least 1, so the caret
  // still moves in a tiny window.
  const int page = std::max(pageRows - 1, 1);
  int row = caret_;
  switch (key) {
    case 33: row -= page; break;  // Page Up
    case 34: row += page; break;  // Page Down
    case 35: row = Count() - 1; break;
    case 36: row = 0; break;
    case 37: case 38: --row; break;
    default: ++row; break;
  }
  row = std::clamp(row, 0, Count() - 1);
  if (ctrl && !shift) {
    caret_ = row;  // the caret moves alone
  } else {
    Click(row, shift, false);
  }
  return true;
}
