#include "app/scene/preview_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/render/picture_size_limit.h"
#include "app/scene/dib_preview.h"
#include "app/scene/data_stream.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/memory_block.h"

namespace {

std::vector<std::uint8_t> PreviewBytes(const Image& picture) {
  TDataStream stream;
  stream.CreateMemory();
  EXPECT_TRUE(WritePreviewPicture(picture, stream));
  const std::int32_t length = stream.GetPosition();
  std::unique_ptr<MemoryBlock> block = stream.TakeBlock();
  BlockLock lock(*block);
  return std::vector<std::uint8_t>(lock.As<std::uint8_t>(), lock.As<std::uint8_t>() + length);
}

bool ReadPreview(const std::vector<std::uint8_t>& bytes, Image& picture) {
  MemoryBlock block(bytes.size());
  if (!bytes.empty()) std::memcpy(BlockLock(block).Bytes(), bytes.data(), bytes.size());
  TDataStream stream;
  stream.AttachMemory(&block);
  return ReadPreviewPicture(picture, stream);
}

// 256 colours, each at the centre of a quantizer cell (blue and red 8k + 4,
// green 4k + 2), so that the palette holds them exactly.
Bgr CellColour(int i) {
  return {static_cast<std::uint8_t>(8 * (i % 16) + 4), static_cast<std::uint8_t>(4 * ((i * 7) % 64) + 2),
          static_cast<std::uint8_t>(8 * (i / 16) + 4)};
}

Image Preview() {
  return MakePicture(100, 100, [](int x, int y) { return CellColour((x / 7 + 15 * (y / 7) + x * y) % 256); });
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

TEST(PreviewPicture, KeepsSizeAndColoursOfAFewColours) {
  const Image picture = Preview();
  std::set<int> colours;
  for (const Bgr& p : PixelsOf(picture)) colours.insert(p.b | p.g << 8 | p.r << 16);
  ASSERT_EQ(colours.size(), 256u);
  const std::vector<std::uint8_t> bytes = PreviewBytes(picture);
  ASSERT_GT(bytes.size(), 8u + 6u);
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 100);
  EXPECT_EQ(bytes[4] | bytes[5] << 8, 100);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 14), "GIF87a");
  EXPECT_EQ(bytes.back(), ';');
  Image back;
  ASSERT_TRUE(ReadPreview(bytes, back));
  EXPECT_EQ(back.width, 100);
  EXPECT_EQ(back.height, 100);
  EXPECT_EQ(PixelsOf(back), PixelsOf(picture));
}

std::vector<std::uint8_t> DibBytes(const TDib24& picture) {
  AccesDib24 access(picture);
  const std::size_t size = static_cast<std::size_t>(picture.Stride()) * static_cast<std::size_t>(picture.Height());
  return access.GetBits() ? std::vector<std::uint8_t>(access.GetBits(), access.GetBits() + size)
                          : std::vector<std::uint8_t>();
}

// A stored preview read into a picture of any size or state gives the same
// picture; one of the stored size takes the rows in place. A refused read
// leaves the picture as it was.
TEST(PreviewPicture, DibReadsGiveTheSamePictureWhateverTheyReplace) {
  TDib24 written(100, 100);
  {
    AccesDib24 access(written);
    ASSERT_TRUE(access.GetBits());
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        const Bgr c = CellColour((x / 7 + 15 * (y / 7) + x * y) % 256);
        std::uint8_t* p = access.GetBits() + static_cast<std::size_t>(y) * written.Stride() + 3 * x;
        p[0] = c.b, p[1] = c.g, p[2] = c.r;
      }
  }
  TDataStream out;
  out.CreateMemory();
  ASSERT_TRUE(WriteDibPreview(written, out));
  const std::int32_t length = out.GetPosition();
  std::unique_ptr<MemoryBlock> block = out.TakeBlock();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  std::memcpy(bytes.data(), BlockLock(*block).Bytes(), bytes.size());
  auto read = [](const std::vector<std::uint8_t>& from, TDib24& picture) {
    MemoryBlock source(from.size());
    std::memcpy(BlockLock(source).Bytes(), from.data(), from.size());
    TDataStream stream;
    stream.AttachMemory(&source);
    return ReadDibPreview(picture, stream);
  };

  TDib24 empty(0, 0), same(100, 100), other(37, 5);
  same.Blanc();
  other.Gris();
  for (TDib24* picture : {&empty, &same, &other}) {
    ASSERT_TRUE(read(bytes, *picture));
    EXPECT_EQ(picture->Width(), 100);
    EXPECT_EQ(picture->Height(), 100);
    EXPECT_EQ(picture->Info(), written.Info());
    EXPECT_EQ(DibBytes(*picture), DibBytes(written));
  }

  TDib24 kept(100, 100);
  kept.Blanc();
  const std::vector<std::uint8_t> white = DibBytes(kept);
  std::vector<std::uint8_t> shortened(bytes.begin(), bytes.begin() + 20);
  EXPECT_FALSE(read(shortened, kept));
  EXPECT_EQ(DibBytes(kept), white);
}

