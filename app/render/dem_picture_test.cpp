/*
 * Checks the DEM reader end to end: text goes in, and the pixels or the refusal come out. A
 * DemSpec, filled by hand or by Square, becomes fixed-width text in BuildDem; Decode passes that
 * text to DecodeDemPicture, and Values turns the picture back into rows of numbers with the first
 * profile on top. In raw mode a pixel is the elevation less the file's minimum, so it can be
 * compared exactly. The minimum itself and a pixel without data both come out as 0, which matters
 * when reading the expected rows. The last two tests go through files on disk instead, by
 * ReadDemPicture and LoadPicture.
 */
#include "app/render/dem_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/render/byte_source.h"
#include "app/render/load_picture.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/image.h"
#include "app/test_support/test_paths.h"

namespace {

// A DEM as the test states it: corners in ground units, one profile per
// west-to-east column, each with the y of its first point and its
// elevations from south to north.
struct DemSpec {
  std::string name = "test dem";
  double resolutionX = 3, resolutionY = 3;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  // Kept apart from the profiles so that a test can make the header disagree with the data; 0 is a
  // count of its own and is written as such.
  int columns = -1;  // the header's number of profiles; -1: as many as given
  struct Profile {
    double firstY;
    std::vector<long long> elevations;
    std::optional<long long> count = std::nullopt;  // the record's m, when not the elevations' number
  };
  std::vector<Profile> profiles;
  bool records = true;  // 1024-byte records, else one line each
  char exponent = 'D';
};

// The format gives 21 characters for a two-digit exponent, padded to 24 with blanks, so 3.0 has
// its E at index 20, the 21st character. A minus sign uses up one of the blanks and leaves the E
// in place.
std::string Real24(double v, char exponent) {
  char text[64];
  std::snprintf(text, sizeof text, "%24.15E", v);
  std::string s(text);
  if (s.size() == 24 && s[20] == 'E') s[20] = exponent;
  return s;
}
// Six is a minimum width: a value from -99999 to 999999 fills exactly one field, while a longer
// one would shift every field after it. 999999 and -40000 still fit.
std::string Int6(long long v) {
  char text[32];
  std::snprintf(text, sizeof text, "%6lld", v);
  return text;
}
std::string Real12(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%12.6E", v);
  return text;
}

constexpr std::size_t kDemRecord = 1024;

// Pads from start up to a multiple of 1024. The outer remainder makes the padding 0 when the
// record is already full, where the inner difference alone would add 1024 blanks. A profile of
// 1201 points uses 144 + 7206 = 7350 bytes and gets 842 more, making 8 records.
void EndRecord(std::string& out, std::size_t start, bool records) {
  if (!records) {
    out += '\n';
    return;
  }
  const std::size_t used = out.size() - start;
  out.append((kDemRecord - used % kDemRecord) % kDemRecord, ' ');
}

// Writes the header fields in file order without separators, so each width counts. They add up to
// 859 bytes: 144 + 24 + 360 + 18 + 192 + 72 + 1 + 36 + 12. Tests that patch or cut the text rely
// on these offsets.
std::string BuildDem(const DemSpec& s) {
  std::string out;
  std::string name = s.name;
  name.resize(144, ' ');
  out += name;
  for (int code : {1, 2, 0, 0}) out += Int6(code);
  for (int i = 0; i < 15; ++i) out += Real24(0, s.exponent);
  for (int unit : {3, 2, 4}) out += Int6(unit);
  // x before y for each corner, going round from the south-west: north-west, north-east,
  // south-east. The north-east x is therefore the fifth value, which FieldFormsAndRecordLayouts
  // overwrites.
  const double corners[8] = {s.minX, s.minY, s.minX, s.maxY, s.maxX, s.maxY, s.maxX, s.minY};
  for (double c : corners) out += Real24(c, s.exponent);
  for (double v : {0.0, 0.0, 0.0}) out += Real24(v, s.exponent);
  out += "0";
  out += Real12(s.resolutionX) + Real12(s.resolutionY) + Real12(1);
  out += Int6(1) + Int6(s.columns >= 0 ? s.columns : static_cast<long long>(s.profiles.size()));
  EndRecord(out, 0, s.records);
  for (std::size_t i = 0; i < s.profiles.size(); ++i) {
    const DemSpec::Profile& p = s.profiles[i];
    const std::size_t start = out.size();
    // Only the written count changes; the elevations that follow stay as given, so the two can
    // contradict each other.
    const long long m = p.count ? *p.count : static_cast<long long>(p.elevations.size());
    // These 24 bytes and the five reals after them put the first elevation 144 bytes into the
    // record.
    out += Int6(1) + Int6(static_cast<long long>(i) + 1) + Int6(m) + Int6(1);
    out += Real24(s.minX + s.resolutionX * static_cast<double>(i), s.exponent) + Real24(p.firstY, s.exponent);
    for (int k = 0; k < 3; ++k) out += Real24(0, s.exponent);
    for (long long e : p.elevations) out += Int6(e);
    EndRecord(out, start, s.records);
  }
  return out;
}

bool Decode(const std::string& text, Image& picture, bool raw) {
  MemoryByteSource source(text.data(), text.size());
  return DecodeDemPicture(source, picture, false, "test.dem", raw);
}

// The stored 16-bit values of a raw picture, or the grey levels, row by
// row from the top (the first profile).
std::vector<std::vector<int>> Values(const Image& picture, bool raw) {
  std::vector<std::vector<int>> rows;
  ImagePixels pixels(picture);
  for (int s = 0; s < picture.height; ++s) {
    // ImagePixels counts rows from the bottom, so s = 0 takes the last one, which holds the first
    // profile.
    const std::uint8_t* p = pixels.Row(picture.height - 1 - s);
    std::vector<int> row;
    // Three bytes per pixel. Raw joins the low and high byte: 0xF4 and 0x01 give 500. Grey takes
    // the first byte alone.
    for (int x = 0; x < picture.width; ++x) row.push_back(raw ? p[3 * x] | p[3 * x + 1] << 8 : p[3 * x]);
    rows.push_back(row);
  }
  return rows;
}

// Profiles over a square at 3 arc seconds: n points each, from minY.
DemSpec Square(int n, double minX, double minY, const std::function<long long(int s, int k)>& elevation) {
  DemSpec s;
  s.minX = minX;
  // n points have n - 1 steps between them: 1201 points at 3 seconds span 3600.
  s.maxX = minX + 3.0 * (n - 1);
  s.minY = minY;
  s.maxY = minY + 3.0 * (n - 1);
  for (int i = 0; i < n; ++i) {
    DemSpec::Profile p{minY, {}};
    for (int k = 0; k < n; ++k) p.elevations.push_back(elevation(i, k));
    s.profiles.push_back(p);
  }
  return s;
}

TEST(DemPicture, AOneDegreeFileAtThreeSecondsIs1201Square) {
  // 1 degree = 3600 arc seconds: 1201 profiles of 1201 points, in the four
  // quarters of the globe (snapping is the same on either side of 0).
  const double origins[][2] = {{7200, 162000}, {-7200, 162000}, {7200, -165600}, {-10800, -3600}, {-1800, -1800}};
  for (const auto& o : origins) {
    // The 1 + keeps every elevation off 0, which would count as no data, and makes the minimum 1
    // at s = k = 0. The factors 7 and 3 differ, so swapped axes would show. The last origin runs
    // from -1800 to 1800 and crosses 0 both ways.
    const DemSpec spec = Square(1201, o[0], o[1], [](int s, int k) { return 1 + (s * 7 + k * 3) % 2000; });
    Image picture;
    ASSERT_TRUE(Decode(BuildDem(spec), picture, true)) << o[0] << " " << o[1];
    EXPECT_EQ(picture.width, 1201) << o[0] << " " << o[1];
    EXPECT_EQ(picture.height, 1201);
    const auto rows = Values(picture, true);
    // Raw: v - minimum (1), the first profile on top, south on the left.
    for (int s : {0, 1, 600, 1200})
      for (int k : {0, 1, 777, 1200}) EXPECT_EQ(rows[s][k], (s * 7 + k * 3) % 2000) << s << " " << k;
  }
}

TEST(DemPicture, GreyModeSpansTheElevations) {
  // Elevations 100..600 and profiles that leave pixels without data.
  DemSpec s;
  s.minX = 0;
  s.maxX = 6;
  s.minY = 0;
  s.maxY = 9;
  // Three profiles for x 0..6 and four points for y 0..9. The second starts at y 3, so pixel 0 has
  // no data; the third starts at y 6 and leaves two pixels empty.
  s.profiles = {{0, {100, 350, 600, 475}}, {3, {200, 300, 100}}, {6, {600, 101}}};
  Image grey, raw;
  ASSERT_TRUE(Decode(BuildDem(s), grey, false));
  ASSERT_TRUE(Decode(BuildDem(s), raw, true));
  ASSERT_EQ(grey.width, 4);
  ASSERT_EQ(grey.height, 3);
  // The factor is 0.5118 and the result is truncated: 350 gives 127.95, stored as 127, and 600
  // gives 255.9, stored as 255.
  const double f = 255.9 / 500;
  auto g = [f](int v) { return static_cast<int>((v - 100) * f); };
  // The second profile starts one step north, the third two.
  EXPECT_EQ(Values(grey, false), (std::vector<std::vector<int>>{{g(100), g(350), g(600), g(475)},
                                                                  {0, g(200), g(300), g(100)},
                                                                  {0, 0, g(600), g(101)}}));
  EXPECT_EQ(g(600), 255);
  EXPECT_EQ(g(100), 0);
  EXPECT_EQ(Values(raw, true), (std::vector<std::vector<int>>{{0, 250, 500, 375}, {0, 100, 200, 0}, {0, 0, 500, 1}}));
  // Grey pixels have three equal bytes; raw ones a zero third byte.
  ImagePixels gp(grey), rp(raw);
  for (int r = 0; r < 3; ++r)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(gp.Row(r)[3 * x], gp.Row(r)[3 * x + 2]);
      EXPECT_EQ(rp.Row(r)[3 * x + 2], 0);
    }
}

