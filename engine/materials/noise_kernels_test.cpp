#include "engine/materials/noise_kernels.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "engine/materials/noise_tables.h"
#include "engine/test_support/debug_png.h"
#include "engine/test_support/float_limits.h"

namespace {

using Kernel = float (*)(float, float, float);

// The x component repeats GradientNoise (unclamped); y shows the other table values.
float GradientVectorY(float x, float y, float z) {
  VECTEUR v;
  GradientVectorNoise(v, x, y, z);
  return static_cast<float>(v.y);
}
float RadialSine(float x, float y, float z) { return RadialSineNoise(x, y, z, 1.5f, 0.75f); }

struct NamedKernel {
  const char* name;
  Kernel f;
  float lo, hi;  // the range the kernel promises
};

// The table values lie in -1..1. Bounds that the code does not state itself:
// - gradient: 0.5 r0 plus one slope term per axis, weighted by smoothsteps; on
//   one axis sum over the two corners of w |f - c| = (1 - s) f + s (1 - f),
//   at most 1/2 (at f = 1/2), so |sum| <= 0.5 + 3 * 0.5 = 2 (clamped above at 1);
// - lines, fabric: the largest of table values (or gradients, at most 1) less a
//   square, and -1;
// - chipped, crystals: the best of (v + 1) / 2 less a distance, at most 1,
//   started at -1;
// - drought: the best cell beat -1, so its d2 < (v + 3) / 2 and the result
//   (2 - v) d2 / 2 < (2 - v)(v + 3) / 4, whose largest value (v = -1/2) is 25/16;
// - square stones: at most half a cell from an edge, 0.5 * 3.8 * 1.0985 - 1 at
//   the finest level.
const NamedKernel kKernels[] = {
    {"gradient", GradientNoise, -2, 1},
    {"gradient_vector_y", GradientVectorY, -2, 2},
    {"linear_value", LinearValueNoise, -1, 1},
    {"flat_value", FlatValueNoise, -1, 1},
    {"vary_block", VaryBlockNoise, -1, 1},
    {"dots", DotsNoise, -1, 1},
    {"squares", SquaresNoise, -1, 1},
    {"cubelets", CubeletsNoise, -1, 1},
    {"lines", LinesNoise, -1, 1},
    {"fabric", FabricNoise, -1, 1},
    {"chipped", ChippedNoise, -1, 1},
    {"crystals", CrystalsNoise, -1, 1},
    {"clumps", ClumpsNoise, -1, 1},
    {"cracks", CracksNoise, -1, 1},
    {"drought", DroughtNoise, -1, 25.0f / 16},
    {"water_cress", WaterCressNoise, -1, 1},
    {"pebble", PebbleNoise, -1, 1},
    {"radial_sine", RadialSine, -1, 1},
    {"stones", StonesNoise, -1, 9 * 0.5788125f - 4.25f},
    {"square_blobs", SquareBlobsNoise, -1, 1},
    {"square_stones", SquareStonesNoise, -1, 0.5f * 3.8f * 1.0985f - 1},
};

class NoiseKernels : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(InitNoise()); }
  static float R(int i, int j, int k) { return NoiseRTable()[LatticeHash(NoisePermutation(), i, j, k)]; }
};

// Deterministic points spread over [lo, hi).
std::vector<VECTEUR> Points(int count, double lo, double hi) {
  std::vector<VECTEUR> out;
  std::uint32_t s = 12345;
  auto next = [&] { return lo + (hi - lo) * ((s = s * 1664525u + 1013904223u) >> 8) / 16777216.0; };
  for (int i = 0; i < count; ++i) out.push_back({next(), next(), next()});
  return out;
}