TEST(PreviewPicture, AnOrdinaryDecoderSeesItUpsideDown) {
  if (!ToolPresent(kPython)) GTEST_SKIP() << "no python3";
  const Image picture = MakePicture(30, 20, [](int x, int y) { return CellColour((x + 3 * y) % 256); });
  const std::vector<std::uint8_t> bytes = PreviewBytes(picture);
  TempFolder folder;
  const std::string gif = folder.File("preview.gif");
  ASSERT_TRUE(WriteFileBytes(gif, std::vector<std::uint8_t>(bytes.begin() + 8, bytes.end())));
  Ppm decoded;
  if (!DecodeWithPil(gif, decoded)) GTEST_SKIP() << "python3-pil cannot decode";
  ASSERT_EQ(decoded.width, 30);
  ASSERT_EQ(decoded.height, 20);
  const std::vector<Bgr> pixels = PixelsOf(picture);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x)
      EXPECT_EQ(decoded.pixels[static_cast<std::size_t>(y * 30 + x)], pixels[static_cast<std::size_t>((19 - y) * 30 + x)]);
}

TEST(PreviewPicture, BadSizesLeaveThePictureAsItWas) {
  const std::vector<std::uint8_t> good = PreviewBytes(Preview());
  struct Case {
    std::int32_t width, height;
  };
  const Case cases[] = {{0, 100}, {100, 0}, {-100, 100}, {100, -1}, {99, 100}, {100, 101}, {0x7fffffff, 0x7fffffff},
                        {65536, 100}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad = good;
    Put32(bad, 0, c.width);
    Put32(bad, 4, c.height);
    Image picture = MakePicture(3, 2, [](int, int) { return Bgr{1, 2, 3}; });
    EXPECT_FALSE(ReadPreview(bad, picture)) << c.width << " x " << c.height;
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(PixelsOf(picture), std::vector<Bgr>(6, Bgr{1, 2, 3}));
  }
  // Above the picture size limit, though it matches the GIF.
  const std::uint64_t limit = PictureSizeLimit();
  SetPictureSizeLimit(9999);
  Image picture;
  EXPECT_FALSE(ReadPreview(good, picture));
  SetPictureSizeLimit(limit);
  EXPECT_TRUE(ReadPreview(good, picture));
}

TEST(PreviewPicture, ADamagedOrShortGifIsRefusedOrReadWithinThePicture) {
  const std::vector<std::uint8_t> good = PreviewBytes(Preview());
  std::vector<std::uint8_t> notGif = good;
  notGif[8] = 'X';
  Image picture = MakePicture(2, 2, [](int, int) { return Bgr{9, 9, 9}; });
  EXPECT_FALSE(ReadPreview(notGif, picture));
  EXPECT_EQ(picture.width, 2);
  // Every cut: refused before the image, or a 100 x 100 picture whose lost
  // data reads as colour 0; never a read past the block.
  for (std::size_t length = 0; length < good.size(); length += 97) {
    Image cut = MakePicture(2, 2, [](int, int) { return Bgr{9, 9, 9}; });
    const std::vector<std::uint8_t> part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    if (ReadPreview(part, cut)) {
      EXPECT_EQ(cut.width, 100);
      EXPECT_EQ(cut.height, 100);
    } else {
      EXPECT_EQ(cut.width, 2);
    }
  }
}

}  // namespace