TEST(DemPicture, ElevationsAreSigned16BitsBeforeScaling) {
  // Read as raw with a minimum of its own: v - minimum shows the stored value.
  DemSpec s;
  s.maxX = 3;
  s.maxY = 6;
  // 40000 and -40000 lie outside 16 bits on either side, while the second profile holds the exact
  // limits, so clamped and genuine values can be compared. Raw then spans the full 0..65535.
  s.profiles = {{0, {-12, 40000, -40000}}, {0, {7, -32768, 32767}}};
  Image raw;
  ASSERT_TRUE(Decode(BuildDem(s), raw, true));
  // Clamped to -32768..32767, the minimum -32768.
  EXPECT_EQ(Values(raw, true), (std::vector<std::vector<int>>{{-12 + 32768, 65535, 0}, {7 + 32768, 0, 65535}}));
  // The minimum is now -12, so 5 becomes 17 and 1 becomes 13.
  s.profiles = {{0, {-12, 5, 20}}, {0, {1, 2, 3}}};
  ASSERT_TRUE(Decode(BuildDem(s), raw, true));
  EXPECT_EQ(Values(raw, true), (std::vector<std::vector<int>>{{0, 17, 32}, {13, 14, 15}}));
  // A flat file: everything 0 in grey mode, no division by zero.
  s.profiles = {{0, {9, 9, 9}}, {0, {9, 9, 9}}};
  Image grey;
  ASSERT_TRUE(Decode(BuildDem(s), grey, false));
  EXPECT_EQ(Values(grey, false), (std::vector<std::vector<int>>{{0, 0, 0}, {0, 0, 0}}));
}

