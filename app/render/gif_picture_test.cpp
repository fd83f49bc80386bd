/*
 * Tests the GIF writer and reader against a second decoder written here and against ImageMagick,
 * PIL, giftext and gifbuild. Writer tests turn computed pictures into files in a temporary folder
 * and take the bytes apart with DecodeIndependently, which shares no code with GifReader. Reader
 * tests feed it our own files, files made by the tools, and small ones built byte by byte with
 * Pack and Gif. The tests that run outside programs assert that these are present, so a machine
 * without them fails instead of skipping.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "app/render/gif_picture.h"
#include "app/render/picture_size_limit.h"
#include "app/render/picture_writer.h"
#include "app/scene/data_stream.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/quantizer_reference.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_files.h"

namespace {

const std::string kGifText = "/usr/bin/giftext";
const std::string kGifBuild = "/usr/bin/gifbuild";

// A GIF as a straightforward decoder of the format sees it: the global table,
// the first image's size and its indices, and how many strings the table had
// gained each time a clear code came after the first.
struct Decoded {
  // tableEntries stays 0 when the file has no global table; flags is the header's packed byte 10.
  int screenWidth = 0, screenHeight = 0, tableEntries = 0, flags = 0, codeSize = 0;
  std::vector<Bgr> table;
  int width = 0, height = 0;
  // Indices in the file's order, top row first, as many as the codes yield: the decoder does not
  // compare them with width times height.
  std::vector<int> indices;
  std::vector<int> stringsAtClear;
  // Set when ';' stands right after the zero count that ends the image data.
  bool trailer = false;
};

// Joins the sub-blocks, then reads codes bit by bit and keeps each string spelled out in full,
// where GifReader follows prefix chains. It is enough for the files our writer makes: local tables
// and interlacing are ignored. False means no GIF signature, no complete image header, a code not
// yet defined, or data that runs out before the end code.
bool DecodeIndependently(const std::vector<std::uint8_t>& f, Decoded& d) {
  if (f.size() < 13 || std::string(f.begin(), f.begin() + 3) != "GIF") return false;
  d.screenWidth = f[6] | f[7] << 8;
  d.screenHeight = f[8] | f[9] << 8;
  d.flags = f[10];
  std::size_t at = 13;
  if (d.flags & 0x80) {
    // The low three bits give the size as a power of two: 0 means 2 entries, 7 means 256.
    d.tableEntries = 2 << (d.flags & 7);
    for (int i = 0; i < d.tableEntries; ++i, at += 3) d.table.push_back({f[at + 2], f[at + 1], f[at]});
  }
  while (at < f.size() && f[at] != ',') {
    if (f[at] == '!') {
      // Passes the '!' and the label. The loop below steps over the counted sub-blocks, and the
      // ++at after it passes the zero that ends them.
      at += 2;
      while (at < f.size() && f[at]) at += f[at] + 1u;
    }
    ++at;
  }
  // The comma, nine descriptor bytes and the code size make 11.
  if (at + 11 > f.size()) return false;
  d.width = f[at + 5] | f[at + 6] << 8;
  d.height = f[at + 7] | f[at + 8] << 8;
  d.codeSize = f[at + 10];
  at += 11;
  std::vector<std::uint8_t> data;
  // The sub-blocks are joined before decoding because one code may lie across two of them.
  while (at < f.size() && f[at]) {
    data.insert(data.end(), f.begin() + static_cast<long>(at) + 1, f.begin() + static_cast<long>(at) + 1 + f[at]);
    at += f[at] + 1u;
  }
  // at stands on the zero count here, so the trailer is the byte after it.
  d.trailer = at + 1 < f.size() && f[at + 1] == ';';
  const int clear = 1 << d.codeSize, end = clear + 1;
  std::vector<std::vector<int>> strings;
  auto reset = [&] {
    strings.clear();
    // Placeholders for the clear and end codes keep strings.size() equal to the next free code.
    for (int i = 0; i < clear + 2; ++i) strings.push_back({i});
  };
  reset();
  int width = d.codeSize + 1;
  std::size_t bit = 0;
  // -1 means no code since the last clear: the first code after it adds no string.
  int previous = -1;
  bool first = true;
  for (;;) {
    if (bit + static_cast<std::size_t>(width) > 8 * data.size()) return false;
    int code = 0;
    for (int i = 0; i < width; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
    if (code == clear) {
      // The first clear code only opens the data and is not recorded.
      if (!first) d.stringsAtClear.push_back(static_cast<int>(strings.size()) - (clear + 2));
      first = false;
      reset();
      width = d.codeSize + 1;
      previous = -1;
      continue;
    }
    if (code == end) break;
    std::vector<int> s;
    if (code < static_cast<int>(strings.size())) {
      s = strings[static_cast<std::size_t>(code)];
    } else if (code == static_cast<int>(strings.size()) && previous >= 0) {
      // The one code that may come before its definition stands for the previous string plus that
      // string's own first index. With code size 2, the codes 1, 6 mean index 1, then 1 1, as 6 is
      // the first free code.
      s = strings[static_cast<std::size_t>(previous)];
      s.push_back(s[0]);
    } else {
      return false;
    }
    // A full table stops growing, but its codes stay usable until the next clear.
    if (previous >= 0 && strings.size() < 4096) {
      std::vector<int> added = strings[static_cast<std::size_t>(previous)];
      added.push_back(s[0]);
      strings.push_back(added);
    }
    // With code size 2 the table starts at 6 entries and 3 bits. The first code adds nothing, the
    // second and third bring it to 8, so the fourth code is read with 4 bits.
    if (static_cast<int>(strings.size()) == 1 << width && width < 12) ++width;
    d.indices.insert(d.indices.end(), s.begin(), s.end());
    previous = code;
  }
  return true;
}

// Colours in separate quantizer cells, so that a picture of them gets
// exactly this many palette entries.
Bgr SeparateColour(int i) { return {static_cast<std::uint8_t>(8 * (i % 32)), static_cast<std::uint8_t>(4 * (i / 32)), 100}; }

// Writes picture as an 8-bit GIF and returns the file's bytes. The file stays in folder under
// name, so that a test can also give its path to a reader or a tool.
std::vector<std::uint8_t> WriteGif(const TempFolder& folder, const Image& picture, bool dither, const std::string& name = "p.gif") {
  const std::string path = folder.File(name);
  EXPECT_TRUE(WritePicture(picture, path.c_str(), 8, kFormatGif, dither, 85));
  return ReadFileBytes(path);
}

// A hash of the coordinates, not a generator with a state: the same x and y give the same colour,
// so a test can work out any pixel again when it compares.
Bgr Noise(int x, int y) {
  // The unsigned factors make the products wrap; signed ones would overflow.
  std::uint32_t v = static_cast<std::uint32_t>(x * 2654435761u ^ (y + 7) * 40503u);
  v ^= v >> 13;
  v *= 0x5bd1e995u;
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16)};
}

TEST(GifWriter, TheTableHasTheFewestBitsForThePalette) {
  TempFolder folder;
  struct Case {
    int colours, bits;
  };
  // Counts on and just past powers of two: 4 colours need 2 bits and 5 need 3, while a single
  // colour still gets a table of two.
  for (Case c : {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 2}, Case{5, 3}, Case{17, 5}, Case{200, 8}, Case{256, 8}}) {
    // The 256 pixels number the colours in turn, so even with 256 colours each occurs once.
    const Image picture = MakePicture(16, 16, [&](int x, int y) { return SeparateColour((x + 16 * y) % c.colours); });
    const std::vector<std::uint8_t> f = WriteGif(folder, picture, false);
    Decoded d;
    ASSERT_TRUE(DecodeIndependently(f, d)) << c.colours;
    EXPECT_EQ(std::string(f.begin(), f.begin() + 6), "GIF87a");
    // The top bit announces the global table, and bits - 1 stands in two fields. For 5 colours:
    // 0x80 + 0x20 + 2 = 0xa2.
    EXPECT_EQ(d.flags, 0x80 + ((c.bits - 1) << 4) + (c.bits - 1)) << c.colours;
    EXPECT_EQ(d.tableEntries, 1 << c.bits);
    // The code size never goes below 2, even for a table of two colours.
    EXPECT_EQ(d.codeSize, std::max(c.bits, 2));
    EXPECT_EQ(f[11], 0);  // background
    EXPECT_EQ(f[12], 0);  // aspect
    for (int i = c.colours; i < d.tableEntries; ++i) EXPECT_EQ(d.table[static_cast<std::size_t>(i)], Bgr{}) << c.colours;
    EXPECT_TRUE(d.trailer);
    EXPECT_EQ(f.back(), ';');
    // Every pixel is its colour's cell centre, through the table.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const Bgr s = SeparateColour((x + 16 * y) % c.colours);
        // Cells are 8 wide in blue and red and 4 in green, so the centre is the cell's low corner
        // plus 4 or 2. Red 100 lies in the cell that starts at 96, whose centre is 100 again.
        const Bgr centre{static_cast<std::uint8_t>(s.b + 4), static_cast<std::uint8_t>(s.g + 2), 100 + 4 - 100 % 8};
        EXPECT_EQ(d.table[static_cast<std::size_t>(d.indices[static_cast<std::size_t>(x + 16 * y)])], centre);
      }
  }
}

TEST(GifWriter, AFullTableIsClearedAndCodesStayWithinTwelveBits) {
  TempFolder folder;
  // Noise at 256 colours fills the string table many times over.
  for (int colours : {4, 16, 256}) {
    // Each of the three counts divides 256, so the remainder of a byte favours no colour.
    const Image picture = MakePicture(300, 200, [&](int x, int y) { return SeparateColour(static_cast<int>(Noise(x, y).g) % colours); });
    Decoded d;
    ASSERT_TRUE(DecodeIndependently(WriteGif(folder, picture, false), d)) << colours;
    const int k = 1 << d.codeSize;
    // With no clear recorded, the loop below would pass without checking anything.
    ASSERT_FALSE(d.stringsAtClear.empty()) << colours;
    // A clear sent before the table is full would give a smaller number. Code size 2 leaves 4096 -
    // 6 = 4090 strings, code size 8 leaves 4096 - 258 = 3838.
    for (int n : d.stringsAtClear) EXPECT_EQ(n, 4096 - (k + 2)) << colours;
    EXPECT_EQ(d.indices.size(), 300u * 200u);
  }
}

TEST(GifWriter, RowsAreMappedFromTheTopDown) {
  // Dithering carries errors from row to row: a GIF maps its rows in the
  // file's order, the top row first.
  TempFolder folder;
  for (int width : {1, 2, 3, 5, 37, 1000}) {
    // Width 37 gets 40 rows, 1480 pixels; width 1000 gets the minimum of 8 rows.
    const int height = std::max(8, 1500 / width);  // pixels enough for 256 colours
    const Image picture = MakePicture(width, height, Noise);
    Decoded d;
    ASSERT_TRUE(DecodeIndependently(WriteGif(folder, picture, true), d));
    // The loop below reads 256 entries, so a smaller table must stop the test here.
    ASSERT_EQ(d.tableEntries, 256) << width;
    // The palette is taken back from the file, so this test judges how pixels are mapped to
    // colours and not which colours were chosen.
    PicturePalette palette;
    palette.count = 256;
    for (int i = 0; i < 256; ++i) {
      palette.blue[i] = d.table[static_cast<std::size_t>(i)].b;
      palette.green[i] = d.table[static_cast<std::size_t>(i)].g;
      palette.red[i] = d.table[static_cast<std::size_t>(i)].r;
    }
    // Rows are listed in the file's order. Taken from the bottom up, other errors would be carried
    // into each row and the indices would not match.
    std::vector<std::vector<QuantizerColour>> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const Bgr c = Noise(x, y);
        rows[static_cast<std::size_t>(y)].push_back({c.b, c.g, c.r});
      }
    std::vector<int> expected;
    for (const auto& row : ReferenceDither(rows, palette)) expected.insert(expected.end(), row.begin(), row.end());
    EXPECT_EQ(d.indices, expected) << width;
  }
}

TEST(GifReader, ReadsOurFilesBackForEveryWidth) {
  TempFolder folder;
  // Rows of 1, 2, 3 and 1000 pixels have 3, 6, 9 and 3000 bytes, which covers every remainder of a
  // division by four, so a mistake in row padding would show.
  for (int width : {1, 2, 3, 5, 37, 1000}) {
    for (bool dither : {false, true}) {
      const int height = width == 1000 ? 3 : 7;
      const Image picture = MakePicture(width, height, Noise);
      const std::vector<std::uint8_t> f = WriteGif(folder, picture, dither);
      Decoded d;
      ASSERT_TRUE(DecodeIndependently(f, d));
      Image back;
      ASSERT_TRUE(ReadGifPicture(back, false, folder.File("p.gif").c_str()));
      ASSERT_EQ(back.width, width);
      ASSERT_EQ(back.height, height);
      std::vector<Bgr> expected;
      // Quantizing changes the colours, so the expected pixels come from the file through the
      // other decoder and not from the source picture.
      for (int i : d.indices) expected.push_back(d.table[static_cast<std::size_t>(i)]);
      EXPECT_EQ(PixelsOf(back), expected) << width << " " << dither;
    }
  }
}

TEST(GifOutsideTools, DecodeOurFilesToOurPixelsAndPalette) {
  ASSERT_TRUE(ToolPresent(kConvert));
  ASSERT_TRUE(ToolPresent(kPython));
  ASSERT_TRUE(ToolPresent(kGifText));
  TempFolder folder;
  for (int width : {1, 2, 3, 5, 37, 1000}) {
    const int height = width == 1000 ? 2 : 5;
    // The casts wrap, so the blue ramp starts over in wide pictures: x = 29 gives 261, stored as
    // 5.
    const Image picture = MakePicture(width, height, [](int x, int y) { return Bgr{static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y * 40), 77}; });
    const std::vector<std::uint8_t> f = WriteGif(folder, picture, true);
    const std::string path = folder.File("p.gif");
    Image ours;
    ASSERT_TRUE(ReadGifPicture(ours, false, path.c_str()));
    Ppm im, pil;
    ASSERT_TRUE(DecodeWithImageMagick(path, im)) << width;
    ASSERT_TRUE(DecodeWithPil(path, pil)) << width;
    EXPECT_EQ(im.pixels, PixelsOf(ours)) << width;
    EXPECT_EQ(pil.pixels, PixelsOf(ours)) << width;

    Decoded d;
    ASSERT_TRUE(DecodeIndependently(f, d));
    std::string palette;
    // PIL prints the picture's mode and then its palette as one flat list of red, green and blue
    // numbers. Mode P shows that it took the file as indexed colour.
    ASSERT_EQ(RunProgram({kPython, "-c",
                          "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                          "print(im.mode, ' '.join('%d' % v for v in im.getpalette()))",
                          path},
                         &palette),
              0);
    std::string expected = "P";
    for (const Bgr& c : d.table) expected += " " + std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
    // Only the start is compared, as PIL may list more entries than the file's table has.
    EXPECT_EQ(palette.substr(0, expected.size()), expected) << width;

    std::string text;
    ASSERT_EQ(RunProgram({kGifText, "-c", path}, &text), 0);
    const std::string w = std::to_string(width), h = std::to_string(height);
    // These are giftext's own sentences, spacing included, so a tool with other wording fails the
    // test even when the file is good.
    EXPECT_NE(text.find("Screen Size - Width = " + w + ", Height = " + h + "."), std::string::npos) << text;
    EXPECT_NE(text.find("Image Size - Left = 0, Top = 0, Width = " + w + ", Height = " + h + "."), std::string::npos);
    EXPECT_NE(text.find("Image is Non Interlaced"), std::string::npos);
    EXPECT_NE(text.find("No Image Color Map"), std::string::npos);
    EXPECT_NE(text.find("GIF file terminated normally."), std::string::npos);
    // The table, entry by entry: "  3: 0ah 14h 1eh".
    std::istringstream words(text);
    // The last four words read. An entry is recognised when they are an index with a colon and
    // three hex bytes, wherever the line breaks fall.
    std::vector<std::string> w4;
    int listed = 0;
    auto hex = [](const std::string& t) {
      return t.size() == 3 && t[2] == 'h' && std::isxdigit(static_cast<unsigned char>(t[0])) &&
             std::isxdigit(static_cast<unsigned char>(t[1]));
    };
    for (std::string word; words >> word;) {
      w4.push_back(word);
      if (w4.size() > 4) w4.erase(w4.begin());
      if (w4.size() < 4 || w4[0].size() < 2 || w4[0].back() != ':' || !hex(w4[1]) || !hex(w4[2]) || !hex(w4[3])) continue;
      const std::string number = w4[0].substr(0, w4[0].size() - 1);
      // Other words may end in a colon too, and std::stoul throws on text that does not start with
      // a number.
      if (number.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::size_t i = std::stoul(number);
      ASSERT_LT(i, d.table.size());
      // std::stoi stops at the 'h', so "0ah" reads as 10.
      EXPECT_EQ(std::stoi(w4[1], nullptr, 16), d.table[i].r);
      EXPECT_EQ(std::stoi(w4[2], nullptr, 16), d.table[i].g);
      EXPECT_EQ(std::stoi(w4[3], nullptr, 16), d.table[i].b);
      ++listed;
    }
    // If giftext laid out its list differently, no entry would match and the checks above would
    // pass unused; the count prevents that.
    EXPECT_EQ(listed, d.tableEntries);
  }
}

TEST(GifOutsideTools, OurReaderDecodesTheToolsFiles) {
  ASSERT_TRUE(ToolPresent(kConvert));
  ASSERT_TRUE(ToolPresent(kGifBuild));
  TempFolder folder;
  const std::string source = folder.File("source.ppm");
  std::vector<Bgr> pixels;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 13; ++x) pixels.push_back(Noise(x, y));
  ASSERT_TRUE(WriteFileBytes(source, EncodePpm(13, 9, pixels)));
  struct Case {
    const char* name;
    // ImageMagick applies settings such as -delay to the image it reads next, and operations such
    // as -colors to the one already read.
    std::vector<std::string> settings, options;  // before and after the source
    std::vector<std::vector<std::uint8_t>> mustHold;  // bytes that show the kind is there
  };
  const Case cases[] = {
      {"gif87.gif", {}, {"-colors", "50"}, {{'G', 'I', 'F', '8', '7', 'a'}}},
      // A graphic control and a comment extension before the image.
      {"gif89.gif", {"-delay", "10", "-comment", "a comment"}, {"-colors", "7"}, {{'G', 'I', 'F', '8', '9', 'a'}, {'!', 0xf9}, {'!', 0xfe}}},
      {"two.gif", {}, {"-colors", "2"}, {}},
      {"many.gif", {}, {}, {}},
  };
  for (const Case& c : cases) {
    const std::string path = folder.File(c.name);
    std::vector<std::string> argv = {kConvert};
    argv.insert(argv.end(), c.settings.begin(), c.settings.end());
    argv.push_back(source);
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    // The prefix asks ImageMagick for the older GIF version; otherwise the file name's extension
    // picks the format.
    argv.push_back(std::string(c.name) == "gif87.gif" ? "GIF87:" + path : path);
    ASSERT_EQ(RunProgram(argv), 0) << c.name;
    const std::vector<std::uint8_t> f = ReadFileBytes(path);
    // Shows that the tool really wrote the signature or extension, without which the case would
    // not test what it is there for.
    for (const auto& bytes : c.mustHold) EXPECT_NE(std::search(f.begin(), f.end(), bytes.begin(), bytes.end()), f.end()) << c.name;
    Image ours;
    ASSERT_TRUE(ReadGifPicture(ours, false, path.c_str())) << c.name;
    Ppm im;
    ASSERT_TRUE(DecodeWithImageMagick(path, im));
    // The tool reduces the noise to a palette, so its own decoding is the standard here and not
    // the source pixels.
    EXPECT_EQ(PixelsOf(ours), im.pixels) << c.name;
  }

  // A screen larger than its image, a comment before it, and a local table
  // that replaces the global one.
  const std::string text =
      "screen width 10\nscreen height 8\nscreen colors 4\nscreen background 0\npixel aspect byte 0\n\n"
      "screen map\n\trgb 010 020 030 is 0\n\trgb 200 100 050 is 1\n\trgb 000 255 000 is 2\n\trgb 255 255 255 is 3\nend\n\n"
      "comment\nMade by a test\nend\n\n"
      "image # 1\nimage left 2\nimage top 1\nimage map\n"
      "\trgb 255 000 000 is 0\n\trgb 000 000 255 is 1\n\trgb 007 008 009 is 2\n\trgb 100 110 120 is 3\nend\n"
      "image bits 5 by 3\n01230\n32101\n00112\n";
  const std::string script = folder.File("local.txt");
  ASSERT_TRUE(WriteFileBytes(script, std::vector<std::uint8_t>(text.begin(), text.end())));
  std::string gif;
  // The GIF arrives on standard output and is kept in a std::string, which can hold its zero
  // bytes.
  ASSERT_EQ(RunProgram({kGifBuild, script}, &gif), 0);
  const std::string path = folder.File("local.gif");
  ASSERT_TRUE(WriteFileBytes(path, std::vector<std::uint8_t>(gif.begin(), gif.end())));
  Image ours;
  ASSERT_TRUE(ReadGifPicture(ours, false, path.c_str()));
  // The size is the image's 5 x 3 and not the screen's 10 x 8.
  ASSERT_EQ(ours.width, 5);
  ASSERT_EQ(ours.height, 3);
  // The script's image map with blue first: its entry 1, red 0, green 0, blue 255, is {255, 0, 0}
  // here. The screen map has other colours, so using it would show.
  const Bgr local[] = {{0, 0, 255}, {255, 0, 0}, {9, 8, 7}, {120, 110, 100}};
  const char* rows[] = {"01230", "32101", "00112"};
  std::vector<Bgr> expected;
  for (const char* row : rows)
    for (const char* p = row; *p; ++p) expected.push_back(local[*p - '0']);
  EXPECT_EQ(PixelsOf(ours), expected);
  Ppm im;
  ASSERT_TRUE(DecodeWithImageMagick(path, im));
  EXPECT_EQ(im.pixels, expected);
}

// Codes packed least significant bit first, in sub-blocks.
std::vector<std::uint8_t> Pack(const std::vector<std::pair<int, int>>& codes) {
  // Each pair is a code and its width in bits; the caller must widen the codes itself. {4, 3}, {1,
  // 3}, {5, 3} make 4 + 8 + 320 = 332, or 0x14c, so the result is the count 2 and the bytes 0x4c,
  // 0x01.
  std::vector<std::uint8_t> bytes;
  std::uint32_t bits = 0;
  int count = 0;
  for (auto [code, width] : codes) {
    bits |= static_cast<std::uint32_t>(code) << count;
    count += width;
    while (count >= 8) {
      bytes.push_back(static_cast<std::uint8_t>(bits));
      bits >>= 8;
      count -= 8;
    }
  }
  // Leftover bits get a byte of their own, filled up with zeros.
  if (count) bytes.push_back(static_cast<std::uint8_t>(bits));
  std::vector<std::uint8_t> blocks;
  // The zero count that ends the data is not added here; Gif appends it.
  for (std::size_t at = 0; at < bytes.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, bytes.size() - at);
    blocks.push_back(static_cast<std::uint8_t>(n));
    blocks.insert(blocks.end(), bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n));
  }
  return blocks;
}

// A GIF of width x height with a two-colour table (black, white), code
// size codeSize, image flags, and these data blocks (then 0 and ";").
std::vector<std::uint8_t> Gif(int width, int height, int codeSize, std::uint8_t imageFlags, const std::vector<std::uint8_t>& data,
                              const char* signature = "GIF89a") {
  std::vector<std::uint8_t> f(signature, signature + 6);
  Append16(f, static_cast<std::uint32_t>(width));
  Append16(f, static_cast<std::uint32_t>(height));
  // A global table of two entries, background and aspect 0, then black, white and the image's
  // comma, which lands at byte 19.
  f.insert(f.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255, ','});
  // Left and top, two 16-bit zeros written as one value.
  Append32(f, 0);
  Append16(f, static_cast<std::uint32_t>(width));
  Append16(f, static_cast<std::uint32_t>(height));
  f.push_back(imageFlags);
  f.push_back(static_cast<std::uint8_t>(codeSize));
  f.insert(f.end(), data.begin(), data.end());
  f.push_back(0);
  f.push_back(';');
  return f;
}

// Goes through a real file and ReadGifPicture, so opening is covered as well. The picture belongs
// to the caller, who can then see whether a refusal left it alone.
bool DecodeBytes(const TempFolder& folder, const std::vector<std::uint8_t>& bytes, Image& result) {
  const std::string path = folder.File("bytes.gif");
  EXPECT_TRUE(WriteFileBytes(path, bytes));
  return ReadGifPicture(result, false, path.c_str());
}

TEST(GifReader, RefusesWhatItCannotReadWithoutTouchingTheResult) {
  TempFolder folder;
  // Clear, index 1 and end for code size 2: sound data, so that a case is refused for the reason
  // in its name.
  const std::vector<std::uint8_t> data = Pack({{4, 3}, {1, 3}, {5, 3}});
  std::vector<std::uint8_t> onlyTrailer = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'};
  std::vector<std::uint8_t> cut = Gif(4, 4, 2, 0, data);
  // 20 bytes are the header, the two-colour table and the comma, with nothing of the image
  // descriptor.
  cut.resize(20);
  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
      {"not GIF", Gif(2, 2, 2, 0, data, "GIX89a")},
      {"no image", onlyTrailer},
      {"0 wide", Gif(0, 2, 2, 0, data)},
      {"0 high", Gif(2, 0, 2, 0, data)},
      {"code size 1", Gif(2, 2, 1, 0, data)},
      {"code size 12", Gif(2, 2, 12, 0, data)},
      {"interlaced", Gif(2, 2, 2, 0x40, data)},
      {"cut in the header", cut},
      {"beyond the size limit", Gif(65535, 65535, 2, 0, data)},
      {"empty", {}},
  };
  for (const auto& [name, bytes] : cases) {
    // A refusal must be silent as well, with no box and no message. That includes the 65535 x
    // 65535 case, which passes ReadHeader and is turned down by AllocatePicture.
    RecordingUi ui;
    LibraryMessages messages;
    Image result;
    // A decoded picture is named after its path, so the old name shows that nothing was assigned.
    result.SetName("kept");
    EXPECT_FALSE(DecodeBytes(folder, bytes, result)) << name;
    EXPECT_STREQ(result.name, "kept") << name;
    EXPECT_TRUE(ui.Boxes().empty()) << name;
    EXPECT_TRUE(messages.Texts().empty()) << name;
  }
  Image result;
  EXPECT_FALSE(ReadGifPicture(result, false, folder.File("missing.gif").c_str()));
  // Any version after "GIF" is read.
  ASSERT_TRUE(DecodeBytes(folder, Gif(3, 1, 2, 0, Pack({{4, 3}, {1, 3}, {1, 3}, {0, 3}, {5, 3}}), "GIF00z"), result));
  EXPECT_EQ(PixelsOf(result), (std::vector<Bgr>{{255, 255, 255}, {255, 255, 255}, {0, 0, 0}}));
}

TEST(GifReader, DamagedDataEndsInColourZero) {
  TempFolder folder;
  // Code size 3: clear 8, end 9, four-bit codes. 13 is beyond the table;
  // then 11 and 13 come to point at each other, and 13 never ends.
  const std::vector<std::uint8_t> cyclic = Pack({{8, 4}, {1, 4}, {13, 4}, {1, 4}, {11, 4}, {1, 4}, {13, 4}, {1, 4}, {1, 4}});
  const std::vector<std::uint8_t> f = Gif(16, 1, 3, 0, cyclic);
  Image picture;
  ASSERT_TRUE(DecodeBytes(folder, f, picture));
  const Bgr w{255, 255, 255}, k{0, 0, 0};
  // 1 gives a white pixel. 13 is past the next code, 10, so it repeats the old string as 1 1. The
  // next 1 gives the fourth white and makes entry 11 with prefix 13. Code 11 then runs through the
  // still empty entry 13 to index 0: black, black, white. The following 1 gives white and makes
  // entry 13 with prefix 11. Now code 13 circles between the two until the stack is full, and
  // black fills the rest.
  EXPECT_EQ(PixelsOf(picture), (std::vector<Bgr>{w, w, w, w, k, k, w, w, k, k, k, k, k, k, k, k}));

  // Data cut short: what came is kept, the rest is colour 0, no end code needed.
  std::vector<std::pair<int, int>> codes = {{4, 3}};
  // With the clear code these are 21 bits, only three data bytes for 64 pixels.
  for (int i = 0; i < 6; ++i) codes.push_back({1, 3});
  std::vector<std::uint8_t> truncated = Gif(8, 8, 2, 0, Pack(codes));
  truncated.resize(truncated.size() - 2);  // no block end, no trailer
  ASSERT_TRUE(DecodeBytes(folder, truncated, picture));
  const std::vector<Bgr> pixels = PixelsOf(picture);
  // The reader widens to 4 bits after the third index while these codes keep 3, so the pixels in
  // between are not predicted here.
  EXPECT_EQ(pixels[0], w);
  EXPECT_EQ(pixels.back(), k);

  // Noise after a good header always ends, every pixel from the table.
  for (unsigned seed = 0; seed < 40; ++seed) {
    // A fixed seed for each round makes a failure repeatable from the number it prints.
    std::mt19937 random(seed);
    std::vector<std::uint8_t> noise(1 + random() % 700);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    // The 40 seeds go four times through the code sizes 2 to 11, all that the reader accepts.
    const int codeSize = 2 + static_cast<int>(seed % 10);
    // The noise goes in without Pack, so the sub-block counts are random too.
    ASSERT_TRUE(DecodeBytes(folder, Gif(40, 30, codeSize, 0, noise), picture)) << seed;
    // Indices past the two colours must come out black, from the zeroed rest of the palette or
    // from ReadRow's branch for 256 and above.
    for (const Bgr& p : PixelsOf(picture)) ASSERT_TRUE(p == w || p == k) << seed;
  }
}

TEST(GifReader, LeavesTheStreamJustAfterTheTrailer) {
  TempFolder folder;
  const Image picture = MakePicture(9, 4, Noise);
  std::vector<std::uint8_t> f = WriteGif(folder, picture, true);
  // Another image and an extension after the first, then bytes of the file around it.
  f.pop_back();
  const std::vector<std::uint8_t> second = Gif(2, 1, 2, 0x80, Pack({{4, 3}, {1, 3}, {5, 3}}));
  // 13 + 6 passes the header and the two-colour table, so the copy starts at the comma; the - 1
  // leaves off the ';'.
  f.insert(f.end(), second.begin() + 13 + 6, second.end() - 1);
  // The first three ';' lie inside a counted sub-block, so a reader that merely looked for the
  // next ';' would stop too early.
  f.insert(f.end(), {'!', 0xfe, 3, ';', ';', ';', 0, ';', 'X', 'Y', 'Z'});
  const std::string path = folder.File("inside.bin");
  ASSERT_TRUE(WriteFileBytes(path, f));
  const int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  TDataStream in;
  in.AttachFile(fd);
  Image back;
  ASSERT_TRUE(DecodeGifPicture(in, back, false, "preview"));
  EXPECT_EQ(back.width, 9);
  char rest[4] = {};
  // Four bytes are asked for and three must come, which shows that the stream stands right after
  // the ';'. The fourth byte of rest stays 0 and ends the string compared below.
  EXPECT_EQ(in.Read(rest, 4), 3);
  EXPECT_STREQ(rest, "XYZ");
  close(fd);
}

}  // namespace