TEST_F(NoiseKernels, LatticePointsGiveTheirCornerValue) {
  const int lattice[][3] = {{0, 0, 0}, {3, -7, 12}, {-10000, 500, -1}, {2047, 2048, 4095}, {-3000, -3000, 9000}};
  for (const auto& p : lattice) {
    const float x = p[0], y = p[1], z = p[2];
    const int i = p[0] + 10010, j = p[1] + 10010, k = p[2] + 10010;
    EXPECT_EQ(GradientNoise(x, y, z), 0.5f * R(i, j, k)) << x << " " << y << " " << z;
    EXPECT_EQ(LinearValueNoise(x, y, z), R(i, j, k));
    EXPECT_EQ(FlatValueNoise(x, y, z), R(i, j, k));
    EXPECT_EQ(SquareBlobsNoise(x, y, z), R(i, j, k));
  }
}

// The sums over the eight corners written out one corner at a time, each with
// its own lattice hash: the kernels share work between corners and must give
// the same bits, also far out and across the int range's ends. Visits each
// corner with its gradient entries (r + hash), weight and offsets.
template <typename Visit>
void ForEachCornerPlainly(float x, float y, float z, Visit&& visit) {
  const float sx = static_cast<float>(x + 10010.0), sy = static_cast<float>(y + 10010.0),
              sz = static_cast<float>(z + 10010.0);
  const int ix = TruncateLatticeCoordinate(sx), iy = TruncateLatticeCoordinate(sy), iz = TruncateLatticeCoordinate(sz);
  auto fraction = [](float s, int i) { return std::fabs(s) < 2147483648.0f ? s - static_cast<float>(i) : 0.0f; };
  const float fx = fraction(sx, ix), fy = fraction(sy, iy), fz = fraction(sz, iz);
  auto smooth = [](float f) { return f * f * (3.0f - 2.0f * f); };
  for (int corner = 0; corner < 8; ++corner) {
    const int cx = corner >> 2, cy = (corner >> 1) & 1, cz = corner & 1;
    const unsigned h = LatticeHash(NoisePermutation(), static_cast<unsigned>(ix) + cx, static_cast<unsigned>(iy) + cy,
                                   static_cast<unsigned>(iz) + cz);
    const float w = (cx ? smooth(fx) : 1 - smooth(fx)) * (cy ? smooth(fy) : 1 - smooth(fy)) *
                    (cz ? smooth(fz) : 1 - smooth(fz));
    visit(NoiseRTable() + h, w, fx - cx, fy - cy, fz - cz);
  }
}

float CornerByCornerGradient(float x, float y, float z) {
  float sum = 0;
  ForEachCornerPlainly(x, y, z, [&](const float* r, float w, float dx, float dy, float dz) {
    sum += (0.5f * r[0] + r[1] * dx + r[2] * dy + r[3] * dz) * w;
  });
  return sum >= 1 ? 1.0f : sum;
}

VECTEUR CornerByCornerGradientVector(float x, float y, float z) {
  float sum[3] = {0, 0, 0};
  ForEachCornerPlainly(x, y, z, [&](const float* r, float w, float dx, float dy, float dz) {
    for (int n = 0; n < 3; ++n) {
      const float* q = r + 4 * n;
      sum[n] += w * (0.5f * q[0] + q[1] * dx + q[2] * dy + q[3] * dz);
    }
  });
  return {sum[0], sum[1], sum[2]};
}

