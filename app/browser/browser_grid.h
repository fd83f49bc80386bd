#pragma once
// Where the browser's cells lie and which items they show: the grid fills
// the area of "Rect1" with cells w x h spaced 5 pixels apart, centred
// vertically; the first visible item is a multiple of the column count.
struct TFamily;

struct BrowserGrid {
  int columns = 1, rows = 1;  // never 0, even for a cell larger than the area
  int cellWidth = 0, cellHeight = 0;
  int left = 0, top = 0;

  int Cells() const { return columns * rows; }
  // The cell's top-left corner.
  int CellLeft(int column) const { return left + column * (cellWidth + 5); }
  int CellTop(int row) const { return top + row * (cellHeight + 5); }
};

BrowserGrid LayOutGrid(int areaLeft, int areaTop, int areaWidth, int areaHeight, int cellWidth, int cellHeight);

// Whether count items need the scroll bar, and its range: 0 to
// (count - 1) / columns - rows + 1, one row a step.
bool NeedsScrollBar(const BrowserGrid& grid, int count);
int ScrollRange(const BrowserGrid& grid, int count);

// The item under (x, y) with first visible, or -1.
int HitTest(const BrowserGrid& grid, int first, int count, int x, int y);

// Brings a collection read from the settings into range: the first visible
// item to a row start within the count (0 otherwise), a selected item
// outside the collection to -1 (none).
void ClampToCollection(TFamily& family, const BrowserGrid& grid);

// The item to select on showing family from first: its own selected item,
// or, when it has none, a random visible one (random: a draw of the shared
// sequence); -1 when the collection is empty.
int ItemToSelect(const TFamily& family, const BrowserGrid& grid, int first, int random);
