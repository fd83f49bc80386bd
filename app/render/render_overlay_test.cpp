/*
 * Checks CopyRenderRows pixel by pixel: the display is filled with values that encode each
 * position, the view with a constant, and after the copy each view pixel must hold one or the
 * other, as the expected range says. A second test covers a missing picture on either side.
 */
#include "app/render/render_overlay.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/render/display_picture.h"
#include "engine/foundation/pixel_buffer.h"

namespace {

// Display pixel (x, y) holds x, y, 7; the view starts at 1, 1, 1.
void FillDisplay(DisplayPicture& d, int w, int h) {
  d.SetPictureSize(w, h, true);
  BlockLock lock(d.Block());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = lock.As<std::uint8_t>() + y * DisplayPicture::RowBytes(w) + 3 * x;
      // The third byte, 7 against the view's 1, tells the two apart even at pixel (1, 1), where
      // the others match.
      p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y), p[2] = 7;
    }
}

// Which view pixels take the render: the rule's rows and columns, within
// both pictures, whatever their sizes.
TEST(RenderOverlay, RowsAndColumnsOfTheRule) {
  // The first case, without area, has low 3 and high 13, so rows 4 to 13 and columns 0 to 18 are
  // copied. The last has left and right both 5, an empty column range, so nothing is copied.
  struct Case {
    int displayW, displayH, viewW, viewH;
    PictureRect rect;  // left, low, right + 1, high + 1
    bool area;
  } cases[] = {
      {20, 16, 20, 16, {0, 3, 20, 14}, false}, {20, 16, 20, 16, {4, 2, 12, 9}, true},
      {20, 16, 8, 5, {0, 0, 20, 16}, false},   {20, 16, 30, 25, {2, 1, 20, 16}, true},
      {6, 4, 20, 16, {0, 0, 20, 16}, true},    {20, 16, 20, 16, {5, 5, 6, 9}, true},
  };
  for (const Case& c : cases) {
    DisplayPicture display;
    FillDisplay(display, c.displayW, c.displayH);
    display.DisplayRect = c.rect;
    std::vector<std::uint8_t> view(PixelBuffer24::ByteSizeFor(c.viewW, c.viewH), 1);
    const PixelBuffer24 buffer{c.viewW, c.viewH, view.data()};
    CopyRenderRows(display, PictureBits::Of(buffer), c.area);
    const int low = c.rect.top, high = c.rect.bottom - 1, left = c.rect.left, right = c.rect.right - 1;
    for (int y = 0; y < c.viewH; ++y)
      for (int x = 0; x < c.viewW; ++x) {
        const std::uint8_t* p = view.data() + y * buffer.RowSize() + 3 * x;  // row y from the bottom
        const bool copied = x >= left && x <= right - 1 && y >= (c.area ? low : low + 1) && y <= high &&
                            x < c.displayW && y < c.displayH;
        if (copied) {
          ASSERT_TRUE(p[0] == x && p[1] == y && p[2] == 7) << x << ", " << y;
        } else {
          ASSERT_TRUE(p[0] == 1 && p[1] == 1 && p[2] == 1) << x << ", " << y;
        }
      }
  }
}

TEST(RenderOverlay, NothingWithoutPictures) {
  DisplayPicture display;
  std::vector<std::uint8_t> view(PixelBuffer24::ByteSizeFor(4, 4), 1);
  CopyRenderRows(display, PictureBits::Of({4, 4, view.data()}), true);
  EXPECT_EQ(view, std::vector<std::uint8_t>(view.size(), 1));
  FillDisplay(display, 4, 4);
  // The display has a picture by now, so it is the empty target that ends this call early.
  CopyRenderRows(display, PictureBits{}, true);
}

}  // namespace