TEST_F(NoiseKernels, GradientMatchesTheCornerByCornerSum) {
  std::vector<VECTEUR> points = Points(20000, -300, 300);
  for (const VECTEUR& p : Points(2000, -3.0e6, 3.0e6)) points.push_back(p);
  // Shifted by 10010 these land on, just inside and just past the ends of the
  // int range, where the cell falls back to the saturating truncation.
  const float edges[] = {-10010.0f,      -10010.5f,      2147473637.0f, -2147493658.0f, 2147483520.0f,
                         -2147483520.0f, 2147483648.0f,  -2147483648.0f, 2147473536.0f, -2147473536.0f,
                         1.0e12f,        -1.0e12f,       0.0f,           -0.0f,          kInf,
                         -kInf,          std::numeric_limits<float>::quiet_NaN()};
  for (float e : edges) points.push_back({e, 0.25, -e});
  int differing = 0;
  for (const VECTEUR& p : points) {
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y), z = static_cast<float>(p.z);
    const float got = GradientNoise(x, y, z), want = CornerByCornerGradient(x, y, z);
    if (std::memcmp(&got, &want, sizeof got) != 0 && ++differing <= 5)
      ADD_FAILURE() << "at " << x << " " << y << " " << z << ": " << got << " instead of " << want;
    VECTEUR vector;
    GradientVectorNoise(vector, x, y, z);
    const VECTEUR wanted = CornerByCornerGradientVector(x, y, z);
    if (std::memcmp(&vector, &wanted, sizeof vector) != 0 && ++differing <= 5)
      ADD_FAILURE() << "vector at " << x << " " << y << " " << z << ": " << vector.x << " instead of " << wanted.x;
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(NoiseKernels, ShiftedCoordinatesTruncateTowardZero) {
  struct Case {
    float x;
    int expected;
  } cases[] = {
      {3.7f, 3},
      {-3.7f, -3},  // not the floor
      {0, 0},
      {2147483520.0f, 2147483520},
      {-2147483520.0f, -2147483520},
      {2147483648.0f, INT_MAX},
      {-2147483648.0f, INT_MIN},
      {1e30f, INT_MAX},
      {-1e30f, INT_MIN},
      {kInf, INT_MAX},
      {-kInf, INT_MIN},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TruncateLatticeCoordinate(c.x), c.expected) << c.x;

  // Below -10010 the shifted coordinate is negative and truncation keeps cell 0.
  EXPECT_EQ(FlatValueNoise(-10011.2f, -10010.9f, 5), R(0, 0, 10015));
  // NaN counts as cell 0; beyond the int range the cell saturates.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(FlatValueNoise(nan, nan, nan), R(0, 0, 0));
  EXPECT_EQ(FlatValueNoise(1e30f, -1e30f, 0), R(INT_MAX, INT_MIN, 10010));
  for (const auto& k : kKernels) {
    // A point without a place gives nothing out of range: NaN, or a value
    // the kernel can give anywhere.
    for (float v : {nan, kInf, -kInf}) {
      const float r = k.f(v, -v, v);
      EXPECT_TRUE(std::isnan(r) || (r >= k.lo && r <= k.hi)) << k.name << " at " << v << " gives " << r;
    }
    // Finite points far outside the lattice give finite values: fractal sums
    // reach them after enough octaves.
    for (float v : {1e30f, -1e30f, 3e9f, 8.2e9f}) EXPECT_TRUE(std::isfinite(k.f(v, -v, v))) << k.name << " at " << v;
  }
}

TEST_F(NoiseKernels, StayInTheirRanges) {
  for (const auto& k : kKernels)
    for (const VECTEUR& p : Points(3000, -50, 50)) {
      const float v = k.f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
      ASSERT_GE(v, k.lo) << k.name << " at " << p.x << " " << p.y << " " << p.z;
      ASSERT_LE(v, k.hi) << k.name << " at " << p.x << " " << p.y << " " << p.z;
    }
}

TEST_F(NoiseKernels, RepeatEvery4096LatticeCells) {
  // Unscaled kernels only, at points whose shifted coordinates x + 10010 and
  // x + 10010 + 4096 share a binade (8192..16384), so the fractions match;
  // the points sit on steps of 1/1024 so that x + 4096 is exact as well.
  const Kernel periodic[] = {GradientNoise,   GradientVectorY, LinearValueNoise, FlatValueNoise, VaryBlockNoise,
                             DotsNoise,       SquaresNoise,    LinesNoise,       FabricNoise,    ChippedNoise,
                             CrystalsNoise,   ClumpsNoise,     WaterCressNoise,  SquareBlobsNoise};
  for (Kernel f : periodic)
    for (const VECTEUR& p : Points(200, -1800, 2200)) {
      auto onStep = [](double c) { return static_cast<float>(std::round(c * 1024) / 1024); };
      const float x = onStep(p.x), y = onStep(p.y), z = onStep(p.z);
      const float v = f(x, y, z);
      ASSERT_EQ(f(x + 4096, y, z), v) << x;
      ASSERT_EQ(f(x, y + 4096, z), v) << y;
      ASSERT_EQ(f(x, y, z + 4096), v) << z;
    }
}

TEST_F(NoiseKernels, VaryBlockGivesACornerValueOrZero) {
  for (const VECTEUR& p : Points(2000, -20, 20)) {
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y), z = static_cast<float>(p.z);
    const int i = static_cast<int>(x + 10010.0), j = static_cast<int>(y + 10010.0), k = static_cast<int>(z + 10010.0);
    const float v = VaryBlockNoise(x, y, z);
    bool found = v == 0;
    for (int c = 0; c < 8; ++c) found = found || v == R(i + (c & 1), j + ((c >> 1) & 1), k + (c >> 2));
    ASSERT_TRUE(found) << x << " " << y << " " << z;
  }
}

