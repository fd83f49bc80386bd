/*
 * Does the browser grid's arithmetic without touching a widget: layout, scroll range, hit test and
 * the choice of a first selection. Items run row by row from the first visible one, and each cell
 * takes 5 pixels more than its size.
 */
#include "app/browser/browser_grid.h"

#include <algorithm>

#include "app/shell/family.h"

BrowserGrid LayOutGrid(int areaLeft, int areaTop, int areaWidth, int areaHeight, int cellWidth, int cellHeight) {
  BrowserGrid grid;
  grid.cellWidth = std::max(cellWidth, 1);
  grid.cellHeight = std::max(cellHeight, 1);
  grid.columns = std::max(1, areaWidth / (grid.cellWidth + 5));
  grid.rows = std::max(1, areaHeight / (grid.cellHeight + 5));
  grid.left = areaLeft;
  grid.top = areaTop + (areaHeight - grid.rows * (grid.cellHeight + 5)) / 2;
  return grid;
}

bool NeedsScrollBar(const BrowserGrid& grid, int count) { return count > grid.Cells(); }

int ScrollRange(const BrowserGrid& grid, int count) {
  // With 30 items, 4 columns and 3 rows the last row is 7, so the top row can go from 0 to 5.
  return std::max(0, (count - 1) / grid.columns - grid.rows + 1);
}

int HitTest(const BrowserGrid& grid, int first, int count, int x, int y) {
  // Tested before dividing, since -3 / 55 is 0 and would hit the first column.
  if (x < grid.left || y < grid.top) return -1;
  const int column = (x - grid.left) / (grid.cellWidth + 5);
  const int row = (y - grid.top) / (grid.cellHeight + 5);
  if (column >= grid.columns || row >= grid.rows) return -1;
  const int item = first + column + row * grid.columns;
  return item >= 0 && item < count ? item : -1;
}

void ClampToCollection(TFamily& family, const BrowserGrid& grid) {
  if (family.firstVisible < 0 || family.firstVisible >= family.itemCount) family.firstVisible = 0;
  family.firstVisible -= family.firstVisible % grid.columns;
  if (family.selected < -1 || family.selected >= family.itemCount) family.selected = -1;
}

int ItemToSelect(const TFamily& family, const BrowserGrid& grid, int first, int random) {
  if (family.selected >= 0 && family.selected < family.itemCount) return family.selected;
  const int visible = std::min(grid.Cells(), family.itemCount - first);
  if (visible <= 0) return -1;
  // The remainder may be negative: -7 with 5 visible gives -2, then 3.
  return first + (random % visible + visible) % visible;
}