TEST(DemPicture, ExtentsSnapDownToTheGrid) {
  struct Case {
    const char* name;
    double resolution, minX, maxX, minY, maxY;
    // Width comes from the y extent and height from the x extent, since a profile becomes a row: y
    // 600..612 gives 5 points, x 300..330 gives 11 profiles.
    int width, height;
  };
  // Worked for 298.5: adding 2 gives 300.5, which snaps to 300, so 300..330 holds 11 profiles;
  // snapped directly it would be 297 and 12. At 30 metres nothing is added, so 500009.9999999
  // reaches 500010 only through the forgiven rounding; otherwise it would fall to 499980 and give
  // 6 profiles instead of 5.
  const Case cases[] = {
      // At 3 seconds 2 is added to the minimum before snapping.
      {"exact, east and north", 3, 300, 330, 600, 612, 5, 11},
      {"exact, west and south", 3, -330, -300, -612, -600, 5, 11},
      {"across 0", 3, -15, 15, -6, 6, 5, 11},
      {"one degree west of Greenwich", 3, -7200, -3600, 0, 30, 11, 1201},
      {"one degree south of the equator", 3, 0, 30, -7200, -3600, 1201, 11},
      {"minimum just below its line", 3, 298.5, 330, 598.5, 612, 5, 11},
      {"minimum just above its line", 3, 300.9, 330, 600.9, 612, 5, 11},
      {"maximum off its line", 3, 300, 332.9, 600, 614.9, 5, 11},
      {"rounding noise", 3, -1800.0000000018, -1776.0000000114, -900.0000000018, -882.000000009, 7, 9},
      {"30 metres", 30, 500010, 500130, 4000020, 4005990, 200, 5},
      {"30 metres, noise", 30, 500009.9999999, 500130.0000001, 4000019.99999999, 4005990, 200, 5},
  };
  for (const Case& c : cases) {
    DemSpec s;
    s.resolutionX = s.resolutionY = c.resolution;
    s.minX = c.minX;
    s.maxX = c.maxX;
    s.minY = c.minY;
    s.maxY = c.maxY;
    // Above the limit of 10000 as well, so a reader that sized the picture by this count would
    // refuse the file.
    s.columns = 20000;  // the corners decide
    // One profile is enough, because the size is settled by the header; the rows without a profile
    // stay 0.
    s.profiles = {{c.minY, {5}}};
    Image picture;
    ASSERT_TRUE(Decode(BuildDem(s), picture, true)) << c.name;
    EXPECT_EQ(picture.width, c.width) << c.name;
    EXPECT_EQ(picture.height, c.height) << c.name;
  }
}

