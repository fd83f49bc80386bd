/*
 * Checks the matrix builders against elementary turns multiplied out in double, then feeds
 * matrices to the decomposition and judges the angles it returns. Several triples can describe one
 * rotation, so the round trip over kTriples compares rebuilt matrices, while a separate table pins
 * which triple comes back. The outline tables are checked last.
 */
#include "engine/foundation/rotation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Elementary rotations composed in double, independent of the closed-form rows.
using M3 = double[3][3];
// out is written while a and b are still being read, so it must be neither of them.
void Mul(const M3 a, const M3 b, M3 out) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}
void Reference(double a, double b, double c, M3 out) {
  const double d = M_PI / 180;
  // b changes sign because the builder turns about y the other way: b = 90 takes x to +z, where
  // the y matrix below would take it to -z.
  a *= d, b *= -d, c *= d;
  M3 x = {{1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}};
  M3 y = {{std::cos(b), 0, std::sin(b)}, {0, 1, 0}, {-std::sin(b), 0, std::cos(b)}};
  M3 z = {{std::cos(c), -std::sin(c), 0}, {std::sin(c), std::cos(c), 0}, {0, 0, 1}};
  M3 yx;
  Mul(y, x, yx);
  Mul(z, yx, out);
}

// Includes both poles, b = 90 and -90, where cos b is 0 and only a combination of a and c is
// fixed, and 89.9 just beside one.
const float kTriples[][3] = {{0, 0, 0},     {30, 20, 10},   {-30, 0, 0},   {-60, 0, 0},   {10, 120, 30},
                             {0, 90, 0},    {0, -90, 0},    {45, 45, 45},  {170, -80, 5}, {359, 1, 181},
                             {90, 30, -90}, {12, 89.9f, 3}, {200, 10, 300}};

TEST(Rotation, MatrixIsZYXCompositionOfElementaryTurns) {
  for (auto& t : kTriples) {
    Matrix m;
    BuildRotationMatrix(m, t[0], t[1], t[2]);
    M3 ref;
    Reference(t[0], t[1], t[2], ref);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.m[i][j], ref[i][j], 2e-6) << t[0] << " " << t[1] << " " << t[2];
  }
}

TEST(Rotation, AxisTurnsMapUnitVectors) {
  struct Case {
    float a, b, c;
    VECTEUR in, out;
  } cases[] = {{0, 0, 90, {1, 0, 0}, {0, 1, 0}}, {90, 0, 0, {0, 1, 0}, {0, 0, 1}}, {0, 90, 0, {1, 0, 0}, {0, 0, 1}}};
  for (auto& c : cases) {
    Matrix m;
    m.rotation[0] = 7;
    BuildRotationMatrix(m, c.a, c.b, c.c);
    EXPECT_TRUE((m * c.in).ApproxEqual(c.out));
    EXPECT_EQ(m.rotation[0], 7);  // triples untouched
  }
}

TEST(Rotation, DecompositionRebuildsTheRotationWithZeroSlants) {
  for (auto& t : kTriples) {
    Matrix m;
    BuildTransformMatrix(m, 2, 3, 4, t[0], t[1], t[2], 0, 0, 0);
    float rx, ry, rz, sx, sy, sz;
    GetRotationMatrixAngles(m, rx, ry, rz, sx, sy, sz);
    Matrix original, rebuilt;
    BuildRotationMatrix(original, t[0], t[1], t[2]);
    // The angles themselves may differ from the input: {10, 120, 30} comes back as {190, 60, 210},
    // which builds the same matrix.
    BuildRotationMatrix(rebuilt, rx, ry, rz);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(rebuilt.m[i][j], original.m[i][j], 2e-5) << t[0] << " " << t[1] << " " << t[2];
    EXPECT_NEAR(sx, 0, 1e-3);
    EXPECT_NEAR(sy, 0, 1e-3);
    EXPECT_NEAR(sz, 0, 1e-3);
  }
  Matrix m;
  BuildTransformMatrix(m, 2, 3, 4, 30, 20, 10, 0, 0, 0);
  float r[3], s[3];
  GetRotationMatrixAngles(m, r[0], r[1], r[2], s[0], s[1], s[2]);
  EXPECT_NEAR(r[0], 30, 1e-3);
  EXPECT_NEAR(r[1], 20, 1e-3);
  EXPECT_NEAR(r[2], 10, 1e-3);
  for (float v : s) EXPECT_NEAR(v, 0, 1e-3);
}

