#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/materials/picture_mapping.h"
#include "engine/test_support/debug_png.h"

namespace {

constexpr ImageType kGrey = 1;
constexpr double kExactTwoPi = 6.283185307179586;

struct UV {
  float u, v;
};

UV Map(int mode, VECTEUR p, VECTEUR n = {0, 0, 1}, VECFLOAT centre = {}) {
  UV r{-7, -7};
  MapPointToPicture(mode, &p, &n, &r.u, &r.v, &centre);
  return r;
}

// A picture filled by value(column, stored row, channel).
template <class F>
Image MakePicture(int width, int height, ImageType type, F value) {
  Image image;
  EXPECT_TRUE(image.Allocate(width, height, type));
  ImagePixels pixels(image);
  const int channels = type == kColourImage ? 3 : 1;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      for (int k = 0; k < channels; ++k) pixels.Row(r)[channels * c + k] = static_cast<std::uint8_t>(value(c, r, k));
  return image;
}

TEST(PictureMapping, ProjectionsOfKnownPoints) {
  struct Case {
    int mode;
    VECTEUR point, normal;
    float u, v;
  } const cases[] = {
      {0, {1, 2, 3}, {0, 0, 1}, -1, -2},
      {1, {1, 2, 3}, {0, 0, 1}, -1, -2},
      {1, {1, 2, 3}, {0, 1, 0}, -3, -1},
      {1, {1, 2, 3}, {1, 0, 0}, -3, 2},
      {1, {1, 2, 3}, {0.7, 0.7, 0}, -3, 2},  // a tie goes to the last case
      {1, {1, 2, 3}, {0, 0.7, 0.7}, -3, 2},
      {2, {1, 0, 5}, {}, static_cast<float>(3.1415927 / 6.28318538), 5},
      {2, {0, 1, 0}, {}, 0.25f, 0},
      {2, {0, -1, 0}, {}, 0.75f, 0},
      {2, {-1, 0, 0}, {}, 0, 0},
      {2, {0, 0, 4}, {}, 0, 0},  // on the axis: no angle
      {2, {0, 0, 0}, {}, 0, 0},
      {3, {0, 0, 2}, {}, 0, 0},  // a pole
      {3, {-1, 0, 0}, {}, 0, 0.5f},
      {3, {0, 0, 0}, {}, 0, 0},
      {4, {2, 0, 0}, {}, -0.5f, 0},
      {4, {1, 0, 0}, {}, 0, 0},  // on the ring
      {4, {0, 0, 1}, {}, 0, 0},
      {5, {1, 2, 3}, {}, 0, 0},  // not a projection
      {-1, {1, 2, 3}, {}, 0, 0},
      {7, {1, 2, 3}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    const UV r = Map(c.mode, c.point, c.normal);
    EXPECT_EQ(r.u, c.u) << "mode " << c.mode << " at " << c.point.x << "," << c.point.y << "," << c.point.z;
    EXPECT_EQ(r.v, c.v) << "mode " << c.mode << " at " << c.point.x << "," << c.point.y << "," << c.point.z;
  }
  // The centre is taken off the point first.
  const UV shifted = Map(0, {1, 2, 3}, {0, 0, 1}, VECFLOAT{0.5f, 4, 9});
  EXPECT_EQ(shifted.u, -0.5f);
  EXPECT_EQ(shifted.v, 2.0f);
}

// The angles against atan2: u runs from the -x axis through +y, the latitude
// from the south pole, the tube angle from the outside of the ring.
TEST(PictureMapping, AnglesFollowTheirClosedForms) {
  for (int i = 1; i < 64; ++i) {
    const double a = i * (kExactTwoPi / 64);  // angle from -x through +y
    const double x = -std::cos(a) * 3, y = std::sin(a) * 3;
    for (double z : {-2.0, 0.5, 4.0}) {
      const double expected = a / kExactTwoPi;
      const UV cyl = Map(2, {x, y, z});
      EXPECT_NEAR(cyl.u, expected, 2e-6) << i;
      EXPECT_EQ(cyl.v, static_cast<float>(z));
      const UV sph = Map(3, {x, y, z});
      EXPECT_NEAR(sph.u, expected, 2e-7) << i;
      EXPECT_NEAR(sph.v, 0.5 + std::atan2(z, 3.0) / M_PI, 1e-6) << i;
      const UV tor = Map(4, {x, y, z});
      EXPECT_NEAR(tor.u, -expected, 2e-7) << i;
      // Tube angle from the outside (+r) towards -z, so z > 0 is the upper half turn.
      double tube = std::atan2(-z, 2.0);
      if (tube < 0) tube += kExactTwoPi;
      EXPECT_NEAR(tor.v, tube / kExactTwoPi, 2e-7) << i << " " << z;
    }
  }
}

TEST(PictureMapping, AutomaticModeFitsThePictureToTheObject) {
  const VECTEUR p{3, -2, 1.5}, n{0, 0, 1};
  const VECFLOAT centre{0.25f, 0.5f, 1}, size{2, 4, 0};
  struct Case {
    const char* what;
    int type;
    VECFLOAT size;
    int mode;  // the projection, to compute the expected value by hand below
  } const cases[] = {
      {"infinite plane", 1, size, 0}, {"plane", 2, size, 0},   {"terrain", 8, size, 0}, {"cube", 5, size, 1},
      {"pyramid", 7, size, 1},        {"mesh", 9, size, 1},    {"plant", 10, size, 1},  {"cylinder", 3, size, 2},
      {"cone", 6, size, 2},           {"sphere", 4, size, 3},  {"volume", 0, size, 1},  {"camera", 19, size, 1},
      {"cube of no size", 5, VECFLOAT{0, 0, 0}, 1},          {"cylinder of no height", 3, VECFLOAT{1, 0, 0}, 2},
  };
  for (const Case& c : cases) {
    float u = -7, v = -7;
    SelectPictureMapping(6, c.type, &p, &n, &u, &v, 0.5f, 2, &centre, &c.size);
    // By hand: scales times 10, times 1.5 x size (or 1e19), the centre moved by half.
    float su = 0.5f, sv = 2;
    VECFLOAT k = centre;
    if (c.mode == 0 || c.mode == 1) {
      su = c.size.x ? 0.5f * 10 * 1.5f * c.size.x : 0.5f * 10 * 1e19f;
      sv = c.size.y ? 2.0f * 10 * 1.5f * c.size.y : 2.0f * 10 * 1e19f;
      if (c.size.x) {
        k.x -= su / 2;
        k.z -= su / 2;
      }
      if (c.size.y) k.y -= sv / 2;
    } else if (c.mode == 2) {
      sv = c.size.y ? 2.0f * 10 * 1.5f * c.size.y : 2.0f * 10 * 1e19f;
      k.z -= sv / 2;
    }
    const UV raw = Map(c.mode, p, n, k);
    EXPECT_EQ(u, raw.u / su) << c.what;
    EXPECT_EQ(v, raw.v / sv) << c.what;
  }
  // Spot checks of the by-hand rule: a plane of size 2 x 4, scales 0.5 and 2.
  float u, v;
  SelectPictureMapping(6, 2, &p, &n, &u, &v, 0.5f, 2, &centre, &size);
  EXPECT_FLOAT_EQ(u, -(3 - (0.25f - 7.5f)) / 15);
  EXPECT_FLOAT_EQ(v, -(-2 - (0.5f - 60)) / 120);
  // Other codes divide by the scales as given; unknown codes give (0, 0).
  SelectPictureMapping(0, 2, &p, &n, &u, &v, 0.5f, 2, &centre, &size);
  EXPECT_EQ(u, -2.75f / 0.5f);
  EXPECT_EQ(v, 2.5f / 2);
  for (int mode : {5, 8, -3}) {
    SelectPictureMapping(mode, 2, &p, &n, &u, &v, 0.5f, 2, &centre, &size);
    EXPECT_EQ(u, 0) << mode;
    EXPECT_EQ(v, 0) << mode;
  }
}

TEST(PictureSampling, CoordinatesTileMirrorAndWrap) {
  // Column c, stored row r holds 16 c + r: the byte tells where it was read.
  const Image picture = MakePicture(4, 3, kGrey, [](int c, int r, int) { return 16 * c + r; });
  struct Case {
    float u, v;
    bool mirrorX, mirrorY;
    int column, row;
  } const cases[] = {
      {1.75f, 0, true, false, 1, 0},    // 0.25 of the width
      {1.75f, 0, false, false, 3, 0},   // 0.75 of the width
      {-0.25f, 0, false, false, 3, 0},  // 0.75
      {-1, 0, false, false, 0, 0},      // a whole negative u lands on the width: column 0
      {-1, 0, true, false, 0, 0},
      {1, 0, true, false, 0, 0},        // the mirror's turning point is the width
      {0.999f, 0.999f, false, false, 3, 2},
      {2.6f, -0.4f, false, true, 2, 1}, // mirrored v: s = -0.2, f = 0.8, t = 0.4
      {1e30f, -1e30f, false, false, 0, 0},
      {2.5f, 1.5f, false, false, 2, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SamplePicture(&picture, 0, c.mirrorX, c.mirrorY, c.u, c.v), 16 * c.column + c.row)
        << c.u << "," << c.v << " mirror " << c.mirrorX << c.mirrorY;
  }
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (int code = 0; code < 4; ++code)
    for (const UV bad : {UV{nan, 0.2f}, UV{0.2f, inf}, UV{-inf, 0}})
      EXPECT_EQ(SamplePicture(&picture, code, false, false, bad.u, bad.v), 0) << code;
}

// A ramp a + b c + d r is reproduced by every filter inside the picture; the
// fractions are binary so the arithmetic is exact.
TEST(PictureSampling, FiltersAgreeWithTheirClosedForms) {
  auto ramp = [](int c, int r, int k) { return 3 + 7 * c + 20 * r + 40 * k; };
  const Image grey = MakePicture(8, 6, kGrey, ramp);
  const Image colour = MakePicture(8, 6, kColourImage, ramp);
  struct Case {
    int code;
    float x, y;     // pixel coordinates: column 2..4, row 1..3 keep every neighbour inside
    double expect;  // before truncation; -1: the ramp itself
  } const cases[] = {
      {0, 2.75f, 1.5f, 3 + 7 * 2 + 20 * 1},
      {1, 2.0f, 1.0f, -1},
      {1, 2.25f, 1.5f, -1},
      {1, 4.75f, 3.125f, -1},
      {3, 2.0f, 1.0f, -1},
      {3, 3.5f, 2.25f, -1},
      {3, 4.25f, 3.75f, -1},
      // Normalized: a corner hit weighs 1e19; at the centre all four weigh alike.
      {2, 3.0f, 2.0f, 3 + 7 * 3 + 20 * 2},
      {2, 3.5f, 2.5f, 3 + 7 * 3.5 + 20 * 2.5},
      // Off-centre: weights 1 / squared distance, by hand.
      {2, 3.25f, 2.0f,
       (16.0 * (3 + 21 + 40) + 16.0 / 9 * (3 + 28 + 40) + 16.0 / 17 * (3 + 21 + 60) + 16.0 / 25 * (3 + 28 + 60)) /
           (16.0 + 16.0 / 9 + 16.0 / 17 + 16.0 / 25)},
  };
  for (const Case& c : cases) {
    const double exact = c.expect >= 0 ? c.expect : 3 + 7 * c.x + 20 * c.y;
    const float u = c.x / 8, v = c.y / 6;
    EXPECT_EQ(SamplePicture(&grey, c.code, false, false, u, v), static_cast<int>(exact))
        << c.code << " at " << c.x << "," << c.y;
    CLRINT out;
    SamplePictureColour(&colour, c.code, false, false, u, v, out);
    EXPECT_EQ(out.b, static_cast<int>(exact)) << c.code << " at " << c.x << "," << c.y;
    EXPECT_EQ(out.g, static_cast<int>(exact + 40)) << c.code;
    EXPECT_EQ(out.r, static_cast<int>(exact + 80)) << c.code;
  }
  // Codes outside 0..3 read like none.
  for (int code : {4, -1, 99}) EXPECT_EQ(SamplePicture(&grey, code, false, false, 2.75f / 8, 1.5f / 6), 37) << code;
}

TEST(PictureSampling, BicubicOvershootsOnlyInColour) {
  // Rows 0, 255, 255, 255: the cubic between rows 1 and 2 rises to 270.9.
  const auto edge = [](int, int r, int) { return r == 0 ? 0 : 255; };
  const Image grey = MakePicture(4, 4, kGrey, edge), colour = MakePicture(4, 4, kColourImage, edge);
  CLRINT out;
  SamplePictureColour(&colour, 3, false, false, 1.0f / 4, 1.5f / 4, out);
  EXPECT_EQ(out.r, 270);
  EXPECT_EQ(out.g, 270);
  EXPECT_EQ(out.b, 270);
  EXPECT_EQ(SamplePicture(&grey, 3, false, false, 1.0f / 4, 1.5f / 4), 255);
  // Below 0 stops at 0 in both.
  const auto dip = [](int, int r, int) { return r == 0 ? 255 : 0; };
  const Image greyDip = MakePicture(4, 4, kGrey, dip), colourDip = MakePicture(4, 4, kColourImage, dip);
  SamplePictureColour(&colourDip, 3, false, false, 1.0f / 4, 1.5f / 4, out);
  EXPECT_EQ(out.r, 0);
  EXPECT_EQ(SamplePicture(&greyDip, 3, false, false, 1.0f / 4, 1.5f / 4), 0);
}

// Near the far edge the second neighbour is column (row) 1, not the modulo:
// at x = width - 1.5 bicubic reads c0 + 1 and then 1. The pixel is a sum of a
// column and a row part, so the expected value splits into a Hermite cubic
// across and a Catmull-Rom cubic down.
TEST(PictureSampling, BicubicNeighboursFollowTheEdgeRule) {
  const double A[4] = {40, 200, 60, 120}, B[4] = {0, 30, 5, 20};
  const auto value = [&](int c, int r, int k) { return static_cast<int>(A[c] + B[r]) + 10 * k; };
  const Image grey = MakePicture(4, 4, kGrey, value), colour = MakePicture(4, 4, kColourImage, value);
  struct Case {
    float x, y;
    int cm, c0, c1, c2, rm, r0, r1, r2;
  } const cases[] = {
      {0.5f, 0.5f, 3, 0, 1, 2, 3, 0, 1, 2},  {1.5f, 2.5f, 0, 1, 2, 3, 1, 2, 3, 1},
      {2.5f, 0.5f, 1, 2, 3, 1, 3, 0, 1, 2},  {2.5f, 2.5f, 1, 2, 3, 1, 1, 2, 3, 1},
      {3.5f, 3.5f, 2, 3, 0, 1, 2, 3, 0, 1},  {2.25f, 2.75f, 1, 2, 3, 1, 1, 2, 3, 1},
  };
  for (const Case& c : cases) {
    const double fx = c.x - c.c0, fy = c.y - c.r0;
    const double m0 = (A[c.c1] - A[c.cm]) / 2, m1 = (A[c.c2] - A[c.c0]) / 2;
    const double across = A[c.c0] + m0 * fx + (3 * A[c.c1] - 3 * A[c.c0] - 2 * m0 - m1) * fx * fx +
                          (2 * A[c.c0] - 2 * A[c.c1] + m0 + m1) * fx * fx * fx;
    const double q0 = B[c.rm], q1 = B[c.r0], q2 = B[c.r1], q3 = B[c.r2];
    const double down = q1 + (q2 - q0) / 2 * fy + (q0 - 2.5 * q1 + 2 * q2 - 0.5 * q3) * fy * fy +
                        (-0.5 * q0 + 1.5 * q1 - 1.5 * q2 + 0.5 * q3) * fy * fy * fy;
    const float u = c.x / 4, v = c.y / 4;
    CLRINT out;
    SamplePictureColour(&colour, 3, false, false, u, v, out);
    EXPECT_EQ(out.b, static_cast<int>(across + down)) << c.x << "," << c.y;
    EXPECT_EQ(out.r, static_cast<int>(across + down + 20)) << c.x << "," << c.y;
    EXPECT_EQ(SamplePicture(&grey, 3, false, false, u, v), std::clamp(static_cast<int>(across + down), 0, 255))
        << c.x << "," << c.y;
  }
}

TEST(PictureSampling, DegeneratePicturesReadNothingOutside) {
  const Image one = MakePicture(1, 1, kColourImage, [](int, int, int k) { return 50 + k; });
  const Image oneGrey = MakePicture(1, 1, kGrey, [](int, int, int) { return 77; });
  for (int code = 0; code < 4; ++code)
    for (float u : {0.0f, 0.3f, 0.99f, -2.5f}) {
      // Every neighbour is the one pixel; "Normalized" may lose 1 to its
      // single-precision weights, as it does on any uniform area.
      const int loss = code == 2 ? 1 : 0;
      CLRINT out;
      SamplePictureColour(&one, code, true, false, u, u, out);
      EXPECT_NEAR(out.b, 50, loss) << code;
      EXPECT_NEAR(out.r, 52, loss) << code;
      EXPECT_NEAR(SamplePicture(&oneGrey, code, false, true, u, u), 77, loss) << code;
    }
  const Image flat = MakePicture(0, 5, kGrey, [](int, int, int) { return 1; });
  const Image low = MakePicture(5, 0, kColourImage, [](int, int, int) { return 1; });
  Image narrow;        // claims more pixels than its block holds
  narrow.width = 100;
  Image none;
  none.AssociateBitBlockToImage(nullptr);
  for (int code = 0; code < 4; ++code) {
    CLRINT out{9, 9, 9};
    for (const Image* bad : std::initializer_list<const Image*>{&flat, &low, &narrow, &none, nullptr}) {
      EXPECT_EQ(SamplePicture(bad, code, false, false, 0.5f, 0.5f), 0);
      SamplePictureColour(bad, code, false, false, 0.5f, 0.5f, out);
      EXPECT_EQ(out.r + out.g + out.b, 0);
    }
    SamplePictureColour(&oneGrey, code, false, false, 0.5f, 0.5f, out);  // a grey picture has no colour
    EXPECT_EQ(out.r + out.g + out.b, 0);
  }
}

// For a person to look at: a small checker-and-gradient picture enlarged by
// each over-sampling mode, tiled twice with mirroring in x.
TEST(PictureSampling, WritesAPictureOfEachMode) {
  const char* root = std::getenv("KOR_TEST_OUTPUT");
  if (!root) GTEST_SKIP() << "KOR_TEST_OUTPUT is not set";
  const std::filesystem::path folder = std::filesystem::path(root) / "pictures";
  std::filesystem::create_directories(folder);
  const Image source = MakePicture(8, 8, kColourImage, [](int c, int r, int k) {
    const int checker = ((c + r) & 1) ? 220 : 30;
    return k == 0 ? checker : k == 1 ? 32 * c : 32 * r;
  });
  const char* names[] = {"none", "bilinear", "normalized", "bicubic"};
  constexpr int kSize = 256;
  std::vector<std::uint8_t> rgb(kSize * kSize * 3);
  for (int code = 0; code < 4; ++code) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        CLRINT out;
        // Rows top to bottom in the file; v grows upward in the picture.
        SamplePictureColour(&source, code, true, false, x * (2.0f / kSize), (kSize - 1 - y) * (1.0f / kSize), out);
        std::uint8_t* p = &rgb[(y * kSize + x) * 3];
        p[0] = static_cast<std::uint8_t>(std::min<int>(out.r, 255));
        p[1] = static_cast<std::uint8_t>(std::min<int>(out.g, 255));
        p[2] = static_cast<std::uint8_t>(std::min<int>(out.b, 255));
      }
    EXPECT_TRUE(WriteDebugPng((folder / (std::string(names[code]) + ".png")).string(), kSize, kSize, 3, rgb.data()));
  }
}

}  // namespace