TEST(DemPicture, ProfilesFindTheirPlaceFromTheirFirstPoint) {
  DemSpec s;
  s.maxX = 9;
  s.minY = -30;
  s.maxY = -15;  // 6 points from -30
  s.profiles = {{-30, {1, 2}},   // starts at pixel 0
                {-24, {3, 4}},   // two steps north: pixel 2
                {-33, {5, 6, 7}},  // a step south of the row: its first is dropped
                {-18, {8, 9, 10, 11}}};  // runs past the row's end: the last two dropped
  Image raw;
  ASSERT_TRUE(Decode(BuildDem(s), raw, true));
  ASSERT_EQ(raw.width, 6);
  ASSERT_EQ(raw.height, 4);
  // The minimum is 1, so each stored elevation shows one less, and the 1 at the very first pixel
  // looks like missing data.
  EXPECT_EQ(Values(raw, true), (std::vector<std::vector<int>>{{0, 1, 0, 0, 0, 0},
                                                                {0, 0, 2, 3, 0, 0},
                                                                {5, 6, 0, 0, 0, 0},
                                                                {0, 0, 0, 0, 7, 8}}));
}

TEST(DemPicture, NumbersAreReadInTheCLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because a later setlocale call may overwrite the string the pointer refers to.
  const std::string saved = old ? old : "C";
  // Built before the locale changes: snprintf follows the locale too and would write decimal
  // commas.
  const std::string text = BuildDem(Square(3, -300, -600, [](int i, int k) { return 10 + 10 * i + k; }));
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the setup script generates de_DE.UTF-8";
  Image raw;
  const bool read = Decode(text, raw, true);
  // Restored before the result is asserted, since a failed ASSERT leaves the test and the German
  // locale would stay in force for the tests after it.
  std::setlocale(LC_ALL, saved.c_str());
  ASSERT_TRUE(read);
  EXPECT_EQ(raw.width, 3);
  EXPECT_EQ(Values(raw, true), (std::vector<std::vector<int>>{{0, 1, 2}, {10, 11, 12}, {20, 21, 22}}));
}

