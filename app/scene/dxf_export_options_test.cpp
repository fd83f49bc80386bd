/*
 * Checks the DXF size and polygon estimates against worked values and against printf over many
 * grids. It also covers damaged steps and a locale that writes decimals with a comma.
 */
#include "app/scene/dxf_export_options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/test_support/comma_locale.h"

namespace {

// The first row by hand: 3.91 / 128 / 128 x 65536 is 15.64, shown as 15.6, and 2 x 65536 gives
// 131072 polygons.
TEST(DxfExportOptions, EstimatesFollowTheStep) {
  struct Case {
    unsigned width, height;
    int step;
    const char* size;
    std::uint64_t polygons;
  } cases[] = {
      {256, 256, 1, "15.6 Mo", 131072}, {256, 256, 2, "3.9 Mo", 32768}, {256, 256, 4, "1.0 Mo", 8192},
      {5, 5, 4, "0.0 Mo", 2},  // (25 / 4) / 4 = 1 block
      {5, 5, 1, "0.0 Mo", 50},
      {65535, 65535, 1, "1024951.8 Mo", 8589672450ull},  // past 32 bits
      {256, 256, 0, "15.6 Mo", 131072},  // damaged steps count as 1
      {256, 256, -4, "15.6 Mo", 131072}, {256, 256, 3, "15.6 Mo", 131072},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DxfSizeText(c.width, c.height, c.step), c.size) << c.width << " " << c.step;
    EXPECT_EQ(DxfPolygonCount(c.width, c.height, c.step), c.polygons) << c.width << " " << c.step;
  }
}

TEST(DxfExportOptions, SizeMatchesPrintfOverManyGrids) {
  // The C library's "%.1f" in the C locale is the reference rounding.
  for (unsigned w = 1; w < 700; w += 13)
    for (unsigned h = 1; h < 700; h += 29)
      for (int step : {1, 2, 4}) {
        char expected[64];
        // The factors stand in the same order as in DxfSizeEstimate, so both sides round the same
        // double and a difference can come from the text alone.
        std::snprintf(expected, sizeof expected, "%.1f Mo", 3.91 / step / step * (1.0 / 128) * (1.0 / 128) * w * h);
        ASSERT_EQ(DxfSizeText(w, h, step), expected) << w << "x" << h << " " << step;
        ASSERT_EQ(DxfPolygonCount(w, h, step), 2ull * ((w * h) / step / step));
      }
}

TEST(DxfExportOptions, SizeTextKeepsThePointUnderACommaLocale) {
  CommaLocale locale;
  ASSERT_TRUE(locale.Ok()) << "setup.sh generates de_DE.UTF-8";
  EXPECT_EQ(DxfSizeText(256, 256, 2), "3.9 Mo");
}

TEST(DxfExportOptions, UsableStep) {
  for (int s : {1, 2, 4}) EXPECT_EQ(UsableDxfStep(s), s);
  // 8 and 16 are refused although they are powers of two.
  for (int s : {0, -1, -4, 3, 8, 16, 2147483647}) EXPECT_EQ(UsableDxfStep(s), 1) << s;
}

}  // namespace
