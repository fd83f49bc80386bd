/*
 * Checks the base patterns from several sides: values worked by hand, the same formulas recomputed
 * in double, direct calls to the kernels, and stored results that must match exactly. Further
 * tests compare BasePattern with what the layer evaluator returns for a single layer, so the two
 * implementations cannot drift apart unnoticed. The tests share one fixture, which initialises the
 * noise before any of them runs. The last test only draws pictures for the eye and is skipped
 * unless an environment variable names an output folder.
 */
#include "engine/materials/noise_patterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/materials/fonction3d.h"
#include "engine/materials/layer_evaluation.h"
#include "engine/materials/noise_kernels.h"
#include "engine/materials/noise_tables.h"
#include "engine/test_support/debug_png.h"

namespace {

class NoisePatterns : public testing::Test {
 protected:
  // GoogleTest runs this once, before the first test of the suite, so the tests must treat
  // whatever InitNoise sets up as read-only.
  static void SetUpTestSuite() { ASSERT_TRUE(InitNoise()); }
};

struct HandCase {
  int code;
  float x, y, z;
  float expected;
  // Largest allowed absolute difference. 0 demands the exact value, which suits cases whose steps
  // round to an exact result.
  float tolerance;
};

// Values worked out by hand from each pattern's expression.
const HandCase kHandCases[] = {
    {2, 0.5f, 0.5f, 0.5f, 1, 0},
    {2, 1.5f, 0.5f, 0.5f, -1, 0},
    {2, 1, 1, 1, 1, 0},
    {2, 0, 0.5f, 0.5f, -1, 0},
    {3, 0, 0, 0, 1, 0},
    {3, 0.5f, 0, 0, -1, 1e-7f},
    {4, 0, 0, 0, -1, 0},
    {4, 0.5f, 0.5f, 0.5f, 0, 0},
    {4, 1, 1, 1, 1, 0},
    {5, 0, 0, 9, 0.3241029f, 1e-7f},
    {6, 0, 0, 0, -1, 0},
    // All three sines 1: s = 3 x 0.3334 = 1.0002, 2 s^2 - 1 = 1.0008.
    {6, 0.78539816f, 0.78539816f, 0.78539816f, 1.00080008f, 1e-6f},
    {7, 0, 0, 0, -1, 0},
    {7, 0.125f, 0, 0, 0, 0},
    {7, 0, 0.5f, 0, -1, 0},
    {8, 5, -3, 0, 0.1728349f, 1e-7f},
    {9, 0, 0, 0, -1, 0},
    {9, 1, 4, 4, 0, 1e-6f},
    {10, 0, 0, 0, -1, 0},
    // saw(0.5) = 2 x frac(0.249995) - 1 = -0.50001 on each axis.
    {11, 0.5f, 0.5f, 0.5f, -0.1250075f, 1e-6f},
    {12, 0, 0, 0, -1, 0},
    {12, 1, 1, 1, 1, 0},
    {15, 0, 0, 0, 0, 0},
    {15, 1e-4f, 0, 0, 1.36338023f, 1e-6f},
    {15, 1.11072073f, 0, 0, -0.63661977f, 1e-6f},  // r = sqrt(8) x 1.1107 = pi
    {17, 3, -4, 5, 1, 0},
    {19, 1, 0, 7, 0, 0},
    {19, 3, 0, 7, 0, 0},
    {19, 2, 0, 7, -1, 0},
    {19, -2, 0, 7, -1, 0},
    {19, 0, 1, 7, -1, 0},
    {20, 0, 1, -7, 0.8284271f, 1e-6f},
    {22, 0, 0, 0, -1, 0},
    {22, 1, 1, 1, 1, 0},
    {22, 1, -1, 1, -1, 0},
    {23, 2, 2, 2, 0.7288778f, 1e-7f},
    {23, 0, 0, 0, -0.7288778f, 1e-7f},
    {23, 1, 5, -3, 0, 0},
    {24, 0.5f, 0.5f, 0.5f, 1, 0},
    {24, 1, 0, 0, 1, 0},
    {24, 1.001f, 0, 0, -1, 0},
    {25, 0, 0, 0, 1, 0},
    {25, 0, 0.25f, 0, 0.5f, 0},
    {25, 0, 0, 1, -1, 0},
    {25, 3, 0, 1, -1, 0},
    {26, 0, 0, 0, 1, 0},
    {26, 0, 1, 0, -0.2642411f, 1e-7f},
    {41, 5, 0, 0, 1, 1e-6f},
    {41, -5, 0, 0, -1, 1e-6f},
    {41, 0, 5, 0, 0, 1e-6f},
    {41, 0, 0, 5, 0, 0},
    {41, 0, 0, 0, 0, 0},
    {0, 1, 2, 3, 0, 0},
    {45, 1, 2, 3, 0, 0},
    {-1, 1, 2, 3, 0, 0},
};

// The periods are passed as 1 and matter to the code 41 rows alone. A row can be retraced by hand:
// code 23 at (2, 2, 2) is 1.65 x tanh(1)^3 = 1.65 x 0.44174 = 0.72888, and at the origin all three
// factors turn negative, which flips the sign. The rows for codes 45 and -1 hold the rule that an
// unknown code gives 0.
TEST_F(NoisePatterns, HandWorkedValues) {
  for (const HandCase& c : kHandCases)
    EXPECT_NEAR(BasePattern(c.code, c.x, c.y, c.z, 1, 1), c.expected, c.tolerance)
        << "code " << c.code << " at " << c.x << " " << c.y << " " << c.z;
}

// Walks a grid of 41 x 41 points on both sides of the origin, with z tied to i - j so that it
// varies without a third loop. The expected values are computed in double, so the tolerances cover
// the float rounding inside the patterns.
TEST_F(NoisePatterns, ClosedFormsAgainstDoubleArithmetic) {
  for (int i = -20; i <= 20; ++i)
    for (int j = -20; j <= 20; ++j) {
      const float x = i * 0.173f, y = j * 0.219f, z = (i - j) * 0.057f;
      EXPECT_NEAR(BasePattern(3, x, y, z),
                  std::cos(2 * M_PI * x) * std::cos(2 * M_PI * y) * std::cos(2 * M_PI * z), 1e-5);
      EXPECT_NEAR(BasePattern(23, x, y, z), 1.65 * std::tanh(x - 1.0) * std::tanh(y - 1.0) * std::tanh(z - 1.0),
                  1e-5);
      const double d2 = double(x) * x + double(y) * y + double(z) * z;
      EXPECT_NEAR(BasePattern(26, x, y, z), 2 * std::exp(-d2) - 1, 1e-5);
      const double r = std::sqrt(d2);
      // Leaves out points within 1e-4 of the unit sphere, where float and double may fall on
      // different sides of r = 1.
      if (std::fabs(r - 1) > 1e-4) {
        EXPECT_NEAR(BasePattern(25, x, y, z), r >= 1 ? -1 : 1 - 2 * r, 1e-5);
      }
      // Granite is six equal terms at four times the point, not octaves.
      const double g = GradientNoise(4 * x, 4 * y, 4 * z);
      // With g = 0.2 this is -1 + 6 x 0.3 = 0.8; with g = 0 the sum would be 2 and is capped at 1.
      EXPECT_NEAR(BasePattern(14, x, y, z), std::fmin(-1 + 6 * std::fabs(0.5 - g), 1.0), 1e-5);
      // The three-octave gradient noise: weights 1, 0.5, 0.3 over their sum 1.8.
      const double v12 = (GradientNoise(x, y, z) + 0.5 * GradientNoise(2 * x, 2 * y, 2 * z) +
                          0.3 * GradientNoise(4 * x, 4 * y, 4 * z)) / 1.8;
      EXPECT_NEAR(BasePattern(21, x, y, z), v12, 1e-6);
      // Step: the sign of each axis, with 0.00001 still on the negative side.
      const auto s = [](float t) { return t > 0.00001f ? 1 : -1; };
      EXPECT_EQ(BasePattern(22, x, y, z), s(x) * s(y) * s(z));
      // The two waters: sums of sines and cosines, and of the wave shape
      // (a cosine rise and a cubic fall of period 2) moved by gradient noise.
      const double X = x, Y = y;
      const double calm = 0.12 * (0.4 * std::sin(2.5 * X - 600) + 0.42 * std::sin(2.55 * Y - 620) +
                                  1.61 * std::cos(0.62 * X - 200) + 2.7 * std::cos(0.37 * (X + Y) + 250) -
                                  0.46 * std::sin(X - 1.18 * Y - 450) + 0.39 * std::cos(5 / 6.0 * (1.6 * X - Y) + 315) -
                                  3.85 * std::sin(-0.26 * Y - 612) + 1.25 * std::cos(-0.8 * Y + 845));
      EXPECT_NEAR(BasePattern(5, x, y, z), calm, 1e-6);
      // The wave shape written again with floor, independent of PatternFraction. For a = 1.5, f is
      // 0.75 and the value is 16 x 0.25^3 - 1 = -0.75.
      const auto W = [](double a) {
        const double f = a / 2 - std::floor(a / 2);
        return f < 0.5 ? -std::cos(2 * M_PI * f) : -16 * std::pow(f - 1, 3) - 1;
      };
      const double n = GradientNoise(x, y, 0);
      const double troubled = 0.12 * (0.4 * W(2.5 * (X + n) - 600) + 1.61 * W(0.62 * X - 200) +
                                      2.7 * W(0.37 * (X + Y + n) + 250) - 0.46 * W(X - 1.18 * Y + n - 450) +
                                      0.39 * W(5 / 6.0 * (1.6 * X - Y - n) + 315) - 3.85 * W(-0.26 * (Y + n) - 612) +
                                      1.25 * W(-0.8 * Y + 845));
      // Near 600 neighbouring floats are about 6e-5 apart, so an argument can move by 3e-5 before
      // the wave's slope and weight scale it. The calm water keeps its arguments in double and so
      // meets 1e-6.
      EXPECT_NEAR(BasePattern(13, x, y, z), troubled, 2e-4);  // wave arguments are rounded to float
    }
}

// These codes must return the kernel's value unchanged, hence exact comparison. A code remapped to
// another kernel in the switch fails here wherever the two kernels differ.
TEST_F(NoisePatterns, KernelCodesCallTheirKernel) {
  using Kernel = float (*)(float, float, float);
  const std::pair<int, Kernel> kernels[] = {
      {1, GradientNoise},   {18, LinearValueNoise}, {27, VaryBlockNoise},  {28, DotsNoise},
      {29, FlatValueNoise}, {30, SquaresNoise},     {31, CubeletsNoise},   {32, LinesNoise},
      {33, FabricNoise},    {34, ChippedNoise},     {35, CrystalsNoise},   {36, ClumpsNoise},
      {37, CracksNoise},    {38, DroughtNoise},     {39, WaterCressNoise}, {40, PebbleNoise},
      {42, StonesNoise},    {43, SquareBlobsNoise}, {44, SquareStonesNoise}};
  for (int i = 0; i < 50; ++i) {
    const float x = i * 0.731f - 17, y = i * -0.377f + 3, z = i * 0.113f;
    for (const auto& [code, k] : kernels) EXPECT_EQ(BasePattern(code, x, y, z), k(x, y, z)) << code;
    // Code 41 stands outside the table because its kernel takes two more arguments. The periods
    // differ from each other, so that swapping them can show.
    EXPECT_EQ(BasePattern(41, x, y, z, 1.5f, 0.75f), RadialSineNoise(x, y, z, 1.5f, 0.75f));
  }
}

// Recomputes the value noise at half the point, as the pattern does, and expects 1 outside the
// narrow band. Inside it, 40 |n| - 1 stands for both signed branches: n = -0.01 and n = 0.01 both
// give -0.6.
TEST_F(NoisePatterns, SparseCracksFollowTheValueNoise) {
  for (int i = 0; i < 400; ++i) {
    const float x = i * 0.0917f - 10, y = i * 0.0311f, z = 1.3f;
    const float n = LinearValueNoise(0.5f * x, 0.5f * y, 0.5f * z);
    const float b = BasePattern(16, x, y, z);
    if (std::fabs(n) > 0.05f)
      EXPECT_EQ(b, 1);
    else
      EXPECT_NEAR(b, 40 * std::fabs(n) - 1, 1e-6);
  }
}

TEST_F(NoisePatterns, FractionIsBoundedForHugeCoordinates) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(PatternFraction(3e9f), 0);
  EXPECT_EQ(PatternFraction(-3e9f), 0);
  EXPECT_EQ(PatternFraction(inf), 0);
  EXPECT_FLOAT_EQ(PatternFraction(-0.25f), 0.75f);
  // Codes 9, 11 and 19 pass 2^31 here and give -1; code 9, for one, has t = 2.5e9. Codes 7 and 20
  // take a further root first, which brings their argument down to about 1.3e5 and 1.2e5, so they
  // stay below the limit and use the ordinary fraction.
  for (int code : {7, 9, 11, 19, 20}) {
    const float b = BasePattern(code, 5e9f, 5e9f, 5e9f);
    EXPECT_GE(b, -1) << code;
    EXPECT_LE(b, 1) << code;
  }
}

