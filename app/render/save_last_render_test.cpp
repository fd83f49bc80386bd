/*
 * Checks the clipping, saving and restoring of the render part on small pictures whose bytes are
 * computed from their position. Each expected byte can therefore be recalculated with Channel
 * instead of being stored, and a copy that is off by a column, row or channel shows up. The save
 * test parses the BMP by hand, so it depends on no picture reader. The last-render state is shared
 * by the process, so the test that changes it also resets it.
 */
#include "app/render/save_last_render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/render/last_render_state.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/image.h"

namespace {

// The sum wraps at 256. A step of one column, row or channel adds 7, 31 or 85, so neighbours
// differ: (2, 1, 1) gives 14 + 31 + 85 = 130.
std::uint8_t Channel(int x, int y, int c) { return static_cast<std::uint8_t>(x * 7 + y * 31 + c * 85); }

// A w × h display picture whose every byte tells its column, row and channel.
void FillDisplay(DisplayPicture& display, int w, int h) {
  // ASSERT_TRUE returns from the function it stands in, so this helper has to be void and fills
  // its argument.
  ASSERT_TRUE(display.SetPictureSize(w, h, true));
  BlockLock lock(display.Block());
  auto* bytes = lock.As<std::uint8_t>();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) bytes[y * DisplayPicture::RowBytes(w) + x * 3 + c] = Channel(x, y, c);
}

// Lowest byte first: 54, 0, 0, 0 reads as 54. The top byte is made unsigned before the shift,
// since 24 places would reach the sign bit of an int. The caller makes sure that at + 3 lies
// inside b.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

}  // namespace

TEST(SaveLastRender, ClipToPictureKeepsOnlyRectanglesInsideThePicture) {
  struct Case {
    PictureRect rect, clipped;
  } cases[] = {
      {{0, 0, 8, 6}, {0, 0, 8, 6}},
      {{2, 1, 5, 4}, {2, 1, 5, 4}},
      {{6, 4, 20, 30}, {6, 4, 8, 6}},  // beyond the picture: cut to it
      {{8, 0, 9, 6}, {}},              // starts past the right edge
      {{-1, 0, 4, 4}, {}},
      {{0, -3, 4, 4}, {}},
      {{4, 0, 4, 6}, {}},  // no column
      {{5, 0, 3, 6}, {}},
      {{0, 3, 8, 2}, {}},
      {{0, 0, 70000, 6}, {}},  // beyond the picture size limit
      {{0, 0, 0x7fffffff, 0x7fffffff}, {}},
  };
  for (const Case& c : cases) {
    // Each case is cut to a picture of 8 × 6; the refused ones must come back as four zeros, which
    // is what {} stands for in the table.
    const PictureRect r = ClipToPicture(c.rect, 8, 6);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
              (std::vector<int>{c.clipped.left, c.clipped.top, c.clipped.right, c.clipped.bottom}))
        << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
  }
}

// The file holds the rectangle's rows of the display, row for row, in a
// padded 24-bit BMP read here byte by byte.
TEST(SaveLastRender, WritesTheDisplayRectPartAndRecordsTheFile) {
  // The picture is 7 × 5, so the rectangle that starts at column 7 has no pixel in it.
  struct Case {
    PictureRect rect;
    bool written;
  } cases[] = {
      {{0, 0, 7, 5}, true},
      {{2, 1, 5, 4}, true},     // 3 pixels: rows padded to 12 bytes
      {{3, 2, 40, 40}, true},   // cut to the picture
      {{7, 0, 9, 5}, false},
      {{-2, 0, 3, 5}, false},
      {{0, 0, 0, 0}, false},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    DisplayPicture display;
    FillDisplay(display, 7, 5);
    display.DisplayRect = c.rect;
    const std::string path = folder.File("last.bmp");
    // The cases share one path; a file left by the case before would make a refused save look
    // written.
    std::filesystem::remove(path);
    // A marker in the record shows whether a refused save left it alone.
    std::snprintf(CurrentLastRenderState().outputPath, LastRenderState::kPathSize, "%s", "before");
    const bool written = SaveLastRender(display, path, PictureFileOptions{});
    ASSERT_EQ(written, c.written) << c.rect.left << "," << c.rect.top;
    EXPECT_EQ(std::string(CurrentLastRenderState().outputPath), written ? path : "before");
    EXPECT_EQ(std::filesystem::exists(path), written);
    if (!written) continue;
    // {3, 2, 40, 40} is cut to {3, 2, 7, 5}, so the file must be 4 × 3.
    const PictureRect part = ClipToPicture(c.rect, 7, 5);
    const int w = part.right - part.left, h = part.bottom - part.top;
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    // A BMP's file header of 14 bytes and info header of 40 come first; the fields read below lie
    // in them: data offset at 10, width at 18, height at 22, bits per pixel at 28.
    ASSERT_GE(bytes.size(), 54u);
    ASSERT_EQ(static_cast<int>(Le32(bytes, 18)), w);
    ASSERT_EQ(static_cast<int>(Le32(bytes, 22)), h);
    ASSERT_EQ(bytes[28], 24);
    // Rows fill whole groups of 4 bytes: 3 pixels are 72 bits, (72 + 31) / 32 = 3 groups, 12
    // bytes.
    const std::size_t stride = (static_cast<std::size_t>(w) * 24 + 31) / 32 * 4;
    const std::size_t data = Le32(bytes, 10);
    ASSERT_GE(bytes.size(), data + stride * h);
    // The file's row y is compared with display row part.top + y, with no flip and no swap of
    // channels: both hold rows and channels in the same order.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int ch = 0; ch < 3; ++ch)
          ASSERT_EQ(bytes[data + y * stride + x * 3 + ch], Channel(part.left + x, part.top + y, ch))
              << x << "," << y << " of " << c.rect.left << "," << c.rect.top;
  }
  // Later tests in the same process would otherwise find this test's path in the record.
  CurrentLastRenderState() = LastRenderState{};
}

