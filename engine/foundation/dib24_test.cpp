/*
 * Checks the bitmap picture through its public face: header fields, row padding, fills, display,
 * copying and failed allocation. Bytes and Paint each lock the pixels for the length of one call,
 * and the tests compare whole byte vectors, padding included. Out-of-memory messages are counted
 * by a handler that is installed around one constructor call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/foundation/dib24.h"
#include "engine/foundation/raster_surface.h"
#include "runtime/kor_message.h"

namespace {

int messages = 0;
void Count(const char*, const char*, KorMessageKind) { ++messages; }

// A picture without pixels gives an empty vector, which is also what the zero-size cases expect.
std::vector<std::uint8_t> Bytes(const TDib24& d) {
  AccesDib24 a(d);
  if (!a.GetBits()) return {};
  return std::vector<std::uint8_t>(a.GetBits(), a.GetBits() + static_cast<std::size_t>(d.Stride()) * d.Height());
}

// A picture whose every pixel differs, drawn through the raster surface.
void Paint(TDib24& d) {
  // The lock is taken before the surface is built on its buffer, and is released after the surface
  // is gone.
  AccesDib24 a(d);
  RasterSurface s(a.Buffer());
  for (int y = 0; y < d.Height(); ++y)
    for (int x = 0; x < d.Width(); ++x)
      s.SetPixel(x, y, CLR{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(7)});
}

TEST(TDib24, RowsArePaddedToFourBytesAndStartBlack) {
  struct Case {
    int width, height, stride;
  } const cases[] = {{1, 2, 4}, {3, 1, 12}, {5, 3, 16}, {4, 2, 12}, {0, 4, 0}, {-3, 2, 0}, {2, -1, 8}};
  // Negative sides count as 0 independently: {-3, 2} has stride 0, while {2, -1} keeps its stride
  // of 8 (6 pixel bytes padded) and has no rows.
  for (const Case& c : cases) {
    TDib24 d(c.width, c.height);
    const BitmapInfoHeader& h = d.Info().bmiHeader;
    const int height = c.height < 0 ? 0 : c.height;
    EXPECT_EQ(d.Stride(), c.stride) << c.width;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biHeight, height);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biSizeImage, static_cast<std::uint32_t>(c.stride * height));
    EXPECT_EQ(h.biXPelsPerMeter, 1000);
    EXPECT_EQ(h.biYPelsPerMeter, 1000);
    const std::vector<std::uint8_t> bytes = Bytes(d);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(static_cast<std::size_t>(c.stride * height), 0)) << c.width;
  }
}

TEST(TDib24, FillsReachThePaddingAndTheBottomRowComesFirst) {
  TDib24 d(3, 2);  // 9 pixel bytes and 3 padding bytes a row
  d.Blanc();
  EXPECT_EQ(Bytes(d), std::vector<std::uint8_t>(24, 255));
  d.Gris();
  EXPECT_EQ(Bytes(d), std::vector<std::uint8_t>(24, 192));
  d.Noir();
  {
    // The inner scope ends this lock before Bytes takes its own.
    AccesDib24 a(d);
    RasterSurface s(a.Buffer());
    s.SetPixel(0, 1, CLR{1, 2, 3});  // bottom-left on the screen
  }
  const std::vector<std::uint8_t> bytes = Bytes(d);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(bytes[2], 3);

  // SetToDevice puts the same picture on another surface.
  TDib24 screen(3, 2);
  AccesDib24 a(screen);
  RasterSurface s(a.Buffer());
  d.SetToDevice(&s);
  // The padding matches too: Noir cleared it in the source, and the target started black.
  EXPECT_EQ(std::memcmp(a.GetBits(), bytes.data(), bytes.size()), 0);
}

TEST(TDib24, CopiesOwnTheirPixelsAndSelfAssignmentKeepsThem) {
  TDib24 a(5, 3);
  Paint(a);
  const std::vector<std::uint8_t> painted = Bytes(a);

  TDib24 copy(a);
  EXPECT_EQ(Bytes(copy), painted);
  EXPECT_EQ(copy.Info(), a.Info());
  copy.Blanc();
  EXPECT_EQ(Bytes(a), painted);  // its own block

  TDib24 other(1, 1);
  // The assignment replaces a 1 x 1 picture, so both the header and the block size have to change.
  other = a;
  EXPECT_EQ(other.Width(), 5);
  EXPECT_EQ(Bytes(other), painted);

  TDib24& same = a;
  a = same;
  EXPECT_EQ(Bytes(a), painted);
}

TEST(TDib24, APictureTooLargeReportsAndHasNoPixels) {
  messages = 0;
  KorMessageHandler previous = KorSetMessageHandler(&Count);
  // Rows of 120000 bytes times 40000 rows make 4800000000 bytes, more than 32 bits can count.
  TDib24 huge(40000, 40000);
  // Restored before the checks, so no later test reports to this counter.
  KorSetMessageHandler(previous);
  EXPECT_EQ(messages, 1);
  EXPECT_FALSE(huge.HasPixels());
  huge.Blanc();  // nothing to fill, nothing to crash
  AccesDib24 a(huge);
  EXPECT_EQ(a.GetBits(), nullptr);
  EXPECT_EQ(a.Buffer().bits, nullptr);
}

}  // namespace