TEST_F(NoiseKernels, PatternShapes) {
  // A cell whose value is negative has no dot: -1 all over it.
  int cellsWithoutDot = 0;
  for (int c = 0; c < 40; ++c) {
    if (R(10010 + c, 10010, 10010) >= 0) continue;
    ++cellsWithoutDot;
    for (float f : {0.0f, 0.2f, 0.5f, 0.77f, 0.99f}) EXPECT_EQ(DotsNoise(c + f - 0.5f, f - 0.5f, 0.3f - 0.5f), -1);
  }
  EXPECT_GT(cellsWithoutDot, 5);
  // The cubelets' central groove: a fraction of 0.5 after 2x + 10010.125.
  for (float x : {0.1875f, 1.1875f, -3.3125f}) EXPECT_EQ(CubeletsNoise(x, 0.3f, 0.6f), -1) << x;
  // The radial sine sees only directions; the z axis and the origin give 0.
  for (float z : {-5.0f, 0.0f, 0.001f, 7.0f}) EXPECT_EQ(RadialSineNoise(0, 0, z, 1, 1), 0);
  for (const VECTEUR& p : Points(50, -10, 10)) {
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y), z = static_cast<float>(p.z);
    EXPECT_NEAR(RadialSineNoise(x, y, z, 0.7f, 2), RadialSineNoise(3 * x, 3 * y, 3 * z, 0.7f, 2), 1e-6);
    // A zero period gives the factor 1, as an infinite one does.
    EXPECT_EQ(RadialSineNoise(x, y, z, 0, 2), RadialSineNoise(x, y, z, kInf, 2));
    EXPECT_EQ(RadialSineNoise(x, y, z, 0.7f, 0), RadialSineNoise(x, y, z, 0.7f, kInf));
    EXPECT_EQ(RadialSineNoise(x, y, z, 0, 0), 1);
  }
}