TEST(DemPicture, FieldFormsAndRecordLayouts) {
  const auto elevation = [](int i, int k) { return 100 + i * 3 + k; };
  const std::vector<std::vector<int>> expected = {{0, 1, 2, 3}, {3, 4, 5, 6}, {6, 7, 8, 9}, {9, 10, 11, 12}};
  struct Case {
    const char* name;
    bool records;
    char exponent;
  };
  for (const Case& c : {Case{"records, D", true, 'D'}, Case{"records, d", true, 'd'}, Case{"records, E", true, 'E'},
                        Case{"lines, D", false, 'D'}}) {
    DemSpec s = Square(4, 300, 600, elevation);
    s.records = c.records;
    s.exponent = c.exponent;
    Image raw;
    ASSERT_TRUE(Decode(BuildDem(s), raw, true)) << c.name;
    EXPECT_EQ(Values(raw, true), expected) << c.name;
  }
  // A 24-character field whose 21st character is a digit keeps it.
  DemSpec s = Square(4, 300, 600, elevation);
  std::string text = BuildDem(s);
  // The north-east corner's x as a plain number.
  const std::size_t at = 144 + 24 + 15 * 24 + 18 + 4 * 24;
  // Exactly 24 characters, so later fields do not move. Treating the 21st as an exponent letter
  // would read 309.00000000E001, that is 3090, and give 931 profiles instead of 4.
  text.replace(at, 24, "        309.000000000001");
  ASSERT_EQ(text[at + 20], '0');
  Image raw;
  ASSERT_TRUE(Decode(text, raw, true));
  EXPECT_EQ(raw.height, 4);
}

TEST(DemPicture, RefusedAndDamagedFiles) {
  const DemSpec good = Square(3, 300, 600, [](int i, int k) { return 1 + i + k; });
  Image untouched;
  ASSERT_TRUE(Decode(BuildDem(good), untouched, false));
  auto with = [&](auto change) {
    DemSpec s = good;
    change(s);
    return BuildDem(s);
  };
  std::string vista = BuildDem(good);
  // The length 15 is spelled out because the literal contains a zero byte that would otherwise end
  // the string; replacing as many bytes as are inserted keeps the other fields in place.
  vista.replace(0, 15, std::string("Vista DEM File\0", 15));
  struct Case {
    const char* name;
    std::string text;
  };
  const Case refused[] = {
      {"Vista DEM File", vista},
      {"x resolution 0", with([](DemSpec& s) { s.resolutionX = 0; })},
      {"y resolution 0", with([](DemSpec& s) { s.resolutionY = 0; })},
      {"resolution below 1", with([](DemSpec& s) { s.resolutionX = s.resolutionY = 0.5; })},
      {"negative resolution", with([](DemSpec& s) { s.resolutionX = -3; })},
      {"10001 profiles", with([](DemSpec& s) { s.maxX = s.minX + 3 * 10000; s.columns = 10001; })},
      {"10001 points", with([](DemSpec& s) { s.maxY = s.minY + 3 * 10000; })},
      {"no profiles", with([](DemSpec& s) { s.columns = 0; })},
      {"corners the wrong way", with([](DemSpec& s) { s.maxX = s.minX - 30; })},
      {"header cut", BuildDem(good).substr(0, 700)},
      {"empty", ""},
      {"not numbers", std::string(2048, 'x')},
  };
  for (const Case& c : refused) {
    // Starts as a copy of a decoded picture, so an equal block afterwards shows that the refused
    // read assigned nothing.
    Image picture = untouched;
    EXPECT_FALSE(Decode(c.text, picture, false)) << c.name;
    EXPECT_EQ(picture.block, untouched.block) << c.name;
  }
  // 10000 profiles are taken.
  {
    DemSpec s = good;
    // 9999 steps make 10000 profiles, the largest height accepted. Only three are in the file.
    s.maxX = s.minX + 3 * 9999;
    s.columns = 10000;
    Image picture;
    ASSERT_TRUE(Decode(BuildDem(s), picture, true));
    EXPECT_EQ(picture.height, 10000);
  }

  // Damaged profiles give what they hold and end the read, never loop.
  struct Damaged {
    const char* name;
    std::string text;
    std::vector<std::vector<int>> rows;
  };
  std::string cut = BuildDem(good);
  // The header and first profile take a record each, so the second profile starts at 2048 and its
  // elevations at 2192. Nine bytes hold one whole field and half of the next: the 2 survives as 1,
  // the rest of the row stays 0.
  cut.resize(2048 + 144 + 9);  // in the second profile's second elevation
  // Decoding still succeeds in each case, since only the header can refuse a file. An oversized m
  // in the last profile costs nothing, as its row is already filled, but in the first one it makes
  // the read run on into the next record and the later rows are lost. A negative m gives an empty
  // row.
  const Damaged damaged[] = {
      {"m beyond the data", with([](DemSpec& s) { s.profiles[2].count = 999999; }), {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}}},
      {"m past the buffer", with([](DemSpec& s) { s.profiles[0].count = 3000; }), {{0, 1, 2}, {0, 0, 0}, {0, 0, 0}}},
      {"negative m", with([](DemSpec& s) { s.profiles[2].count = -5; }), {{0, 1, 2}, {1, 2, 3}, {0, 0, 0}}},
      {"cut in a profile", cut, {{0, 1, 2}, {1, 0, 0}, {0, 0, 0}}},
      {"profiles missing", BuildDem(good).substr(0, 2048), {{0, 1, 2}, {0, 0, 0}, {0, 0, 0}}},
  };
  for (const Damaged& d : damaged) {
    Image raw;
    ASSERT_TRUE(Decode(d.text, raw, true)) << d.name;
    EXPECT_EQ(Values(raw, true), d.rows) << d.name;
  }
}