// Covers both ways to have no pixels: a display that was never given a size, and one of 0 × 3,
// whose size is accepted but whose width the save refuses. The folder must stay empty in both
// cases.
TEST(SaveLastRender, NothingWithoutAPicture) {
  TempFolder folder;
  DisplayPicture none;
  none.DisplayRect = {0, 0, 4, 4};
  EXPECT_FALSE(SaveLastRender(none, folder.File("x.bmp"), PictureFileOptions{}));
  DisplayPicture empty;
  EXPECT_TRUE(empty.SetPictureSize(0, 3, true));
  empty.DisplayRect = {0, 0, 1, 1};
  EXPECT_FALSE(SaveLastRender(empty, folder.File("x.bmp"), PictureFileOptions{}));
  EXPECT_TRUE(folder.Names().empty());
}

// Written and restored, the render part comes back at its place; rectangles
// from a damaged scene file restore nothing and stay inside both pictures.
TEST(SaveLastRender, RestoreDisplayRowsPutsThePictureBackAtItsPlace) {
  TempFolder folder;
  DisplayPicture source;
  FillDisplay(source, 9, 7);
  Image picture;
  // Smaller than the 9 × 7 display, so that a rectangle can be larger or smaller than the picture.
  ASSERT_TRUE(picture.Allocate(5, 4, kColourImage));
  {
    ImagePixels rows(picture);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x)
        for (int c = 0; c < 3; ++c) rows.Row(y)[x * 3 + c] = Channel(x, y, c);
  }
  struct Case {
    PictureRect rect;
    bool restored;
  } cases[] = {
      {{2, 1, 7, 5}, true},    // the picture's size at its place
      {{0, 0, 9, 7}, true},    // wider and higher than the picture: only its pixels
      {{6, 5, 9, 7}, true},    // smaller: cut to the rectangle
      {{-1, 0, 4, 4}, false},
      {{3, 3, 3, 7}, false},
      {{0, 5, 9, 2}, false},
      {{0, 0, 0x7fffffff, 7}, false},
  };
  for (const Case& c : cases) {
    DisplayPicture display;
    // A new display for each case, so that no pixels remain from the one before; whatever the
    // restore does not reach is expected to be zero.
    ASSERT_TRUE(display.SetPictureSize(9, 7, true));
    EXPECT_EQ(RestoreDisplayRows(display, picture, c.rect), c.restored) << c.rect.left << "," << c.rect.top;
    if (!c.restored) continue;
    BlockLock lock(display.Block());
    const auto* bytes = lock.As<std::uint8_t>();
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) {
        const int px = x - c.rect.left, py = y - c.rect.top;
        // A pixel is restored only if both the rectangle and the 5 × 4 picture cover it. {6, 5, 9,
        // 7} takes the picture's first 3 columns and 2 rows, {0, 0, 9, 7} the whole picture and
        // nothing beyond it.
        const bool inside = px >= 0 && py >= 0 && x < c.rect.right && y < c.rect.bottom && px < 5 && py < 4;
        for (int ch = 0; ch < 3; ++ch)
          ASSERT_EQ(bytes[y * DisplayPicture::RowBytes(9) + x * 3 + ch], inside ? Channel(px, py, ch) : 0)
              << x << "," << y << " of " << c.rect.left << "," << c.rect.top;
      }
  }
}