TEST_F(NoiseKernels, GoldenValues) {
  const VECTEUR at[] = {{0.3, 0.7, -0.2}, {12.345, -6.5, 3.25}, {-123.4, 55.5, 0.001}, {1.6, 2.55, 3.05}, {3.7, 5.95, 0.37}};
  struct Golden {
    const char* name;
    float v[5];
  } golden[] = {
      {"gradient", {0.0674682334f, -0.326566756f, 0.169903994f, 0.0823934972f, 0.363025725f}},
      {"gradient_vector_y", {-0.228588909f, 0.0908918157f, -0.266488582f, 0.126246899f, -0.366589725f}},
      {"linear_value", {0.189037845f, -0.365192175f, 0.255883157f, -0.0258907191f, 0.482202291f}},
      {"flat_value", {-0.0629739836f, 0.28932631f, 0.254993528f, -0.557152689f, 0.812588692f}},
      {"vary_block", {-0.0629739836f, 0.28932631f, 0.936156273f, -0.557152689f, 0.812588692f}},
      {"dots", {-1.0f, -1.0f, -1.0f, -1.0f, -0.566411972f}},
      {"squares", {0.201171875f, -1.0f, -1.0f, -0.701171875f, -0.220703125f}},
      {"cubelets", {-1.0f, -1.0f, -1.0f, 0.930947781f, -1.0f}},
      {"lines", {0.698177755f, 0.747647524f, 0.698177755f, 0.00743806362f, -0.815639257f}},
      {"fabric", {0.585649848f, -0.268157601f, -0.31172362f, -0.327903032f, -0.579429865f}},
      {"chipped", {-0.548747301f, -0.150464922f, -0.588045597f, -0.432900131f, -0.710927248f}},
      {"crystals", {0.226467371f, -0.271186918f, 0.137023449f, -0.240083992f, 0.283812761f}},
      {"clumps", {0.534966052f, -0.0130769815f, 0.936156273f, 0.711238265f, 0.903562963f}},
      {"cracks", {1.0f, -1.0f, 1.0f, 1.0f, 1.0f}},
      {"drought", {0.0119457636f, -1.0f, 0.185146242f, -1.0f, -1.0f}},
      {"water_cress", {-0.0629739836f, 0.28932631f, 0.936156273f, 0.0142366672f, 0.812588692f}},
      {"pebble", {-0.952498913f, -0.774940431f, -0.712378979f, -0.871329665f, -0.885467172f}},
      {"radial_sine", {-0.234662458f, -0.0648723021f, -0.480266273f, 0.149440676f, -0.0568349585f}},
      {"stones", {-0.337929487f, -0.424907207f, -0.130495071f, -0.815539598f, -0.20924902f}},
      {"square_blobs", {0.0504218265f, -0.360165119f, 0.286801159f, -0.0664317906f, 0.699258089f}},
      {"square_stones", {-0.609238327f, -0.235546887f, -0.527226567f, -0.62371093f, -0.604414105f}},
  };
  ASSERT_EQ(std::size(golden), std::size(kKernels));
  for (std::size_t n = 0; n < std::size(kKernels); ++n)
    for (int p = 0; p < 5; ++p) {
      const float v = kKernels[n].f(static_cast<float>(at[p].x), static_cast<float>(at[p].y), static_cast<float>(at[p].z));
      EXPECT_EQ(v, golden[n].v[p]) << kKernels[n].name << " at point " << p;
    }
  VECTEUR v;
  GradientVectorNoise(v, 12.345f, -6.5f, 3.25f);
  EXPECT_EQ(static_cast<float>(v.x), GradientNoise(12.345f, -6.5f, 3.25f));
  EXPECT_EQ(static_cast<float>(v.z), -0.569273174f);
}

// For a person to look at: one grey picture per kernel over 8 x 8 cells.
TEST_F(NoiseKernels, WritesAPictureOfEachKernel) {
  const char* root = std::getenv("KOR_TEST_OUTPUT");
  if (!root) GTEST_SKIP() << "KOR_TEST_OUTPUT is not set";
  const std::filesystem::path folder = std::filesystem::path(root) / "noise";
  std::filesystem::create_directories(folder);
  constexpr int kSize = 256;
  std::vector<std::uint8_t> pixels(kSize * kSize);
  for (const auto& k : kKernels) {
    for (int row = 0; row < kSize; ++row)
      for (int col = 0; col < kSize; ++col) {
        const float v = k.f(col * (8.0f / kSize) - 4, row * (8.0f / kSize) - 4, 0.37f);
        const float grey = std::fmin(std::fmax((v + 1) * 127.5f, 0.0f), 255.0f);
        pixels[row * kSize + col] = static_cast<std::uint8_t>(grey);
      }
    EXPECT_TRUE(WriteDebugPng((folder / (std::string(k.name) + ".png")).string(), kSize, kSize, 1, pixels.data()));
  }
}

}  // namespace