// The fixtures GDAL wrote from integer grids (fuzz/make_dem_seeds.sh).
TEST(DemPicture, GdalFilesReadToTheirGrids) {
  struct Case {
    const char* file;
    int columns, rows;
    std::function<int(int c, int r)> elevation;  // column west to east, row north to south
  };
  // Neither grid contains an elevation of 0, which would be stored as no data and break the
  // comparison with e - low.
  const Case cases[] = {
      {"geographic_3s_sw.dem", 9, 7, [](int c, int r) { return 37 * c - 23 * r + 11; }},
      {"utm_30m.dem", 5, 200, [](int c, int r) { return 1000 + 150 * c + (r * 17) % 400 - r; }},
  };
  for (const Case& c : cases) {
    const std::string path = SourcePath("fuzz/corpus/dem_reader/") + c.file;
    // Starting values beyond any 16-bit elevation, so the first cell replaces both.
    int low = 50000, high = -50000;
    for (int col = 0; col < c.columns; ++col)
      for (int row = 0; row < c.rows; ++row) {
        low = std::min(low, c.elevation(col, row));
        high = std::max(high, c.elevation(col, row));
      }
    Image raw, grey;
    ASSERT_TRUE(ReadDemPicture(raw, false, path.c_str(), true)) << c.file;
    ASSERT_TRUE(ReadDemPicture(grey, false, path.c_str(), false)) << c.file;
    ASSERT_EQ(raw.width, c.rows) << c.file;
    ASSERT_EQ(raw.height, c.columns) << c.file;
    const auto rawRows = Values(raw, true), greyRows = Values(grey, false);
    const double f = 255.9 / (high - low);
    for (int col = 0; col < c.columns; ++col)
      for (int k = 0; k < c.rows; ++k) {
        // The grid counts rows from the north, pixels from the south: with 7 rows, k = 0 is row 6.
        // For the first file that makes pixel (0, 0) -127, its minimum, hence 0.
        const int e = c.elevation(col, c.rows - 1 - k);  // points from the south
        ASSERT_EQ(rawRows[col][k], e - low) << c.file << " " << col << " " << k;
        ASSERT_EQ(greyRows[col][k], static_cast<int>((e - low) * f)) << c.file << " " << col << " " << k;
      }
  }
}

TEST(DemPicture, LoadPictureReadsDemRawOrGrey) {
  TempFolder folder;
  const std::string path = folder.File("Hills.DEM");
  const std::string text = BuildDem(Square(3, 300, 600, [](int i, int k) { return 50 + 25 * i + k; }));
  ASSERT_TRUE(WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end())));
  for (bool raw : {true, false}) {
    RecordingUi ui;
    // A new copy for each mode, so whatever the call does to its argument cannot reach the next
    // round.
    std::string given = path;
    Image picture;
    ASSERT_TRUE(LoadPicture(given, picture, kColourImage, true, raw, true));
    // The last point of the last profile is 50 + 50 + 2 = 102, the maximum: 52 above the minimum
    // in raw mode, 255 in grey.
    EXPECT_EQ(Values(picture, raw)[2][2], raw ? 52 : 255);
    ASSERT_EQ(ui.Progresses().size(), 1u);
    EXPECT_EQ(ui.Progresses()[0]->caption, "Reading DEM file");
    // The final progress value equals the number of profiles, 3.
    EXPECT_EQ(ui.Progresses()[0]->values.back(), 3.0f);
  }
}

}  // namespace
