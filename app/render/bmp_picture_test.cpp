/*
 * Checks the bitmap reader, and the writer through it, against pixels worked out separately. Most
 * reader tests state a file as a BmpSpec, let BuildBmp turn it into bytes, decode those through
 * DecodeBmp and compare colours held top row first. Others feed broken or huge files and expect
 * the result picture to stay as it was, or go through files on disk. The last two tests exchange
 * files with outside programs and fail when these are absent.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/render/bmp_picture.h"
#include "app/render/byte_source.h"
#include "app/render/picture_size_limit.h"
#include "app/render/picture_writer.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_files.h"

namespace {

// A bitmap file as a test states it, written field by field.
struct BmpSpec {
  std::int32_t width = 0, height = 0;
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t headerSize = 40;
  // Written as given and not derived from the palette, so a test can let the two disagree.
  std::uint32_t coloursUsed = 0;
  std::vector<Bgr> palette;           // written as the table
  std::vector<std::uint32_t> masks;   // red, green, blue: after a 40-byte header, or inside a longer one
  std::vector<std::uint8_t> pixels;   // the data as stored
  std::int64_t pixelOffset = -1;      // -1: right after the table
  const char* signature = "BM";
};

// Builds the information header and the table first, because the file header needs their sizes for
// its size and offset fields. Nothing is checked: a spec with wrong values gives a file with just
// those wrong values.
std::vector<std::uint8_t> BuildBmp(const BmpSpec& s) {
  std::vector<std::uint8_t> info;
  Append32(info, s.headerSize);
  Append32(info, static_cast<std::uint32_t>(s.width));
  Append32(info, static_cast<std::uint32_t>(s.height));
  Append16(info, 1);
  Append16(info, s.bits);
  Append32(info, s.compression);
  Append32(info, static_cast<std::uint32_t>(s.pixels.size()));
  Append32(info, 2834);
  Append32(info, 2834);
  Append32(info, s.coloursUsed);
  Append32(info, 0);
  if (s.headerSize > 40) {
    // The masks come at byte 40 of the header, missing ones as 0, and zeros fill it up to the
    // stated size: 108 bytes are 40, then 12 of masks, then 56 zeros.
    for (std::size_t i = 0; i < 3; ++i) Append32(info, i < s.masks.size() ? s.masks[i] : 0);
    while (info.size() < s.headerSize) info.push_back(0);
  }
  std::vector<std::uint8_t> table;
  if (s.headerSize == 40)
    for (std::uint32_t m : s.masks) Append32(table, m);
  for (const Bgr& c : s.palette) table.insert(table.end(), {c.b, c.g, c.r, 0});
  // With a 40-byte header and 2 palette entries the default is 14 + 40 + 8 = 62. A given offset is
  // written without moving the pixels.
  const std::uint32_t offset =
      s.pixelOffset >= 0 ? static_cast<std::uint32_t>(s.pixelOffset) : static_cast<std::uint32_t>(14 + info.size() + table.size());
  std::vector<std::uint8_t> file = {static_cast<std::uint8_t>(s.signature[0]), static_cast<std::uint8_t>(s.signature[1])};
  Append32(file, static_cast<std::uint32_t>(14 + info.size() + table.size() + s.pixels.size()));
  Append32(file, 0);
  Append32(file, offset);
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), table.begin(), table.end());
  file.insert(file.end(), s.pixels.begin(), s.pixels.end());
  return file;
}

bool DecodeBmp(const std::vector<std::uint8_t>& file, Image& result) {
  MemoryByteSource source(file.data(), file.size());
  return DecodeBmpPicture(source, result, false, "test.bmp");
}

const Bgr kBlack{0, 0, 0};
const std::vector<Bgr> kPalette16 = {
    {0, 0, 0},     {0, 0, 128},   {0, 128, 0},   {0, 128, 128}, {128, 0, 0},   {128, 0, 128},
    {128, 128, 0}, {192, 192, 192}, {128, 128, 128}, {0, 0, 255}, {0, 255, 0},  {0, 255, 255},
    {255, 0, 0},   {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};

// Indexed rows: pixel (x, y) of the picture, y = 0 the top row, has index
// (x * 7 + y * 3) % entries; stored bottom row first, most significant bits first.
BmpSpec IndexedSpec(int width, int height, int bits, std::uint32_t coloursUsed, std::vector<Bgr> palette) {
  BmpSpec s;
  s.width = width;
  s.height = height;
  s.bits = static_cast<std::uint16_t>(bits);
  s.coloursUsed = coloursUsed;
  s.palette = palette;
  const int rowBytes = (width * bits + 31) / 32 * 4;
  // Indices range over all 2^bits values and not just the given palette, so a short palette gets
  // pixels past its end: at 4 bits, x = 2 and y = 0 give 14, beyond a table of 9.
  const int entries = 1 << bits;
  for (int r = 0; r < height; ++r) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
    const int y = height - 1 - r;
    for (int x = 0; x < width; ++x) {
      const int index = (x * 7 + y * 3) % entries;
      const int bit = x * bits;
      // At 4 bits, x = 3 starts at bit 12: byte 1, shift 8 - 4 - 4 = 0, the low half. At 1 bit, x
      // = 9 is byte 1 with shift 6. The row has to start as zeros for the |= to work.
      row[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(index << (8 - bits - bit % 8));
    }
    s.pixels.insert(s.pixels.end(), row.begin(), row.end());
  }
  return s;
}

TEST(BmpReader, IndexedRowsDecodeEveryPixelThroughThePalette) {
  struct Case {
    int width, bits;
    std::uint32_t coloursUsed;
    int paletteSize;
  };
  // Some rows end inside a byte, such as 10 pixels of 1 bit or 3 of 4 bits. Colours used is either
  // 0, for a full table, or the table's length; the cases with 9, 200 and 5 entries have indices
  // past the table.
  const Case cases[] = {
      {10, 1, 0, 2},   {1, 1, 2, 2},     {37, 1, 0, 2},   {10, 4, 0, 16},  {5, 4, 16, 16},
      {3, 4, 9, 9},    {1000, 4, 0, 16}, {3, 8, 0, 256},  {37, 8, 200, 200}, {2, 8, 5, 5},
  };
  for (const Case& c : cases) {
    std::vector<Bgr> palette;
    // Past the first 16, blue is i and green 255 - i, so no two entries are equal and a wrong
    // index shows as a wrong colour.
    for (int i = 0; i < c.paletteSize; ++i)
      palette.push_back(i < 16 ? kPalette16[static_cast<std::size_t>(i)]
                               : Bgr{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7});
    const int height = 3;
    const std::vector<std::uint8_t> file = BuildBmp(IndexedSpec(c.width, height, c.bits, c.coloursUsed, palette));
    Image picture;
    ASSERT_TRUE(DecodeBmp(file, picture)) << c.width << " " << c.bits;
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, height);
    EXPECT_STREQ(picture.name, "test.bmp");
    const std::vector<Bgr> pixels = PixelsOf(picture);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const int index = (x * 7 + y * 3) % (1 << c.bits);
        // An index past the table reads black.
        const Bgr expected = index < c.paletteSize ? palette[static_cast<std::size_t>(index)] : kBlack;
        EXPECT_EQ(pixels[static_cast<std::size_t>(y * c.width + x)], expected) << c.width << " " << c.bits << " " << x << "," << y;
      }
  }
}

// Pixel (x, y) of the direct-colour fixtures.
Bgr Direct(int x, int y) {
  // With x up to 4 and y up to 3 no channel wraps: blue reaches 163, green falls to 203 and red
  // reaches 184. Every position has its own blue, so a misplaced pixel is noticed.
  return {static_cast<std::uint8_t>(x * 40 + y), static_cast<std::uint8_t>(255 - x * 13), static_cast<std::uint8_t>(y * 60 + x)};
}

TEST(BmpReader, DirectColourKindsAndTopDownRows) {
  const int width = 5, height = 4;
  // Each kind stores pixel (x, y) its way; expected colours are what the
  // stored value means, with narrow channels repeating their bits.
  auto rep5 = [](int v) { return static_cast<std::uint8_t>(v << 3 | v >> 2); };
  // The six-bit green of 5-6-5: 63 becomes 252 | 3 = 255, and 32 becomes 128 | 2 = 130.
  auto rep6 = [](int v) { return static_cast<std::uint8_t>(v << 2 | v >> 4); };
  struct Kind {
    const char* name;
    std::uint16_t bits;
    std::uint32_t compression, headerSize;
    std::vector<std::uint32_t> masks;
    bool topDown;
  };
  // The last kind puts reversed masks in its header under compression 0, so using them would swap
  // red and blue.
  const Kind kinds[] = {
      {"24", 24, 0, 40, {}, false},
      {"24 top down", 24, 0, 40, {}, true},
      {"16 plain 5-5-5", 16, 0, 40, {}, false},
      {"16 fields 5-6-5", 16, 3, 40, {0xf800, 0x07e0, 0x001f}, false},
      {"16 fields 5-6-5 top down", 16, 3, 40, {0xf800, 0x07e0, 0x001f}, true},
      {"16 fields in a 124-byte header", 16, 3, 124, {0x7c00, 0x03e0, 0x001f}, false},
      {"32 plain", 32, 0, 40, {}, false},
      {"32 fields, red and blue swapped", 32, 3, 40, {0x000000ff, 0x0000ff00, 0x00ff0000}, false},
      {"32 fields in a 108-byte header", 32, 3, 108, {0xff000000, 0x00ff0000, 0x0000ff00}, false},
      {"32 plain, 124-byte header ignores its masks", 32, 0, 124, {0xff, 0xff00, 0xff0000}, false},
  };
  for (const Kind& k : kinds) {
    BmpSpec s;
    s.width = width;
    s.height = k.topDown ? -height : height;
    s.bits = k.bits;
    s.compression = k.compression;
    s.headerSize = k.headerSize;
    s.masks = k.masks;
    const int rowBytes = (width * k.bits + 31) / 32 * 4;
    std::vector<Bgr> expected(static_cast<std::size_t>(width * height));
    for (int r = 0; r < height; ++r) {
      const int y = k.topDown ? r : height - 1 - r;
      std::vector<std::uint8_t> row;
      for (int x = 0; x < width; ++x) {
        const Bgr c = Direct(x, y);
        Bgr& e = expected[static_cast<std::size_t>(y * width + x)];
        if (k.bits == 24) {
          row.insert(row.end(), {c.b, c.g, c.r});
          e = c;
        } else if (k.bits == 16 && k.masks.empty()) {
          // The expected colour differs from the source colour because the low three bits are
          // lost: red 184 is stored as 23 and comes back as 184 | 5 = 189.
          Append16(row, static_cast<std::uint32_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3));
          e = {rep5(c.b >> 3), rep5(c.g >> 3), rep5(c.r >> 3)};
        } else if (k.bits == 16 && k.masks[1] == 0x07e0) {
          Append16(row, static_cast<std::uint32_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3));
          e = {rep5(c.b >> 3), rep6(c.g >> 2), rep5(c.r >> 3)};
        } else if (k.bits == 16) {
          Append16(row, static_cast<std::uint32_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3));
          e = {rep5(c.b >> 3), rep5(c.g >> 3), rep5(c.r >> 3)};
        } else if (k.masks.empty() || k.compression == 0) {
          // The top byte is filled although the default masks leave it out, so a reader that lets
          // it leak into a channel fails here.
          Append32(row, static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b | 0xab000000u);
          e = c;
        } else if (k.masks[0] == 0xff) {
          Append32(row, static_cast<std::uint32_t>(c.b) << 16 | c.g << 8 | c.r);
          e = c;
        } else {
          Append32(row, static_cast<std::uint32_t>(c.r) << 24 | c.g << 16 | c.b << 8 | 0x5a);
          e = c;
        }
      }
      row.resize(static_cast<std::size_t>(rowBytes));
      s.pixels.insert(s.pixels.end(), row.begin(), row.end());
    }
    Image picture;
    ASSERT_TRUE(DecodeBmp(BuildBmp(s), picture)) << k.name;
    ASSERT_EQ(picture.width, width) << k.name;
    ASSERT_EQ(picture.height, height) << k.name;
    EXPECT_EQ(PixelsOf(picture), expected) << k.name;
  }
}

TEST(BmpReader, RunLengthDataWithMovesLiteralsAndOverlongRuns) {
  // 6 x 4, bottom row first. Palette: index i is (i, 10 i, 20 i).
  std::vector<Bgr> palette;
  // Red wraps from index 13 on (260 is stored as 4), which does no harm because the expected
  // colours use the same table. Index 0 is black like an unwritten pixel, so the data below uses
  // indices from 1 up.
  for (int i = 0; i < 16; ++i)
    palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(10 * i), static_cast<std::uint8_t>(20 * i)});
  auto c = [&](int i) { return palette[static_cast<std::size_t>(i)]; };
  const int width = 6, height = 4;
  struct Case {
    const char* name;
    std::uint16_t bits;
    std::uint32_t compression;
    std::vector<std::uint8_t> data;
    std::vector<Bgr> expected;  // top row first
  };
  const Bgr k = kBlack;
  // In the 4-bit case two ends of line bring y to 2 and the move brings it to 3, with x still 0;
  // the literal of 5 then fills x = 0 to 4, and the low half of 0x10 is not a pixel.
  const Case cases[] = {
      {"8 bits",
       8,
       1,
       {
           3, 1, 0, 3, 4, 5, 6, 0,  // bottom row: 1 1 1, then literal 4 5 6 (padded to an even count)
           0, 0,                    // end of line
           9, 2,                    // a run past the row's end is cut: 2 x 6
           0, 0,                    // end of line
           0, 2, 2, 1,              // move right 2, up 1: row 3 from x = 2
           2, 7,                    // 7 7
           0, 1,                    // end of picture: the rest stays black
       },
       {k, k, c(7), c(7), k, k,  // row 3 (top)
        k, k, k, k, k, k,        // row 2: skipped by the move
        c(2), c(2), c(2), c(2), c(2), c(2), c(1), c(1), c(1), c(4), c(5), c(6)}},
      {"4 bits",
       4,
       2,
       {
           5, 0x12, 0, 0,      // 1 2 1 2 1
           0, 3, 0x34, 0x50,   // literal 3 4 5 (two bytes: even already)
           4, 0xab, 0, 0,      // a b a b
           0, 2, 0, 1,         // up one more row
           0, 5, 0xcd, 0xef, 0x10, 0,  // literal c d e f 1 (three bytes, padded)
           0, 1,
       },
       {c(12), c(13), c(14), c(15), c(1), k,  // row 3
        k, k, k, k, k, k,                     // row 2: skipped by the move
        c(3), c(4), c(5), c(10), c(11), c(10),
        c(1), c(2), c(1), c(2), c(1), k}},
  };
  for (const Case& t : cases) {
    BmpSpec s;
    s.width = width;
    s.height = height;
    s.bits = t.bits;
    s.compression = t.compression;
    s.palette = palette;
    s.coloursUsed = 16;
    s.pixels = t.data;
    Image picture;
    ASSERT_TRUE(DecodeBmp(BuildBmp(s), picture)) << t.name;
    EXPECT_EQ(PixelsOf(picture), t.expected) << t.name;
  }
}

TEST(BmpReader, RefusesWhatItCannotReadWithoutTouchingTheResult) {
  // A good file of 106 bytes: 54 of headers, 4 palette entries in 16 and three rows of 12. Each
  // case starts from it and changes what its name says.
  auto valid = [] { return IndexedSpec(10, 3, 8, 4, std::vector<Bgr>(4, Bgr{1, 2, 3})); };
  struct Case {
    const char* name;
    BmpSpec spec;
    std::size_t cut = 0;  // bytes taken off the end
  };
  std::vector<Case> cases;
  auto add = [&](const char* name, auto change, std::size_t cut = 0) {
    BmpSpec s = valid();
    change(s);
    cases.push_back({name, s, cut});
  };
  add("not BM", [](BmpSpec& s) { s.signature = "BA"; });
  add("width 0", [](BmpSpec& s) { s.width = 0; });
  add("height 0", [](BmpSpec& s) { s.height = 0; });
  add("negative width", [](BmpSpec& s) { s.width = -10; });
  add("width 65536", [](BmpSpec& s) { s.width = 65536; });
  add("height -65536", [](BmpSpec& s) { s.height = -65536; });
  add("OS/2 header", [](BmpSpec& s) { s.headerSize = 12; });
  add("OS/2 2 header", [](BmpSpec& s) { s.headerSize = 64; });
  add("56-byte header", [](BmpSpec& s) { s.headerSize = 56; });
  add("JPEG inside", [](BmpSpec& s) { s.compression = 4; });
  add("PNG inside", [](BmpSpec& s) { s.compression = 5; });
  add("alpha bit fields", [](BmpSpec& s) { s.compression = 6; });
  add("2 bits", [](BmpSpec& s) { s.bits = 2; });
  add("0 bits", [](BmpSpec& s) { s.bits = 0; });
  add("run length 8 on 4 bits", [](BmpSpec& s) { s.bits = 4; s.compression = 1; });
  add("bit fields on 8 bits", [](BmpSpec& s) { s.compression = 3; });
  add("more colours than 8 bits hold", [](BmpSpec& s) { s.coloursUsed = 300; });
  add("more colours than 1 bit holds", [](BmpSpec& s) { s.bits = 1; s.coloursUsed = 3; });
  add("pixels past the end", [](BmpSpec& s) { s.pixelOffset = 5000; });
  // Leaves 105 bytes, so the third row ends one byte early.
  add("a short last row", [](BmpSpec&) {}, 1);
  // Without table and pixels the file ends at 54, where the 1024 bytes of palette would start; the
  // refusal comes before the pixel offset is looked at.
  add("palette past the end", [](BmpSpec& s) { s.coloursUsed = 256; s.palette.clear(); s.pixels.clear(); s.pixelOffset = 60; });
  add("masks of scattered bits", [](BmpSpec& s) {
    s.bits = 16; s.compression = 3; s.palette.clear(); s.masks = {0x7c01, 0x03e0, 0x001e}; s.coloursUsed = 0;
  });
  // A run of 2, an end of line, then a count of 3 without its index. This failure comes after the
  // picture is allocated, unlike a bad header.
  add("run-length data without its end", [](BmpSpec& s) { s.compression = 1; s.pixels = {2, 1, 0, 0, 3}; });
  add("a header cut short", [](BmpSpec&) {}, 1000);

  for (const Case& c : cases) {
    std::vector<std::uint8_t> file = BuildBmp(c.spec);
    // At least 20 bytes stay: enough for the first read of 18, too few for the whole header. Every
    // spec builds more than 20 bytes, so the subtraction does not wrap.
    file.resize(file.size() - std::min(c.cut, file.size() - 20));
    RecordingUi ui;
    Image result;
    // The name and the untouched Image's width of 1 serve as marks: assigning a decoded picture to
    // result would replace them.
    result.SetName("kept");
    EXPECT_FALSE(DecodeBmp(file, result)) << c.name;
    EXPECT_STREQ(result.name, "kept") << c.name;
    EXPECT_EQ(result.width, 1) << c.name;
    EXPECT_TRUE(ui.Boxes().empty()) << c.name;
  }
}

TEST(BmpReader, SizesBeyondTheLimitAreRefusedBeforeAnyAllocation) {
  // A few bytes that announce a huge picture: run-length data has no rows to
  // check against the file's size, so only the limit stops them.
  auto huge = [](std::int32_t width, std::int32_t height) {
    BmpSpec s;
    s.width = width;
    s.height = height;
    s.bits = 8;
    s.compression = 1;
    s.palette = {Bgr{9, 9, 9}};
    s.coloursUsed = 1;
    s.pixels = {0, 1};
    return BuildBmp(s);
  };
  LibraryMessages messages;
  Image result;
  EXPECT_FALSE(DecodeBmp(huge(26000, 26000), result));
  EXPECT_FALSE(DecodeBmp(huge(65535, 65535), result));
  EXPECT_TRUE(messages.Texts().empty());  // refused, not out of memory
  // The same data with an allowed size decodes, so the refusals above come from the size alone.
  EXPECT_TRUE(DecodeBmp(huge(16384, 16), result));

  // Past the limit, the block itself fails for 65535 x 65535: out of memory.
  SetPictureSizeLimit(std::uint64_t{1} << 40);
  EXPECT_FALSE(DecodeBmp(huge(65535, 65535), result));
  // The limit outlives this test, so it is put back for the tests that run later.
  SetPictureSizeLimit(kDefaultPictureSizeLimit);
  EXPECT_EQ(messages.Texts().size(), 1u);
  EXPECT_EQ(result.width, 16384);
}

TEST(BmpReader, ReadsFilesAndRefusesWhatIsNotThere) {
  TempFolder folder;
  const std::vector<std::uint8_t> file = BuildBmp(IndexedSpec(4, 2, 1, 0, {Bgr{1, 1, 1}, Bgr{200, 100, 50}}));
  ASSERT_TRUE(WriteFileBytes(folder.File("a.bmp"), file));
  Image picture;
  ASSERT_TRUE(ReadBmpPicture(picture, true, folder.File("a.bmp").c_str()));
  EXPECT_EQ(std::string(picture.name), folder.File("a.bmp"));
  EXPECT_EQ(picture.ReferenceCount(), 1);
  // Three failures on a picture that is already filled; the width of 4 checked at the end shows
  // that none of them replaced it.
  EXPECT_FALSE(ReadBmpPicture(picture, false, folder.File("missing.bmp").c_str()));
  EXPECT_FALSE(ReadBmpPicture(picture, false, folder.Path().c_str()));  // a folder
  EXPECT_FALSE(ReadBmpPicture(picture, false, nullptr));
  EXPECT_EQ(picture.width, 4);
}

const std::string kPpmToBmp = "/usr/bin/ppmtobmp";

// 13 x 9 pixels of many colours; few enough for every palette kind.
std::vector<Bgr> SourcePixels(int colours) {
  std::vector<Bgr> pixels;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 13; ++x) {
      // 5 * x + 3 * y is at most 84, so 500 colours leaves it unreduced while 40, 9 and 2 bound
      // the palette. As 37 is odd, i * 37 differs modulo 256 for all these i, so different i give
      // different colours.
      const int i = (x * 5 + y * 3) % colours;
      pixels.push_back({static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(255 - i * 11), static_cast<std::uint8_t>(i * 91)});
    }
  return pixels;
}

// Each file is decoded by three readers that must agree, which shows up a mistake that the writer
// and reader here might share.
TEST(BmpOutsideTools, DecodeOurFilesToOurPixels) {
  ASSERT_TRUE(ToolPresent(kConvert));
  ASSERT_TRUE(ToolPresent(kPython));
  TempFolder folder;
  // At 24 bits the padding is width modulo 4 bytes, so these widths give 1, 2, 3, 1, 1 and 0.
  for (int width : {1, 2, 3, 5, 37, 1000}) {
    const int height = width == 1000 ? 2 : 5;
    const Image picture = MakePicture(width, height, [](int x, int y) {
      return Bgr{static_cast<std::uint8_t>(x * 3 + y), static_cast<std::uint8_t>(y * 50), static_cast<std::uint8_t>(x ^ 0x5a)};
    });
    for (int depth : {8, 24})
      for (bool dither : {false, true}) {
        if (depth == 24 && dither) continue;
        const std::string path = folder.File("ours.bmp");
        ASSERT_TRUE(WritePicture(picture, path.c_str(), depth, kFormatBmp, dither, 85));
        Image ours;
        ASSERT_TRUE(ReadBmpPicture(ours, false, path.c_str()));
        if (depth == 24) {
          // Only 24 bits keeps the source exactly; an 8-bit file holds quantized colours, so there
          // the outside readers are the measure.
          EXPECT_EQ(PixelsOf(ours), PixelsOf(picture)) << width;
        }
        Ppm im, pil;
        ASSERT_TRUE(DecodeWithImageMagick(path, im)) << width;
        ASSERT_TRUE(DecodeWithPil(path, pil)) << width;
        EXPECT_EQ(im.pixels, PixelsOf(ours)) << width << " " << depth << " " << dither;
        EXPECT_EQ(pil.pixels, PixelsOf(ours)) << width << " " << depth << " " << dither;
      }
  }
}

TEST(BmpOutsideTools, OurReaderDecodesTheToolsKinds) {
  ASSERT_TRUE(ToolPresent(kConvert));
  ASSERT_TRUE(ToolPresent(kPpmToBmp));
  TempFolder folder;
  struct Case {
    const char* name;
    int colours;
    std::vector<std::string> command;  // {} around the source and target paths
    // What the tool's file must say about itself, so a tool that picks another kind fails the test
    // instead of leaving the intended kind untried.
    std::uint32_t headerSize, bits, compression;
  };
  const std::string in = folder.File("in.ppm"), out = folder.File("out.bmp");
  // The colour counts steer the palette depth: 40 needs 8 bits, 9 needs 4 and 2 fits in 1.
  const Case cases[] = {
      {"ImageMagick's default", 500, {kConvert, in, out}, 124, 24, 0},
      {"ImageMagick, 40-byte header", 500, {kConvert, in, "BMP3:" + out}, 40, 24, 0},
      {"ImageMagick, run length", 40, {kConvert, in, "-type", "Palette", "-compress", "RLE", out}, 124, 8, 1},
      {"ImageMagick, 8 bits", 40, {kConvert, in, "-type", "Palette", "-compress", "None", out}, 124, 8, 0},
      {"ImageMagick, 4 bits", 9, {kConvert, in, "-type", "Palette", out}, 124, 4, 0},
      {"ImageMagick, 1 bit", 2, {kConvert, in, "-type", "Palette", out}, 124, 1, 0},
      {"ImageMagick, 5-6-5", 500, {kConvert, in, "-define", "bmp:subtype=RGB565", out}, 124, 16, 3},
      {"ImageMagick, 5-5-5", 500, {kConvert, in, "-define", "bmp:subtype=RGB555", out}, 124, 16, 3},
      {"ImageMagick, 32 bits", 500, {kConvert, in, "-alpha", "set", "-define", "bmp:subtype=ARGB8888", out}, 124, 32, 3},
      {"netpbm, 24 bits", 500, {kPpmToBmp, "-bpp", "24", in}, 40, 24, 0},
      {"netpbm, 8 bits", 40, {kPpmToBmp, "-bpp", "8", in}, 40, 8, 0},
      {"netpbm, 4 bits", 9, {kPpmToBmp, "-bpp", "4", in}, 40, 4, 0},
      {"netpbm, 1 bit", 2, {kPpmToBmp, "-bpp", "1", in}, 40, 1, 0},
  };
  for (const Case& c : cases) {
    const std::vector<Bgr> source = SourcePixels(c.colours);
    ASSERT_TRUE(WriteFileBytes(in, EncodePpm(13, 9, source)));
    std::string output;
    ASSERT_EQ(RunProgram(c.command, &output), 0) << c.name;
    // ppmtobmp writes its bitmap to standard output, so it is saved first; from here on both
    // tools' files are read alike.
    if (c.command[0] == kPpmToBmp) {
      ASSERT_TRUE(WriteFileBytes(out, std::vector<std::uint8_t>(output.begin(), output.end())));
    }
    const std::vector<std::uint8_t> f = ReadFileBytes(out);
    ASSERT_GT(f.size(), 54u) << c.name;
    // The tool wrote the kind the case is about.
    EXPECT_EQ(f[14] | f[15] << 8, static_cast<int>(c.headerSize)) << c.name;
    EXPECT_EQ(f[28], c.bits) << c.name;
    EXPECT_EQ(f[30], c.compression) << c.name;
    Image ours;
    ASSERT_TRUE(ReadBmpPicture(ours, false, out.c_str())) << c.name;
    Ppm im;
    ASSERT_TRUE(DecodeWithImageMagick(out, im)) << c.name;
    EXPECT_EQ(PixelsOf(ours), im.pixels) << c.name;
    // The palette and 8-bit kinds hold the source exactly.
    if (c.bits != 16) {
      // The 16-bit kinds are left out because five bits lose the low part: 37 is stored as 4 and
      // comes back as 33.
      EXPECT_EQ(PixelsOf(ours), source) << c.name;
    }
  }
}

}  // namespace