// Pinned bit for bit on x86-64 at three points (periods 1.5 and 0.75 for
// code 41): the precision of every step shows here.
struct Golden {
  int code;
  // One value for each point, in the order of the points array in GoldenValuesOfEveryCode.
  float v[3];
};
// Nine significant digits are enough to identify a float exactly. Code 9 is easy to retrace: x =
// 0.37 gives 2 x 0.185 - 1 = -0.63, and x = -3.7 gives t = -1.85, fraction 0.15 and -0.7. A
// deliberate change to a formula or to its rounding needs new values in its row.
const Golden kGolden[] = {
    {0, {0, 0, 0}},
    {1, {0.170585215f, -0.0952501744f, 0.13283807f}},
    {2, {1, 1, -1}},
    {3, {0.167224377f, 0.22644794f, 2.27169728e-18f}},
    {4, {-0.00904798973f, -0.0312000122f, 0}},
    {5, {0.236685619f, -0.0671500266f, -0.333967805f}},
    {6, {-0.809174895f, -0.997648418f, -0.805906713f}},
    {7, {-0.242889404f, 0.461785316f, 0.125375748f}},
    {8, {0.478532314f, 0.280398667f, 0.134899139f}},
    {9, {-0.629999995f, -0.700000048f, -0.75f}},
    {10, {0.7668854f, 0.0877022743f, -0.474420547f}},
    {11, {-0.0621862933f, -0.342665017f, 0.281251699f}},
    {12, {-0.0295319464f, -0.0865138993f, -0.37499997f}},
    {13, {-0.353600651f, 0.566766262f, 0.375556946f}},
    {14, {1, 0.645895839f, 1}},
    {15, {-0.389344245f, -0.807479143f, -0.646664262f}},
    {16, {1, 1, 1}},
    {17, {1, 1, 1}},
    {18, {0.493540168f, 0.0648210123f, -0.00667391904f}},
    {19, {-0.545773089f, 0.650216103f, -0.2866745f}},
    {20, {-0.629499435f, 0.38354826f, 0.0692882538f}},
    {21, {0.1090618f, -0.094120048f, 0.0198512934f}},
    {22, {-1, -1, -1}},
    {23, {0.818369508f, -0.587413251f, -1.64998806f}},
    {24, {-1, -1, -1}},
    {25, {-1, -1, -1}},
    {26, {-0.999330342f, -0.999998152f, -1}},
    {27, {0.812283516f, 0.279835194f, 0.279835194f}},
    {28, {-1, -1, -1}},
    {29, {0.777553976f, 0.279835194f, 0.279835194f}},
    {30, {-0.818359375f, -0.701171875f, -1}},
    {31, {-1, -1, -1}},
    {32, {0.315853536f, 0.518212855f, 0.438743889f}},
    {33, {0.0931274295f, -0.561086118f, 0.0995155573f}},
    {34, {-0.217340708f, -0.276237726f, -0.231981397f}},
    {35, {-0.45790267f, -0.159887075f, -0.239094615f}},
    {36, {0.777553976f, 0.279835194f, 0.38899824f}},
    {37, {1, 1, 1}},
    {38, {0.337892383f, 0.1230864f, 0.0435385406f}},
    {39, {0.812283516f, -0.215136945f, -1}},
    {40, {-0.9935112f, -0.554902971f, -0.849379182f}},
    {41, {-0.641386271f, -0.428987503f, 0.156621486f}},
    {42, {-0.72582221f, -0.385452986f, 0.380305767f}},
    {43, {0.628644466f, 0.0944824964f, -0.0363901593f}},
    {44, {-0.611167967f, -0.778085947f, -0.0882227421f}},
};

