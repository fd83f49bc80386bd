// The grid of the browser: its layout, scroll range and hit test against
// brute force over every pixel, and the choice of the item shown.
#include "app/browser/browser_grid.h"

#include <gtest/gtest.h>

#include "app/shell/family.h"

namespace {

struct Area {
  int width, height, cellWidth, cellHeight;
};
constexpr Area kAreas[] = {
    {330, 220, 50, 50},   // the browser's Rect1 with the system's cells: 6 x 4
    {330, 220, 100, 60},  // Open's 160 x 120 preview gives... 80 x 60; New's 100 x 50
    {330, 220, 80, 60},  {330, 220, 100, 50}, {50, 50, 60, 60},  // a cell larger than the area
    {7, 300, 1, 1},
};

TEST(BrowserGrid, ColumnsRowsAndCentringFillTheArea) {
  for (const Area& a : kAreas) {
    SCOPED_TRACE(testing::Message() << a.width << "x" << a.height << " cells " << a.cellWidth << "x" << a.cellHeight);
    const BrowserGrid grid = LayOutGrid(10, 20, a.width, a.height, a.cellWidth, a.cellHeight);
    // Brute force: the most cells of w + 5 that fit, at least one.
    int columns = 0, rows = 0;
    while ((columns + 1) * (a.cellWidth + 5) <= a.width) ++columns;
    while ((rows + 1) * (a.cellHeight + 5) <= a.height) ++rows;
    EXPECT_EQ(grid.columns, std::max(columns, 1));
    EXPECT_EQ(grid.rows, std::max(rows, 1));
    const int used = grid.rows * (a.cellHeight + 5);
    EXPECT_LE(std::abs((grid.top - 20) - (a.height - used - (grid.top - 20))), 1);
  }
  EXPECT_EQ(LayOutGrid(0, 0, 330, 220, 50, 50).Cells(), 24);
}

TEST(BrowserGrid, ScrollRangeShowsTheLastItemOnTheLastRow) {
  for (const Area& a : kAreas) {
    const BrowserGrid grid = LayOutGrid(0, 0, a.width, a.height, a.cellWidth, a.cellHeight);
    for (int count = 1; count < 100; ++count) {
      SCOPED_TRACE(testing::Message() << "count " << count << " columns " << grid.columns);
      EXPECT_EQ(NeedsScrollBar(grid, count), count > grid.columns * grid.rows);
      if (!NeedsScrollBar(grid, count)) continue;
      // At the last position the grid starts at that row and shows the last item.
      const int last = ScrollRange(grid, count);
      const int first = last * grid.columns;
      EXPECT_LT(count - 1 - first, grid.Cells());
      EXPECT_GE(count - 1 - first, grid.Cells() - grid.columns);
    }
  }
}

TEST(BrowserGrid, HitTestFindsTheCellUnderEveryPixel) {
  for (const Area& a : kAreas) {
    const BrowserGrid grid = LayOutGrid(10, 20, a.width, a.height, a.cellWidth, a.cellHeight);
    for (int count : {0, 5, 200}) {
      const int first = grid.columns;  // scrolled by a row
      for (int y = 0; y < 20 + a.height + 10; y += 3)
        for (int x = 0; x < 10 + a.width + 10; x += 3) {
          int expected = -1;
          for (int row = 0; row < grid.rows; ++row)
            for (int column = 0; column < grid.columns; ++column) {
              // A cell with the 5-pixel gap that follows it.
              if (x >= grid.CellLeft(column) && x < grid.CellLeft(column) + a.cellWidth + 5 &&
                  y >= grid.CellTop(row) && y < grid.CellTop(row) + a.cellHeight + 5) {
                const int item = first + column + row * grid.columns;
                if (item < count) expected = item;
              }
            }
          ASSERT_EQ(HitTest(grid, first, count, x, y), expected) << x << "," << y << " count " << count;
        }
    }
  }
}

TEST(BrowserGrid, CollectionsFromTheSettingsComeBackIntoRange) {
  const BrowserGrid grid = LayOutGrid(0, 0, 330, 220, 50, 50);  // 6 columns
  struct Case {
    int count, first, selected;
    int firstAfter, selectedAfter;
  } cases[] = {
      {30, -1, -1, 0, -1},  // new
      {30, 12, 5, 12, 5},   {30, 13, 29, 12, 29},  // not a row start
      {30, 30, 30, 0, -1},  // both outside
      {30, 600, -7, 0, -1}, {0, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    TFamily family;
    family.itemCount = c.count;
    family.firstVisible = c.first;
    family.selected = c.selected;
    ClampToCollection(family, grid);
    EXPECT_EQ(family.firstVisible, c.firstAfter) << c.first;
    EXPECT_EQ(family.selected, c.selectedAfter) << c.selected;
  }
}

TEST(BrowserGrid, WithoutASelectionARandomVisibleItemIsShown) {
  const BrowserGrid grid = LayOutGrid(0, 0, 330, 220, 50, 50);  // 24 cells
  TFamily family;
  family.itemCount = 30;
  family.selected = 7;
  EXPECT_EQ(ItemToSelect(family, grid, 0, 12345), 7);
  family.selected = -1;
  for (int first : {0, 6, 24})
    for (int random = 0; random < 200; ++random) {
      const int item = ItemToSelect(family, grid, first, random);
      const int visible = std::min(24, 30 - first);
      ASSERT_EQ(item, first + random % visible);
    }
  family.itemCount = 0;
  EXPECT_EQ(ItemToSelect(family, grid, 0, 5), -1);
}

}  // namespace
