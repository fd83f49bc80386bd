/*
 * Checks the Targa writer and reader against hand-built files, against each other and against
 * ImageMagick and netpbm. BuildTga turns a TgaSpec into file bytes without judging them, so the
 * same route makes good and damaged files, and DecodeTarga runs them from memory. Tests of the
 * writer go through WritePicture and look at the bytes in a temporary folder before reading them
 * back. The tests with outside tools need the programs installed and fail when one is absent.
 * Pixel lists run from the top row down, whatever order the file uses.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/render/byte_source.h"
#include "app/render/picture_writer.h"
#include "app/render/targa_picture.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_files.h"
#include "app/test_support/test_paths.h"

namespace {

// A Targa file as a test states it, field by field.
struct TgaSpec {
  // The defaults describe a 1 x 1 true-colour picture of 24 bits, stored bottom up without ID or
  // map; a test sets only what differs and must supply matching pixels itself.
  int idLength = 0, mapType = 0, type = 2;
  int mapFirst = 0, mapLength = 0, mapBits = 0;
  int width = 1, height = 1, bits = 24, descriptor = 0;
  std::vector<std::uint8_t> map;     // as stored
  std::vector<std::uint8_t> pixels;  // as stored
};

// Writes the 18 header bytes, then ID, map and pixels, in that order. Lengths are taken from the
// fields and not from the vectors, so a spec can promise more than it holds.
std::vector<std::uint8_t> BuildTga(const TgaSpec& s) {
  std::vector<std::uint8_t> f = {static_cast<std::uint8_t>(s.idLength), static_cast<std::uint8_t>(s.mapType),
                                 static_cast<std::uint8_t>(s.type)};
  Append16(f, static_cast<std::uint32_t>(s.mapFirst));
  Append16(f, static_cast<std::uint32_t>(s.mapLength));
  f.push_back(static_cast<std::uint8_t>(s.mapBits));
  // The two words of the picture's origin, which the reader does not look at.
  Append16(f, 0);
  Append16(f, 0);
  Append16(f, static_cast<std::uint32_t>(s.width));
  Append16(f, static_cast<std::uint32_t>(s.height));
  f.push_back(static_cast<std::uint8_t>(s.bits));
  f.push_back(static_cast<std::uint8_t>(s.descriptor));
  // The ID bytes are letters, so a reader that failed to skip them would show them as wrong
  // colours.
  for (int i = 0; i < s.idLength; ++i) f.push_back(static_cast<std::uint8_t>('a' + i));
  f.insert(f.end(), s.map.begin(), s.map.end());
  f.insert(f.end(), s.pixels.begin(), s.pixels.end());
  return f;
}

bool DecodeTarga(const std::vector<std::uint8_t>& file, Image& result) {
  MemoryByteSource source(file.data(), file.size());
  return DecodeTargaPicture(source, result, false, "test.tga");
}

// The expansion of a 5-bit component, from its listed values.
std::uint8_t T(unsigned v) {
  // Written out as a table so that the expected values do not come from the formula under test;
  // for example 5 * 255 / 31 = 41.1 stands here as 41.
  static const std::uint8_t listed[32] = {0,   8,   16,  24,  32,  41,  49,  57,  65,  74,  82,
                                          90,  98,  106, 115, 123, 131, 139, 148, 156, 164, 172,
                                          180, 189, 197, 205, 213, 222, 230, 238, 246, 255};
  return listed[v & 31];
}

// The casts wrap at 256, which gives the components jumps as well as slopes: in row 0, blue goes
// from 222 at x = 6 to 3 at x = 7.
Bgr Gradient(int x, int y) {
  return {static_cast<std::uint8_t>(x * 37 + y * 3), static_cast<std::uint8_t>(y * 51 + x), static_cast<std::uint8_t>(250 - x * 11)};
}

// Screen order, top row first: what a top-down file stores.
std::vector<Bgr> Expected16(const std::vector<Bgr>& pixels) {
  // A component passes through five bits and back, so 200 becomes 25 and then 205.
  std::vector<Bgr> out;
  for (const Bgr& p : pixels) out.push_back({T(p.b >> 3u), T(p.g >> 3u), T(p.r >> 3u)});
  return out;
}

TEST(TargaPicture, WrittenFilesFollowTheLayoutAndReadBack) {
  TempFolder folder;
  struct Case {
    int width, height, depth;
  };
  // Odd widths show that rows are not padded: 5 x 3 at 24 bits must take exactly 18 + 45 bytes.
  const Case cases[] = {{1, 1, 24}, {5, 3, 24}, {37, 2, 24}, {4, 4, 16}, {13, 7, 16}, {6, 5, 8}, {1, 9, 8}};
  for (const Case& c : cases) {
    // Six colours at most, each its own palette entry at 8 bits.
    const Image picture = MakePicture(c.width, c.height, c.depth == 8 ? [](int x, int y) {
      // k runs from 0 to 5, and each k gives a different colour.
      const std::uint8_t k = static_cast<std::uint8_t>((x + 2 * y) % 6);
      return Bgr{static_cast<std::uint8_t>(40 * k), static_cast<std::uint8_t>(255 - 30 * k), static_cast<std::uint8_t>(k * k)};
    } : std::function<Bgr(int, int)>(Gradient));
    const std::string path = folder.File("p.tga");
    ASSERT_TRUE(WritePicture(picture, path.c_str(), c.depth, kFormatTarga, false, 85));
    const std::vector<std::uint8_t> f = ReadFileBytes(path);
    ASSERT_GE(f.size(), 18u);
    // The map length, low byte first; it is 0 for 16 and 24 bits, so one size formula serves the
    // three depths.
    const std::size_t colours = f[5] | f[6] << 8;
    const std::size_t pixels = static_cast<std::size_t>(c.width * c.height);
    // An exact size also rules out row padding and anything appended after the pixels.
    EXPECT_EQ(f.size(), 18 + 3 * colours + pixels * static_cast<std::size_t>(c.depth / 8)) << c.width;
    EXPECT_EQ(f[0], 0);
    EXPECT_EQ(f[1], c.depth == 8 ? 1 : 0);
    EXPECT_EQ(f[2], c.depth == 8 ? 1 : 2);
    EXPECT_EQ(f[7], c.depth == 8 ? 24 : 0);
    EXPECT_EQ(f[12] | f[13] << 8, c.width);
    EXPECT_EQ(f[14] | f[15] << 8, c.height);
    EXPECT_EQ(f[16], c.depth);
    EXPECT_EQ(f[17], 0);
    if (c.depth == 8) {
      // Fewer entries than colours are accepted here; the loop below limits how far a colour may
      // move.
      EXPECT_LE(colours, 6u);
    }

    Image back;
    ASSERT_TRUE(ReadTargaPicture(back, false, path.c_str()));
    EXPECT_STREQ(back.name, path.c_str());
    const std::vector<Bgr> original = PixelsOf(picture);
    if (c.depth == 8) {
      // The file's own colours by its indices, rows bottom up; one colour
      // per original colour.
      std::vector<Bgr> expected(pixels);
      // Remembers which entry an original colour was given, keyed by its three bytes packed into
      // one number.
      std::map<std::uint32_t, Bgr> seen;
      for (int r = 0; r < c.height; ++r)
        for (int x = 0; x < c.width; ++x) {
          // Row r of the file is the r-th from the bottom, so its pixel belongs in row height - 1
          // - r of the expected picture.
          const std::size_t index = f[18 + 3 * colours + static_cast<std::size_t>(r * c.width + x)];
          ASSERT_LT(index, colours);
          const Bgr entry{f[18 + 3 * index], f[19 + 3 * index], f[20 + 3 * index]};
          const std::size_t at = static_cast<std::size_t>((c.height - 1 - r) * c.width + x);
          expected[at] = entry;
          const Bgr& o = original[at];
          const std::uint32_t key = o.b | o.g << 8 | o.r << 16;
          // Two pixels of the same original colour must end up with the same entry.
          if (seen.count(key)) {
            EXPECT_EQ(seen[key], entry);
          }
          seen[key] = entry;
          // The palette may shift a colour a little: the three differences together must not pass
          // 24.
          EXPECT_LE(std::abs(o.b - entry.b) + std::abs(o.g - entry.g) + std::abs(o.r - entry.r), 24);
        }
      // The expected pixels were taken from the file's bytes by this test, so a mistake made alike
      // by writer and reader would still show.
      EXPECT_EQ(PixelsOf(back), expected) << c.width << "x" << c.height;
    } else {
      EXPECT_EQ(PixelsOf(back), c.depth == 16 ? Expected16(original) : original) << c.width << "x" << c.height;
    }
  }
}

TEST(TargaPicture, SixteenBitPixelsAreFiveFiveFiveLowByteFirst) {
  TempFolder folder;
  const std::vector<Bgr> colours = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}, {7, 8, 9}, {200, 100, 50}};
  // A single row, so the order of rows plays no part and pixel i sits at byte 18 + 2 * i.
  const Image picture = MakePicture(static_cast<int>(colours.size()), 1, [&](int x, int) { return colours[static_cast<std::size_t>(x)]; });
  const std::string path = folder.File("p.tga");
  ASSERT_TRUE(WritePicture(picture, path.c_str(), 16, kFormatTarga, false, 85));
  const std::vector<std::uint8_t> f = ReadFileBytes(path);
  ASSERT_EQ(f.size(), 18 + 2 * colours.size());
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const Bgr& c = colours[i];
    const unsigned v = f[18 + 2 * i] | f[19 + 2 * i] << 8;
    // Spelled with division and multiplication instead of the writer's shifts. For {7, 8, 9} red
    // and green give 1 and blue 0, so the value is 1024 + 32 = 1056.
    EXPECT_EQ(v, (c.r / 8u) * 1024 + (c.g / 8u) * 32 + c.b / 8u) << i;
  }
  EXPECT_EQ(f[18] | f[19] << 8, 0x7c00);  // pure red
  Image back;
  ASSERT_TRUE(ReadTargaPicture(back, false, path.c_str()));
  EXPECT_EQ(PixelsOf(back)[0], (Bgr{0, 0, 255}));
}

TEST(TargaPicture, OtherDepthsAndPalettesAreRefused) {
  TempFolder folder;
  const Image picture = MakePicture(3, 3, Gradient);
  // 15 is refused for writing although the reader accepts it as a pixel size.
  for (int depth : {1, 4, 15, 32}) {
    RecordingUi ui;
    EXPECT_FALSE(WritePicture(picture, folder.File("p.tga").c_str(), depth, kFormatTarga, false, 85)) << depth;
    // A refused depth must fail quietly, without a message box.
    EXPECT_TRUE(ui.Boxes().empty());
  }
  // The failed attempts must not leave a file behind.
  EXPECT_TRUE(folder.Names().empty());

  // Calls the callback directly, because WritePicture offers no way to hand in a palette. The
  // count is refused before the picture's size is used, so width and height need no values.
  PictureWriter writer;
  ASSERT_TRUE(SelectPictureWriter(writer, kFormatTarga));
  writer.params.depth = 8;
  writer.palette.count = 257;
  EXPECT_FALSE(writer.slots.beginPicture());
}

TEST(TargaPicture, ReaderDecodesEachKindOfPixel) {
  // Two rows of two pixels, bottom up unless the descriptor says otherwise;
  // the expected pixels are top row first.
  const std::vector<std::uint8_t> map16 = {0x00, 0x7c, 0xe0, 0x03, 0x1f, 0x00, 0x21, 0x04};  // red, green, blue, (1, 1, 1)
  const std::vector<std::uint8_t> map24 = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // The 99s are the fourth bytes; one turning up in a picture would mean that the entries were
  // read with the wrong step.
  const std::vector<std::uint8_t> map32 = {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99};
  const std::vector<std::uint8_t> map8 = {10, 20, 30};
  struct Case {
    const char* name;
    TgaSpec spec;
    std::vector<Bgr> expected;
  };
  // Builds a 2 x 2 picture stored bottom up, so the first two indices are the lower row. With
  // indices 2, 0, 1, 2 the expected list starts with entries 1 and 2.
  auto mapped = [](int bits, int entries, std::vector<std::uint8_t> map, std::vector<std::uint8_t> indices) {
    TgaSpec s;
    s.mapType = 1;
    s.type = 1;
    s.mapLength = entries;
    s.mapBits = bits;
    s.map = std::move(map);
    s.width = 2;
    s.height = 2;
    s.bits = 8;
    s.pixels = std::move(indices);
    return s;
  };
  // Builds a 2 x 2 picture without a map; descriptor 0x20 stores the top row first, 0 the bottom
  // row.
  auto plain = [](int type, int bits, int descriptor, std::vector<std::uint8_t> pixels) {
    TgaSpec s;
    s.type = type;
    s.width = 2;
    s.height = 2;
    s.bits = bits;
    s.descriptor = descriptor;
    s.pixels = std::move(pixels);
    return s;
  };
  // Five ID bytes stand before the pixels; the result must equal that of the same pixels without
  // an ID.
  TgaSpec withId = plain(2, 24, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  withId.idLength = 5;
  // The nine map bytes must be stepped over, though true-colour pixels make no use of them.
  TgaSpec unusedMap = plain(2, 24, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  unusedMap.mapType = 1;
  unusedMap.mapLength = 3;
  unusedMap.mapBits = 24;
  unusedMap.map = map24;
  // In the 16-bit row the last pixel, bytes 0x45 0x31, is 0x3145: blue 5, green 10, red 12. In the
  // row with indices past the map, 3 is just beyond its three entries and 255 is the highest index
  // there is, which covers both ends of the unfilled palette.
  const Case cases[] = {
      {"24 bits bottom up", plain(2, 24, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
       {{7, 8, 9}, {10, 11, 12}, {1, 2, 3}, {4, 5, 6}}},
      {"24 bits top down", plain(2, 24, 0x20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
       {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}},
      {"32 bits, fourth byte dropped", plain(2, 32, 0x20, {1, 2, 3, 0xff, 4, 5, 6, 0, 7, 8, 9, 1, 10, 11, 12, 2}),
       {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}},
      {"16 bits", plain(2, 16, 0x20, {0x00, 0x7c, 0xe0, 0x03, 0x1f, 0x00, 0x45, 0x31}),
       {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {T(5), T(10), T(12)}}},
      {"pixel size 15 counts as 16", plain(2, 15, 0x20, {0x00, 0x7c, 0xe0, 0x03, 0x1f, 0x00, 0xff, 0x7f}),
       {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}}},
      {"grey", plain(3, 8, 0x20, {0, 77, 200, 255}), {{0, 0, 0}, {77, 77, 77}, {200, 200, 200}, {255, 255, 255}}},
      {"map of 24-bit entries", mapped(24, 3, map24, {2, 0, 1, 2}), {{4, 5, 6}, {7, 8, 9}, {7, 8, 9}, {1, 2, 3}}},
      {"map of 32-bit entries", mapped(32, 3, map32, {2, 0, 1, 2}), {{4, 5, 6}, {7, 8, 9}, {7, 8, 9}, {1, 2, 3}}},
      {"map of 16-bit entries", mapped(16, 4, map16, {3, 0, 1, 2}), {{0, 255, 0}, {255, 0, 0}, {T(1), T(1), T(1)}, {0, 0, 255}}},
      {"map of 15-bit entries", mapped(15, 4, map16, {3, 0, 1, 2}), {{0, 255, 0}, {255, 0, 0}, {T(1), T(1), T(1)}, {0, 0, 255}}},
      {"map of 8-bit entries reads grey", mapped(8, 3, map8, {2, 0, 1, 0}), {{20, 20, 20}, {10, 10, 10}, {30, 30, 30}, {10, 10, 10}}},
      {"index past the map reads black", mapped(24, 3, map24, {3, 255, 0, 1}), {{1, 2, 3}, {4, 5, 6}, {0, 0, 0}, {0, 0, 0}}},
      {"image ID skipped", withId, {{7, 8, 9}, {10, 11, 12}, {1, 2, 3}, {4, 5, 6}}},
      {"true colour with a map", unusedMap, {{7, 8, 9}, {10, 11, 12}, {1, 2, 3}, {4, 5, 6}}},
  };
  for (const Case& c : cases) {
    Image picture;
    ASSERT_TRUE(DecodeTarga(BuildTga(c.spec), picture)) << c.name;
    ASSERT_EQ(picture.width, 2);
    ASSERT_EQ(picture.height, 2);
    EXPECT_EQ(PixelsOf(picture), c.expected) << c.name;
  }
}

TEST(TargaPicture, RunLengthPacketsRunAcrossRows) {
  // Rows of three, top down: a run of four A across the end of the first
  // row, a literal B, a run of three D across the end of the second, a
  // literal E.
  const std::vector<std::uint8_t> data = {0x83, 1, 2, 3, 0x00, 4, 5, 6, 0x82, 10, 11, 12, 0x00, 13, 14, 15};
  const Bgr A{1, 2, 3}, B{4, 5, 6}, D{10, 11, 12}, E{13, 14, 15};
  TgaSpec s;
  s.type = 10;
  s.width = 3;
  s.height = 3;
  s.descriptor = 0x20;
  s.pixels = data;
  Image picture;
  ASSERT_TRUE(DecodeTarga(BuildTga(s), picture));
  EXPECT_EQ(PixelsOf(picture), (std::vector<Bgr>{A, A, A, A, B, D, D, D, E}));

  // The same packet kinds for mapped and grey pixels, bottom up.
  TgaSpec grey;
  grey.type = 11;
  grey.bits = 8;
  grey.width = 2;
  grey.height = 2;
  // Three 50s and a 60. The first two fill the lower row, so the upper row reads 50, 60 and comes
  // first in the expected list.
  grey.pixels = {0x82, 50, 0x00, 60};
  ASSERT_TRUE(DecodeTarga(BuildTga(grey), picture));
  EXPECT_EQ(PixelsOf(picture), (std::vector<Bgr>{{50, 50, 50}, {60, 60, 60}, {50, 50, 50}, {50, 50, 50}}));
  TgaSpec mapped = grey;
  mapped.type = 9;
  mapped.mapType = 1;
  mapped.mapLength = 2;
  mapped.mapBits = 24;
  mapped.map = {1, 1, 1, 2, 2, 2};
  // One packet of two bytes covers all four pixels. That is also the least the reader's size check
  // accepts here, so it tests that limit from the allowed side.
  mapped.pixels = {0x83, 1};
  ASSERT_TRUE(DecodeTarga(BuildTga(mapped), picture));
  EXPECT_EQ(PixelsOf(picture), (std::vector<Bgr>(4, Bgr{2, 2, 2})));
}

// Starts from a file that decodes and spoils it one way per case, so a refusal can be traced to
// that change.
TEST(TargaPicture, DamagedAndUnknownFilesAreRefused) {
  TgaSpec good;
  good.width = 2;
  good.height = 2;
  good.pixels.assign(12, 7);
  Image untouched;
  // Proves that the starting file is good; without this the cases below could fail for some other
  // reason.
  ASSERT_TRUE(DecodeTarga(BuildTga(good), untouched));

  struct Case {
    const char* name;
    TgaSpec spec;
    std::size_t cut = 0;  // bytes dropped from the end
  };
  // Hands the change a fresh copy, so that good itself stays intact for the next case.
  auto with = [&](auto change) {
    TgaSpec s = good;
    change(s);
    return s;
  };
  // The file made from good has 30 bytes: cutting 12 leaves the bare header, cutting 13 leaves 17
  // bytes, one short of it. The run-length case ending early has 5 bytes, more than the minimum of
  // 4, so it passes the header check and is refused only when its pixels run out. The packet
  // without its pixel has 1 byte and already fails the size check.
  const Case cases[] = {
      {"colour-map type 2", with([](TgaSpec& s) { s.mapType = 2; })},
      {"pixel size 0", with([](TgaSpec& s) { s.bits = 0; })},
      {"pixel size 40", with([](TgaSpec& s) { s.bits = 40; })},
      {"pixel size 12", with([](TgaSpec& s) { s.bits = 12; })},
      {"interlaced", with([](TgaSpec& s) { s.descriptor = 0x40; })},
      {"four-way interlaced", with([](TgaSpec& s) { s.descriptor = 0x80; })},
      {"type 0", with([](TgaSpec& s) { s.type = 0; })},
      {"type 4", with([](TgaSpec& s) { s.type = 4; })},
      {"type 32", with([](TgaSpec& s) { s.type = 32; })},
      {"true colour of 8 bits", with([](TgaSpec& s) { s.bits = 8; })},
      {"grey of 24 bits", with([](TgaSpec& s) { s.type = 3; })},
      {"mapped without a map", with([](TgaSpec& s) { s.type = 1; s.bits = 8; })},
      {"mapped of 16 bits", with([](TgaSpec& s) { s.type = 1; s.mapType = 1; s.mapLength = 1; s.mapBits = 24; s.map = {0, 0, 0}; s.bits = 16; })},
      {"map not starting at 0", with([](TgaSpec& s) { s.mapType = 1; s.mapFirst = 1; s.mapLength = 1; s.mapBits = 24; s.map = {0, 0, 0}; })},
      {"map of 257 entries", with([](TgaSpec& s) { s.mapType = 1; s.mapLength = 257; s.mapBits = 24; s.map.assign(3 * 257, 0); })},
      {"map entries of 20 bits", with([](TgaSpec& s) { s.mapType = 1; s.mapLength = 1; s.mapBits = 20; s.map = {0, 0, 0}; })},
      {"map type without entries", with([](TgaSpec& s) { s.mapType = 1; })},
      {"map shorter than its length", with([](TgaSpec& s) { s.mapType = 1; s.mapLength = 200; s.mapBits = 24; s.map = {0, 0, 0}; s.pixels.clear(); })},
      {"width 0", with([](TgaSpec& s) { s.width = 0; })},
      {"height 0", with([](TgaSpec& s) { s.height = 0; })},
      {"one pixel byte missing", good, 1},
      {"header only", good, 12},
      {"header cut", good, 13},
      {"run-length data ending early", with([](TgaSpec& s) { s.type = 10; s.pixels = {0x81, 1, 2, 3, 0x00}; })},
      {"run-length packet without its pixel", with([](TgaSpec& s) { s.type = 10; s.pixels = {0x83}; })},
      {"many pixels from a few bytes", with([](TgaSpec& s) { s.type = 10; s.width = 10000; s.height = 10000; s.pixels = {0xff, 1, 2, 3}; })},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> file = BuildTga(c.spec);
    file.resize(file.size() - c.cut);
    Image picture = untouched;
    EXPECT_FALSE(DecodeTarga(file, picture)) << c.name;
    // The picture started as a copy of the good one, so an unchanged block shows that the refused
    // decode did not assign its result.
    EXPECT_EQ(picture.block, untouched.block) << c.name;
  }
  Image picture;
  // A path that cannot be opened must give false as well.
  EXPECT_FALSE(ReadTargaPicture(picture, false, "/nonexistent/p.tga"));
}

TEST(TargaPicture, ReadingShowsItsProgress) {
  TgaSpec s;
  s.width = 2;
  s.height = 3;
  // 2 x 3 pixels of three bytes.
  s.pixels.assign(18, 1);
  TempFolder folder;
  ASSERT_TRUE(WriteFileBytes(folder.File("p.tga"), BuildTga(s)));
  RecordingUi ui;
  Image picture;
  ASSERT_TRUE(ReadTargaPicture(picture, true, folder.File("p.tga").c_str()));
  ASSERT_EQ(ui.Progresses().size(), 1u);
  EXPECT_EQ(ui.Progresses()[0]->caption, "Reading Targa picture");
  // The progress counts rows, so its maximum is the height, and the last value reported must reach
  // it.
  EXPECT_EQ(ui.Progresses()[0]->maximum, 3.0f);
  EXPECT_EQ(ui.Progresses()[0]->values.back(), 3.0f);
}

// ---- Outside tools ----------------------------------------------------

const std::string kTgaToPpm = "/usr/bin/tgatoppm";
const std::string kPpmToTga = "/usr/bin/ppmtotga";
const std::string kPamDepth = "/usr/bin/pamdepth";

// ImageMagick's decoding, the file's row order applied (without
// -auto-orient it hands the rows over in file order).
bool DecodeTargaWithImageMagick(const std::string& path, Ppm& out) {
  std::string ppm;
  // A failing exit status ends the comparison here, before any output is parsed.
  if (RunProgram({kConvert, path, "-auto-orient", "-depth", "8", "ppm:-"}, &ppm) != 0) return false;
  return ParsePpm(ppm, out);
}

// netpbm's decoding, brought to a maximum of 255.
bool DecodeWithNetpbm(const TempFolder& folder, const std::string& path, Ppm& out) {
  std::string ppm;
  if (RunProgram({kTgaToPpm, path}, &ppm) != 0) return false;
  // pamdepth is given a file name, so the first tool's output has to pass through the folder. The
  // name is reused, and each call replaces the last file.
  const std::string raw = folder.File("netpbm.ppm");
  if (!WriteFileBytes(raw, std::vector<std::uint8_t>(ppm.begin(), ppm.end()))) return false;
  if (RunProgram({kPamDepth, "255", raw}, &ppm) != 0) return false;
  return ParsePpm(ppm, out);
}

// Compares component by component and reports the first pixel that is off, then stops, so that one
// wrong row does not flood the log. The size is checked first because the loop indexes both lists
// by the length of got.
void ExpectWithin(const std::vector<Bgr>& got, const std::vector<Bgr>& want, int tolerance, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const bool close = std::abs(got[i].b - want[i].b) <= tolerance && std::abs(got[i].g - want[i].g) <= tolerance &&
                       std::abs(got[i].r - want[i].r) <= tolerance;
    if (!close) {
      ADD_FAILURE() << what << ": pixel " << i;
      return;
    }
  }
}

TEST(TargaPicture, OutsideToolsReadOurFiles) {
  ASSERT_TRUE(ToolPresent(kConvert));
  ASSERT_TRUE(ToolPresent(kTgaToPpm));
  ASSERT_TRUE(ToolPresent(kPamDepth));
  TempFolder folder;
  const Image picture = MakePicture(23, 11, Gradient);
  for (int depth : {24, 16, 8}) {
    const std::string path = folder.File("ours" + std::to_string(depth) + ".tga");
    ASSERT_TRUE(WritePicture(picture, path.c_str(), depth, kFormatTarga, false, 85));
    Image ours;
    ASSERT_TRUE(ReadTargaPicture(ours, false, path.c_str()));
    // The tools are compared with our own reading of the file and not with the original picture,
    // since 16 and 8 bits have already changed the colours by then.
    const std::vector<Bgr> pixels = PixelsOf(ours);
    Ppm im, pbm;
    ASSERT_TRUE(DecodeTargaWithImageMagick(path, im)) << depth;
    ASSERT_TRUE(DecodeWithNetpbm(folder, path, pbm)) << depth;
    // Expanding five bits to eight can be rounded differently by the tools, so 16-bit files may
    // differ by 1; the other depths must agree exactly.
    const int tolerance = depth == 16 ? 1 : 0;
    ExpectWithin(im.pixels, pixels, tolerance, "ImageMagick, " + std::to_string(depth));
    ExpectWithin(pbm.pixels, pixels, tolerance, "netpbm, " + std::to_string(depth));
  }
}

TEST(TargaPicture, WeReadTheOutsideToolsFiles) {
  ASSERT_TRUE(ToolPresent(kConvert));
  ASSERT_TRUE(ToolPresent(kPpmToTga));
  TempFolder folder;
  const int width = 150, height = 7;  // runs longer than a row and than a packet
  std::vector<Bgr> colour, grey, few;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // For the first five rows, the pixels from 61 to 149 share one colour, a run of 89; the rest
      // is the gradient, with few equal neighbours.
      colour.push_back(x > 60 && y < 5 ? Bgr{9, 99, 199} : Gradient(x, y));
      // A run of 140 equal greys is longer than the 128 pixels a packet can hold, so it needs more
      // than one.
      const auto g = static_cast<std::uint8_t>(x < 140 ? 128 : x * y);
      grey.push_back({g, g, g});
      // Red plus one other colour per row makes at most 8 colours, few enough for a colour map.
      few.push_back(x % 40 < 30 ? Bgr{0, 0, 255} : Bgr{static_cast<std::uint8_t>(y * 30), 200, 10});
    }
  struct Case {
    const char* name;
    const std::vector<Bgr>* pixels;
    std::vector<std::string> tool;  // the input path is appended
    int type, descriptor;           // what the tool should have written
  };
  // The last two columns are checked against the file the tool wrote. Should a tool choose another
  // type or row order, the test fails instead of passing without having tried the intended kind.
  const Case cases[] = {
      {"ImageMagick run-length top-left", &colour, {kConvert, "-compress", "RLE", "-orient", "TopLeft"}, 10, 0x20},
      {"ppmtotga -rgb", &colour, {kPpmToTga, "-rgb"}, 10, 0},
      {"ppmtotga -rgb -norle", &colour, {kPpmToTga, "-rgb", "-norle"}, 2, 0},
      {"ppmtotga -cmap", &few, {kPpmToTga, "-cmap"}, 9, 0},
      {"ppmtotga -cmap -norle", &few, {kPpmToTga, "-cmap", "-norle"}, 1, 0},
      {"ppmtotga -mono", &grey, {kPpmToTga, "-mono"}, 11, 0},
      {"ppmtotga -mono -norle", &grey, {kPpmToTga, "-mono", "-norle"}, 3, 0},
  };
  // (ImageMagick's own uncompressed files are left out: it stores their
  // rows top down under descriptor 0, which netpbm reads upside down too.)
  const std::string input = folder.File("in.ppm");
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFileBytes(input, EncodePpm(width, height, *c.pixels)));
    const std::string path = folder.File("theirs.tga");
    std::vector<std::string> argv = c.tool;
    std::string out;
    // The two families are called differently: ImageMagick takes the input before its options and
    // writes the file itself, while ppmtotga takes the input last and its output is collected and
    // saved here.
    if (argv[0] == kConvert) {
      argv.insert(argv.begin() + 1, input);
      argv.push_back(path);
      ASSERT_EQ(RunProgram(argv), 0) << c.name;
    } else {
      argv.push_back(input);
      ASSERT_EQ(RunProgram(argv, &out), 0) << c.name;
      ASSERT_TRUE(WriteFileBytes(path, std::vector<std::uint8_t>(out.begin(), out.end())));
    }
    const std::vector<std::uint8_t> file = ReadFileBytes(path);
    ASSERT_GE(file.size(), 18u) << c.name;
    EXPECT_EQ(file[2], c.type) << c.name;
    // Looks at the row-order bit alone and leaves the other descriptor bits open.
    EXPECT_EQ(file[17] & 0x20, c.descriptor) << c.name;
    Image picture;
    ASSERT_TRUE(ReadTargaPicture(picture, false, path.c_str())) << c.name;
    // These conversions lose nothing, so the pixels must match exactly, without a tolerance.
    EXPECT_EQ(PixelsOf(picture), *c.pixels) << c.name;
  }
}

}  // namespace

namespace {

// The fuzz target's seeds, as netpbm decodes them.
TEST(TargaPicture, SeedsDecodeAsNetpbmDecodesThem) {
  ASSERT_TRUE(ToolPresent(kTgaToPpm));
  TempFolder folder;
  int seeds = 0;
  // The folder is listed in no fixed order, so nothing here depends on which seed comes first.
  for (const auto& entry : std::filesystem::directory_iterator(SourcePath("fuzz/corpus/targa_reader"))) {
    const std::string path = entry.path().string();
    Image ours;
    ASSERT_TRUE(ReadTargaPicture(ours, false, path.c_str())) << path;
    Ppm theirs;
    ASSERT_TRUE(DecodeWithNetpbm(folder, path, theirs)) << path;
    // Five-bit components (the seeds named 16) within 1 of netpbm's rounding.
    ExpectWithin(PixelsOf(ours), theirs.pixels, path.find("16") != std::string::npos ? 1 : 0, path);
    ++seeds;
  }
  // Without a minimum, an empty seed folder would let the test pass with nothing compared.
  EXPECT_GE(seeds, 6);
}

}  // namespace
