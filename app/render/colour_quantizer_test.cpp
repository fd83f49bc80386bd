/*
 * Checks the palette choice, the inverse colour map and both ways of mapping a row, against worked
 * numbers or against the helpers of the reference header. Palette tests run Init, StartPass(true),
 * CountRow and EndPass, since the palette is filled only when the histogram pass ends. Mapping
 * tests fill a palette themselves and go straight to StartPass(false). Pixels travel as blue,
 * green, red triples and are flattened to bytes just before a call. Random input comes from fixed
 * seeds, so a failing case comes back on the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "app/render/colour_quantizer.h"
#include "app/test_support/quantizer_reference.h"

namespace {

using Colour = QuantizerColour;

// Levels must already lie in 0 to 255, as the cast would wrap others. An empty list gives an empty
// vector, whose data() may be null.
std::vector<std::uint8_t> RowOf(const std::vector<Colour>& colours) {
  std::vector<std::uint8_t> row;
  for (const Colour& c : colours)
    for (int k = 0; k < 3; ++k) row.push_back(static_cast<std::uint8_t>(c[k]));
  return row;
}

// The palette median cut gives for these pixels, counted as one row.
PicturePalette PaletteFor(const std::vector<Colour>& pixels) {
  PicturePalette palette;
  // CountRow takes no length and relies on the width given here, so the width has to equal the
  // number of pixels.
  ColourQuantizer q(palette, static_cast<int>(pixels.size()), 0);
  // An ASSERT macro returns without a value and so does not compile in a function that returns a
  // palette; EXPECT records the failure and goes on.
  EXPECT_TRUE(q.Init());
  q.StartPass(true);
  const std::vector<std::uint8_t> row = RowOf(pixels);
  q.CountRow(row.data());
  q.EndPass();
  return palette;
}

PicturePalette RandomPalette(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> level(0, 255);
  PicturePalette p;
  p.count = count;
  // The source j / 2 is below j, so it is already filled. Entry 4 copies entry 2, and entry 8
  // copies entry 4, which makes 2, 4 and 8 equal.
  for (int j = 0; j < count; ++j) {
    // Every fourth colour repeats an earlier one: ties must go to the first.
    const int from = j >= 4 && j % 4 == 0 ? j / 2 : -1;
    p.blue[j] = static_cast<std::uint8_t>(from >= 0 ? p.blue[from] : level(random));
    p.green[j] = static_cast<std::uint8_t>(from >= 0 ? p.green[from] : level(random));
    p.red[j] = static_cast<std::uint8_t>(from >= 0 ? p.red[from] : level(random));
  }
  return p;
}

TEST(ColourQuantizer, ErrorLimitKeepsSmallErrorsAndHalvesThenCapsLargeOnes) {
  // Half the excess is cut towards zero: 30 gives 16 + 14 / 2 = 23, and 47 gives 16 + 31 / 2 = 31.
  // At 48 the sum is 32, where the cap starts. Negative errors mirror this, so -19 gives -(16 + 3
  // / 2) = -17.
  const std::pair<int, int> cases[] = {{0, 0},     {1, 1},     {15, 15},   {16, 16},  {17, 16},   {18, 17},
                                       {30, 23},   {47, 31},   {48, 32},   {100, 32}, {255, 32},  {-1, -1},
                                       {-15, -15}, {-16, -16}, {-19, -17}, {-47, -31}, {-48, -32}, {-255, -32}};
  for (auto [e, limited] : cases) EXPECT_EQ(DitherErrorLimit(e), limited) << e;
  // The limit may not fall as the error grows, which also covers the values the table leaves out.
  // The loop ends at 254 because it looks at e + 1.
  for (int e = -255; e < 255; ++e) EXPECT_LE(DitherErrorLimit(e), DitherErrorLimit(e + 1)) << e;
}

// Cells are 8 levels wide in blue and red and 4 in green, so the centre is 8 * i + 4 or 4 * i + 2.
// Blue 9 falls in cell 1 and gives 12; green 130 falls in cell 32 and gives 130; red 77 falls in
// cell 9 and gives 76.
TEST(ColourQuantizer, OneColourBecomesTheCentreOfItsCell) {
  const std::pair<Colour, Colour> cases[] = {
      {{255, 255, 255}, {252, 254, 252}},
      {{0, 0, 0}, {4, 2, 4}},
      {{9, 130, 77}, {12, 130, 76}},
  };
  for (const auto& [colour, centre] : cases) {
    const PicturePalette p = PaletteFor(std::vector<Colour>(17, colour));
    ASSERT_EQ(p.count, 1);
    EXPECT_EQ((Colour{p.blue[0], p.green[0], p.red[0]}), centre);
  }
}

TEST(ColourQuantizer, ColoursInDistinctCellsGiveExactlyTheirCentres) {
  for (int count : {1, 2, 3, 17, 100, 255, 256}) {
    std::mt19937 random(static_cast<unsigned>(count));
    std::set<std::tuple<int, int, int>> cells;
    // The set drops a repeated cell, so the loop runs until there are count different ones, not
    // for a fixed number of draws.
    while (static_cast<int>(cells.size()) < count)
      cells.insert({static_cast<int>(random() % 32), static_cast<int>(random() % 64), static_cast<int>(random() % 32)});
    std::vector<Colour> pixels;
    std::set<Colour> centres;
    // n moves the colour about inside its cell and sets how often it occurs, 1 to 5 times. With n
    // = 10 and i0 = 3, blue is 24 + 2 = 26, still cell 3, and the pixel is added once. Neither may
    // shift the chosen colour.
    int n = 0;
    for (auto [i0, i1, i2] : cells) {
      centres.insert(CellCentre(i0, i1, i2));
      // Any colour of the cell, as often as we like.
      const Colour c = {8 * i0 + n % 8, 4 * i1 + n % 4, 8 * i2 + (7 - n % 8)};
      for (int k = 0; k <= n % 5; ++k) pixels.push_back(c);
      ++n;
    }
    const PicturePalette p = PaletteFor(pixels);
    ASSERT_EQ(p.count, count);
    std::set<Colour> chosen;
    // Comparing sets leaves the palette's order free. As the count already matched, equal sets
    // also mean that no centre was chosen twice.
    for (int j = 0; j < p.count; ++j) chosen.insert({p.blue[j], p.green[j], p.red[j]});
    EXPECT_EQ(chosen, centres) << count;
  }
}

TEST(ColourQuantizer, ManySeparateColoursFillThePalette) {
  std::vector<Colour> pixels;
  // The steps of 28 and 80 are wider than a cell, so the 300 colours occupy 300 cells, more than
  // the palette can hold, and some must share an entry.
  for (int i = 0; i < 300; ++i) pixels.push_back({(i % 10) * 28, (i / 10 % 10) * 28, (i / 100) * 80});
  const PicturePalette p = PaletteFor(pixels);
  EXPECT_EQ(p.count, 256);
  // Each colour is a mean of cell centres of the picture, so within its range.
  for (int j = 0; j < p.count; ++j) EXPECT_LE(p.red[j], 3 * 80 + 4);
}

// The mapping pass after the palette's choice starts from empty cells, as
// a cleared histogram: pictures of few and of many colours, and an empty one.
TEST(ColourQuantizer, ChoosingThePaletteLeavesEveryCellEmpty) {
  for (int colours : {0, 1, 5, 300, 5000}) {
    std::mt19937 random(static_cast<unsigned>(colours) + 11u);
    std::vector<Colour> pixels;
    for (int k = 0; k < colours; ++k)
      pixels.push_back({static_cast<int>(random() % 256), static_cast<int>(random() % 256), static_cast<int>(random() % 256)});
    PicturePalette palette;
    ColourQuantizer q(palette, static_cast<int>(pixels.size()), 0);
    ASSERT_TRUE(q.Init());
    q.StartPass(true);
    const std::vector<std::uint8_t> row = RowOf(pixels);
    // With no pixels data() may be null, so the row is left out and EndPass has to cope with a
    // histogram that counted nothing.
    if (!pixels.empty()) q.CountRow(row.data());
    q.EndPass();
    int left = 0;
    for (int i0 = 0; i0 < ColourQuantizer::kCells0; ++i0)
      for (int i1 = 0; i1 < ColourQuantizer::kCells1; ++i1)
        for (int i2 = 0; i2 < ColourQuantizer::kCells2; ++i2) left += q.Cell(i0, i1, i2) != 0;
    EXPECT_EQ(left, 0) << colours;
  }
}

TEST(ColourQuantizer, ACountStopsAt65535) {
  PicturePalette palette;
  const int width = 70000;
  ColourQuantizer q(palette, width, 0);
  ASSERT_TRUE(q.Init());
  q.StartPass(true);
  std::vector<Colour> pixels(width, Colour{10, 20, 30});
  // Leaves 69999 pixels of the other colour, more than 16 bits hold; a count that wrapped would
  // show 4463.
  pixels[0] = {200, 200, 200};
  const std::vector<std::uint8_t> row = RowOf(pixels);
  q.CountRow(row.data());
  EXPECT_EQ(q.Cell(10 >> 3, 20 >> 2, 30 >> 3), 65535);
  // The second row starts from a full cell, which must stay at 65535. The lone pixel's cell going
  // to 2 shows that this row was counted too.
  q.CountRow(row.data());
  EXPECT_EQ(q.Cell(10 >> 3, 20 >> 2, 30 >> 3), 65535);
  EXPECT_EQ(q.Cell(200 >> 3, 200 >> 2, 200 >> 3), 2);
}

TEST(ColourQuantizer, TheInverseMapIsTheNearestColourOfEveryCellCentre) {
  for (int count : {1, 2, 7, 64, 256}) {
    PicturePalette p = RandomPalette(count, 1000u + static_cast<unsigned>(count));
    ColourQuantizer q(p, 1, 0);
    ASSERT_TRUE(q.Init());
    // The palette must be filled before any colour is mapped, because cells keep the answers found
    // from it for the rest of the pass.
    q.StartPass(false);
    int mismatches = 0;
    for (int i0 = 0; i0 < 32; ++i0)
      for (int i1 = 0; i1 < 64; ++i1)
        for (int i2 = 0; i2 < 32; ++i2) {
          const Colour c = CellCentre(i0, i1, i2);
          // The first colour asked of a block makes its 128 cells known, and the other 127 are
          // then read back, so this checks both the filling and the stored index + 1.
          if (q.MapColour(c[0], c[1], c[2]) != NearestPaletteColour(p, c)) ++mismatches;
        }
    EXPECT_EQ(mismatches, 0) << count;
  }
}

TEST(ColourQuantizer, PlainMappingGivesOneIndexPerCell) {
  PicturePalette p = RandomPalette(40, 7);
  const int width = 1000;
  ColourQuantizer q(p, width, 0);
  ASSERT_TRUE(q.Init());
  q.StartPass(false);
  std::mt19937 random(3);
  // These ranges span only 8 x 8 x 6 = 384 cells, so 1000 pixels must meet some cells again.
  std::vector<Colour> pixels;
  for (int x = 0; x < width; ++x)
    pixels.push_back({static_cast<int>(random() % 64), static_cast<int>(random() % 32), static_cast<int>(random() % 48)});
  const std::vector<std::uint8_t> row = RowOf(pixels);
  std::vector<std::uint8_t> out(width);
  q.QuantizeRow(row.data(), out.data());
  for (int x = 0; x < width; ++x) {
    const Colour& c = pixels[static_cast<std::size_t>(x)];
    // The expected index is the nearest to the cell's centre, not to the pixel: (9, 5, 14) is
    // looked up as (12, 6, 12).
    EXPECT_EQ(out[static_cast<std::size_t>(x)], NearestPaletteColour(p, CellCentre(c[0] >> 3, c[1] >> 2, c[2] >> 3))) << x;
  }
}

// The narrow widths put the row's ends next to each other, where errors spread beyond the picture.
TEST(ColourQuantizer, DitheringMatchesPlainFloydSteinberg) {
  for (int width : {1, 2, 3, 5, 37, 1000}) {
    PicturePalette p = RandomPalette(24, 50u + static_cast<unsigned>(width));
    ColourQuantizer q(p, width, 1);
    ASSERT_TRUE(q.Init());
    q.StartPass(false);
    std::mt19937 random(static_cast<unsigned>(width));
    std::vector<std::vector<Colour>> rows(6);
    for (auto& row : rows)
      for (int x = 0; x < width; ++x)
        row.push_back({static_cast<int>(random() % 256), static_cast<int>(random() % 256), static_cast<int>(random() % 256)});
    const auto expected = ReferenceDither(rows, p);
    // Rows go through one quantizer in order after a single StartPass, since each depends on the
    // errors and the direction left by the row before.
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::vector<std::uint8_t> row = RowOf(rows[r]);
      std::vector<std::uint8_t> out(static_cast<std::size_t>(width));
      q.QuantizeRow(row.data(), out.data());
      EXPECT_EQ(std::vector<int>(out.begin(), out.end()), expected[r]) << width << " row " << r;
    }
  }
}

// The largest errors: pixels at one end of the range and a palette at the
// other (or at both, alternating), so every sum reaches 16 x 255.
TEST(ColourQuantizer, DitheringAtTheLargestErrorsMatchesPlainFloydSteinberg) {
  struct Case {
    const char* what;
    std::vector<Colour> palette;
    int pixel0, pixel1;  // the levels of even and odd pixels
  };
  const Case cases[] = {
      {"black under white", {{255, 255, 255}}, 0, 0},
      {"white over black", {{0, 0, 0}}, 255, 255},
      {"alternating under the middle", {{128, 128, 128}}, 0, 255},
      {"alternating between the ends", {{0, 0, 0}, {255, 255, 255}}, 255, 0},
  };
  for (const Case& c : cases)
    for (int width : {1, 2, 7, 64}) {
      PicturePalette p;
      p.count = static_cast<int>(c.palette.size());
      for (int j = 0; j < p.count; ++j) {
        p.blue[j] = static_cast<std::uint8_t>(c.palette[static_cast<std::size_t>(j)][0]);
        p.green[j] = static_cast<std::uint8_t>(c.palette[static_cast<std::size_t>(j)][1]);
        p.red[j] = static_cast<std::uint8_t>(c.palette[static_cast<std::size_t>(j)][2]);
      }
      ColourQuantizer q(p, width, 1);
      ASSERT_TRUE(q.Init());
      q.StartPass(false);
      std::vector<std::vector<Colour>> rows(8);
      for (std::size_t r = 0; r < rows.size(); ++r)
        for (int x = 0; x < width; ++x) {
          // Adding r makes a checkerboard: row 0 starts with pixel0, row 1 with pixel1.
          const int level = (x + static_cast<int>(r)) % 2 ? c.pixel1 : c.pixel0;
          rows[r].push_back({level, level, level});
        }
      const auto expected = ReferenceDither(rows, p);
      for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::uint8_t> row = RowOf(rows[r]);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(width));
        q.QuantizeRow(row.data(), out.data());
        EXPECT_EQ(std::vector<int>(out.begin(), out.end()), expected[r]) << c.what << " width " << width << " row " << r;
      }
    }
}

TEST(ColourQuantizer, AFlatGreyBetweenTwoGreysDithersIntoBothAndKeepsItsMean) {
  PicturePalette p;
  p.count = 2;
  p.blue[0] = p.green[0] = p.red[0] = 96;
  p.blue[1] = p.green[1] = p.red[1] = 160;
  const int width = 64, height = 64;
  for (std::uint8_t dither : {0, 1, 2}) {
    ColourQuantizer q(p, width, dither);
    ASSERT_TRUE(q.Init());
    q.StartPass(false);
    const std::vector<std::uint8_t> row = RowOf(std::vector<Colour>(width, Colour{120, 120, 120}));
    int ones = 0;
    for (int y = 0; y < height; ++y) {
      std::vector<std::uint8_t> out(width);
      q.QuantizeRow(row.data(), out.data());
      // Indices are 0 or 1, so their sum counts the pixels given grey 160.
      for (std::uint8_t i : out) ones += i;
    }
    // The mean holds when 96 + 64 * 0.375 = 120, that is 1536 ones in 4096 pixels, give or take
    // about 40. Undithered, 120 maps through its cell's centre (124, 122, 124), nearer to 96, so
    // no pixel gets index 1.
    if (dither == 1) {
      // 120 lies 3/8 of the way from 96 to 160.
      EXPECT_NEAR(ones / double(width * height), 0.375, 0.01);
    } else {
      // Only a flag of exactly 1 dithers.
      EXPECT_EQ(ones, 0) << int(dither);
    }
  }
}

}  // namespace