// EXPECT_EQ compares the floats exactly, so even a step moved from float to double can fail here
// while the tests with tolerances still pass.
TEST_F(NoisePatterns, GoldenValuesOfEveryCode) {
  const float points[3][3] = {{0.37f, -1.21f, 2.53f}, {-3.7f, 0.45f, 0.11f}, {12.25f, 7.5f, -5.75f}};
  for (const Golden& g : kGolden)
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(BasePattern(g.code, points[i][0], points[i][1], points[i][2], 1.5f, 0.75f), g.v[i])
          << "code " << g.code << " point " << i;
}

// Types 19 and 20 read x and y only while the turbulence is off; types 8, 9,
// 10 and 13 have no octaves.
TEST_F(NoisePatterns, LayersIgnoreWhatTheirTypeDoesNotRead) {
  for (int code : {19, 20, 8, 9, 10, 13}) {
    Fonction3D f;
    // l refers to the layer inside f, so each change made through it is seen by the next
    // ExtraireFNCT call.
    FNCT& l = f[0];
    l.noiseCode = static_cast<std::uint8_t>(code);
    l.scale = {1.3f, 0.7f, 2.1f};
    for (int i = 0; i < 30; ++i) {
      const float x = i * 0.37f - 4, y = i * -0.21f + 2;
      // Both settings are restored on every pass, because the checks below leave scale.z at 9 or
      // the turbulence switched on.
      l.fractalOn = 0;
      l.scale.z = 2.1f;
      const float plain = ExtraireFNCT(x, y, 0.4f, {}, &f, 0, nullptr, false);
      if (code == 19 || code == 20) {
        l.scale.z = 9.0f;
        // The point's z and the z scale both change, yet the result must be identical to the plain
        // one.
        EXPECT_EQ(ExtraireFNCT(x, y, -3.3f, {}, &f, 0, nullptr, false), plain) << code;
      } else {
        l.fractalOn = 1;
        l.octaves = 3;
        // Turbulence is now on with three octaves, and none of these modes may alter the value.
        for (int mode : {0, 1, 2, 4, 5, 6, 7, 8, 9}) {
          l.fractalMode = mode;
          EXPECT_EQ(ExtraireFNCT(x, y, 0.4f, {}, &f, 0, nullptr, false), plain) << code;
        }
      }
    }
  }
}