TEST(Rotation, DecompositionChoosesTheDocumentedQuadrant) {
  // The range of a returned angle depends on its cosine. For -30 the cosine 0.866 is above 0.707,
  // so asin gives -30; for -60 it is 0.5, so acos gives 60 and the negative sine turns that into
  // 300.
  struct Case {
    float in[3], out[3];
  } cases[] = {
      {{30, 20, 10}, {30, 20, 10}},   {{0, 0, 0}, {0, 0, 0}},         {{0, 90, 0}, {180, 90, 180}},
      {{-30, 0, 0}, {-30, 0, 0}},     {{-60, 0, 0}, {300, 0, 0}},     {{10, 120, 30}, {190, 60, 210}},
      {{0, -90, 0}, {0, 270, 0}},
  };
  for (auto& c : cases) {
    Matrix m;
    BuildRotationMatrix(m, c.in[0], c.in[1], c.in[2]);
    float r[3], s[3];
    GetRotationMatrixAngles(m, r[0], r[1], r[2], s[0], s[1], s[2]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], c.out[i], 0.02) << c.in[0] << " " << c.in[1] << " " << c.in[2];
  }
}

TEST(Rotation, ZSlantSignFollowsTheUpperTriangularForm) {
  for (float deg : {20.0f, -20.0f}) {
    double s = std::sin(deg * M_PI / 180), c = std::cos(deg * M_PI / 180);
    Matrix m;
    m.m[0][1] = static_cast<float>(s);
    m.m[1][1] = static_cast<float>(c);
    float r[3], sl[3];
    GetRotationMatrixAngles(m, r[0], r[1], r[2], sl[0], sl[1], sl[2]);
    // Angle between row 1 and the upright of the sheared frame.
    double expected = std::acos(c / std::sqrt(1 + s * s) * 1.0) * 180 / M_PI;
    // With s = 0.342 and c = 0.940 the cosine is 0.940 / 1.057 = 0.889, hence 27.24 degrees and
    // not 20. The sign is that of row 1 times row 0, which is s * c.
    EXPECT_NEAR(sl[2], deg > 0 ? expected : -expected, 1e-3);
    EXPECT_NEAR(std::fabs(sl[2]), 27.24, 0.01);

    Matrix t;
    // This slant lies below the diagonal. Scaling column 1 to unit length makes it (0, 1, 0), so
    // row 1 meets its upright with a cosine of 1 and the z slant reads as exactly 0.
    BuildTransformMatrix(t, 1, 1, 1, 0, 0, 0, 0, 0, deg);
    GetRotationMatrixAngles(t, r[0], r[1], r[2], sl[0], sl[1], sl[2]);
    EXPECT_EQ(sl[2], 0.0f);
  }
}

TEST(Rotation, TransformMatrixIsRotationTimesScaleTimesSlant) {
  Matrix m;
  BuildTransformMatrix(m, 2, 3, 4, 10, 20, 30, 5, 6, 7);
  EXPECT_EQ(m.rotation[1], 20);
  EXPECT_EQ(m.slant[2], 7);
  M3 r, s, d = {{2, 0, 0}, {0, 3, 0}, {0, 0, 4}}, rd, out;
  Reference(10, 20, 30, r);
  const double k = M_PI / 180;
  M3 sl = {{1, 0, 0}, {std::sin(7 * k), std::cos(7 * k), 0}, {std::sin(5 * k), std::sin(6 * k), std::cos(5 * k) * std::cos(6 * k)}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s[i][j] = sl[i][j];
  // The order counts: the scale stretches the columns of r before the slant mixes them.
  Mul(r, d, rd);
  Mul(rd, s, out);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.m[i][j], out[i][j], 1e-5);
}

TEST(Rotation, DegenerateMatricesStillWriteEveryOutput) {
  Matrix zero;
  for (auto& row : zero.m)
    for (float& e : row) e = 0;
  Matrix flatColumn;
  flatColumn.m[0][2] = flatColumn.m[1][2] = flatColumn.m[2][2] = 0;
  Matrix nearlyPole;  // |sb| a hair above 1 after normalising
  BuildRotationMatrix(nearlyPole, 0, 90, 0);
  nearlyPole.m[2][0] = 1.0000001f;
  for (const Matrix* m : {&zero, &flatColumn, &nearlyPole}) {
    float out[6];
    // Starting from NaN, an output left unwritten fails the finite check.
    for (float& o : out) o = std::nanf("");
    GetRotationMatrixAngles(*m, out[0], out[1], out[2], out[3], out[4], out[5]);
    for (float o : out) EXPECT_TRUE(std::isfinite(o));
  }
}

TEST(Rotation, CosSinTablesCoverMinus90To90) {
  for (int i = 0; i <= 16; ++i) {
    double a = (i - 8) * 11.25 * M_PI / 180;
    EXPECT_NEAR(CosTable()[i], std::cos(a), 1e-7);
    EXPECT_NEAR(SinTable()[i], std::sin(a), 1e-7);
  }
  // Entry 8 is the angle 0, computed without rounding, so exact equality holds.
  EXPECT_EQ(SinTable()[8], 0.0f);
  EXPECT_EQ(CosTable()[8], 1.0f);
}

}  // namespace
