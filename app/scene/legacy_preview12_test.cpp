// The version 1.2 preview: a bare GIF of 100 x 100, read into the caller's
// picture only when it is of that size.
#include <gtest/gtest.h>

#include <cstring>

#include "app/scene/data_stream.h"
#include "app/scene/legacy_preview12.h"
#include "app/scene/preview_picture.h"
#include "app/test_support/picture_fixtures.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/image.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Four colours, so the 8-bit GIF holds them exactly.
Bgr Quadrant(int x, int y) {
  const bool right = x >= 37, low = y >= 61;
  return {static_cast<std::uint8_t>(right ? 200 : 10), static_cast<std::uint8_t>(low ? 150 : 40),
          static_cast<std::uint8_t>(right == low ? 90 : 250)};
}

// A bare GIF of the picture: the current preview without its two sizes.
Bytes BareGif(const Image& picture) {
  TDataStream stream;
  stream.CreateMemory();
  EXPECT_TRUE(WritePreviewPicture(picture, stream));
  const std::int32_t length = stream.GetPosition();
  std::unique_ptr<MemoryBlock> block = stream.TakeBlock();
  BlockLock lock(*block);
  const auto* bytes = static_cast<const std::uint8_t*>(lock.Bytes());
  return Bytes(bytes + 8, bytes + length);
}

// The current form of the same preview.
Bytes Sized(const Bytes& gif, int width, int height) {
  Bytes sized(8);
  for (int i = 0; i < 4; ++i) {
    sized[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(width >> (8 * i));
    sized[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(height >> (8 * i));
  }
  sized.insert(sized.end(), gif.begin(), gif.end());
  return sized;
}

bool ReadGif(TDib24& picture, const Bytes& bytes) {
  MemoryBlock block(bytes.size());
  if (!bytes.empty()) {
    BlockLock lock(block);
    std::memcpy(lock.Bytes(), bytes.data(), bytes.size());
  }
  TDataStream stream;
  stream.AttachMemory(&block);
  return ReadPreviewPicture12(picture, stream);
}

Bytes PixelBytes(const TDib24& picture) {
  AccesDib24 pixels(picture);
  if (!pixels.GetBits()) return {};
  return Bytes(pixels.GetBits(), pixels.GetBits() + static_cast<std::ptrdiff_t>(picture.Stride()) * picture.Height());
}

TEST(LegacyPreview, OnlyAHundredSquareGifIsRead) {
  struct Case {
    int width, height;
    bool read;
  } cases[] = {{100, 100, true}, {50, 40, false}, {101, 100, false}, {100, 99, false}, {300, 300, false}, {1, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const Image source = MakePicture(c.width, c.height, Quadrant);
    TDib24 picture(100, 100);
    picture.Gris();
    const Bytes grey = PixelBytes(picture);
    ASSERT_EQ(ReadGif(picture, BareGif(source)), c.read);
    ASSERT_EQ(picture.Width(), 100);
    ASSERT_EQ(picture.Height(), 100);
    if (!c.read) {
      EXPECT_EQ(PixelBytes(picture), grey);
      continue;
    }
    // Each row as the current form's reader places it.
    Image expected;
    {
      const Bytes sized = Sized(BareGif(source), c.width, c.height);
      MemoryBlock block(sized.size());
      std::memcpy(BlockLock(block).Bytes(), sized.data(), sized.size());
      TDataStream stream;
      stream.AttachMemory(&block);
      ASSERT_TRUE(ReadPreviewPicture(expected, stream));
    }
    ImagePixels from(expected);
    const Bytes got = PixelBytes(picture);
    for (int r = 0; r < 100; ++r)
      ASSERT_EQ(0, std::memcmp(got.data() + static_cast<std::ptrdiff_t>(r) * picture.Stride(), from.Row(r), 300))
          << "row " << r;
  }
}

TEST(LegacyPreview, EveryPrefixFailsAndChangesNothing) {
  const Bytes gif = BareGif(MakePicture(100, 100, Quadrant));
  for (std::size_t n = 0; n < gif.size(); ++n) {
    TDib24 picture(100, 100);
    picture.Blanc();
    const Bytes white = PixelBytes(picture);
    EXPECT_FALSE(ReadGif(picture, Bytes(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(n)))) << n;
    EXPECT_EQ(PixelBytes(picture), white) << n;
  }
  Bytes wrong = gif;
  wrong[0] = 'J';
  TDib24 picture(100, 100);
  EXPECT_FALSE(ReadGif(picture, wrong));
}

}  // namespace