// A layer with unit scale, no turbulence and an identity filter gives its
// base pattern: the evaluator and the callable patterns agree for every code.
TEST_F(NoisePatterns, UnitLayerGivesTheBasePattern) {
  Fonction3D f;
  for (int code = 0; code <= 44; ++code) {
    f[0].noiseCode = static_cast<std::uint8_t>(code);
    for (int i = 0; i < 40; ++i) {
      const float x = i * 0.613f - 12, y = i * 0.287f - 5, z = 7 - i * 0.419f;
      EXPECT_EQ(ExtraireFNCT(x, y, z, {}, &f, 0, nullptr, false), BasePattern(code, x, y, z)) << code;
    }
  }
}

TEST_F(NoisePatterns, WritesAPictureOfEachType) {
  const char* root = std::getenv("KOR_TEST_OUTPUT");
  // GTEST_SKIP leaves the test at once, so nothing is written to disk without the variable.
  if (!root) GTEST_SKIP() << "KOR_TEST_OUTPUT is not set";
  const std::filesystem::path folder = std::filesystem::path(root) / "functions";
  std::filesystem::create_directories(folder);
  constexpr int kSize = 128;
  // One grey byte per pixel, stored row by row. The buffer is reused, and each code overwrites all
  // of it.
  std::vector<std::uint8_t> pixels(kSize * kSize);
  Fonction3D f;
  for (int code = 1; code <= 44; ++code) {
    f[0].noiseCode = static_cast<std::uint8_t>(code);
    // Set again for every code, so that the special scale of code 41 does not carry over to code
    // 42.
    f[0].scale = {0.5f, 0.5f, 0.5f};
    // Radial sine reads the scale as its periods: a few cycles around the centre.
    if (code == 41) f[0].scale = {0.25f, 1, 0.25f};
    for (int row = 0; row < kSize; ++row)
      for (int col = 0; col < kSize; ++col) {
        // The picture spans 8 units: column 0 is x = -4 and column 64 is x = 0. Row 0 is y = 4, so
        // y points up in the image.
        const float v = ExtraireFNCT(col * (8.0f / kSize) - 4, 4 - row * (8.0f / kSize), 0.37f, {}, &f, 0,
                                     nullptr, false);
        // Maps -1..1 to 0..255. The clamp is needed because some patterns leave that range, and
        // converting an out-of-range float to a byte is undefined: leopard's peak of 1.0008 would
        // give 255.1. fmax also turns a NaN into 0.
        const float grey = std::fmin(std::fmax((v + 1) * 127.5f, 0.0f), 255.0f);
        pixels[row * kSize + col] = static_cast<std::uint8_t>(grey);
      }
    char name[32];
    std::snprintf(name, sizeof name, "type_%02d.png", code);
    // Checks only that the picture was written; its content is left to the viewer.
    EXPECT_TRUE(WriteDebugPng((folder / name).string(), kSize, kSize, 1, pixels.data()));
  }
}

}  // namespace
