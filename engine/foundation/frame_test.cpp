/*
 * Checks key interpolation and its helpers against results worked out separately. The orientation
 * tests build their keys from an axis and an angle, so the expected matrix comes from the same
 * formula at the interpolated angle, without passing through quaternions. Several output frames
 * start with recognisable wrong values, so that a call that writes nothing, or writes more than
 * its value part, fails the test.
 */
#include "engine/foundation/frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/foundation/time_variable_param.h"

namespace {

// Deleting a derived object through a base pointer is undefined without a virtual destructor, so
// losing it stops the build here.
static_assert(std::has_virtual_destructor_v<TFrame>);
static_assert(std::has_virtual_destructor_v<TTimeVariableParam<TFloatFrame>>);

// Rotation by deg degrees about axis (right-handed, column vectors).
Matrix Rotation(VECTEUR axis, double deg) {
  // The formula below holds only for a unit axis, and callers pass axes such as {1, 2, 3}.
  VECTEUR a = Normalized(axis);
  double t = deg * M_PI / 180, c = std::cos(t), s = std::sin(t), k = 1 - c;
  // Worked in double and narrowed at the end. For z and 90 degrees, c = 0, s = 1 and k = 1 give
  // r[0][1] = -1 and r[1][0] = 1, so x turns into y.
  double r[3][3] = {{c + a.x * a.x * k, a.x * a.y * k - a.z * s, a.x * a.z * k + a.y * s},
                    {a.y * a.x * k + a.z * s, c + a.y * a.y * k, a.y * a.z * k - a.x * s},
                    {a.z * a.x * k - a.y * s, a.z * a.y * k + a.x * s, c + a.z * a.z * k}};
  Matrix m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.m[i][j] = static_cast<float>(r[i][j]);
  return m;
}

void ExpectMatrixNear(const Matrix& a, const Matrix& b, float tolerance, const char* what) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], tolerance) << what << " [" << i << "][" << j << "]";
}

TEST(FloatFrames, LinearAndGeometricInterpolation) {
  // At a quarter of the period 2 -> 6 gives 2 + 4 * 0.25 = 3 linearly; at half of it 2 -> 8 gives
  // 2 * (8 / 2)^0.5 = 4 geometrically.
  struct Case {
    bool logarithmic;
    float a, b, t, period, expected;
  } cases[] = {
      {false, 2, 6, 1, 4, 3},     {false, -1, 1, 3, 4, 0.5f},
      {true, 2, 8, 2, 4, 4},      {true, 1, 16, 1, 4, 2},
      {true, -2, -8, 2, 4, -4},   // one sign, negative
      {true, 0, 8, 2, 4, 4},      // from zero: linear
      {true, -2, 6, 1, 4, 0},     // across zero: linear, not the log of a negative number
      {true, 4, 0, 1, 4, 0},      // to zero: the geometric limit
  };
  for (const Case& c : cases) {
    float result = -99;
    if (c.logarithmic) {
      TLogFloatFrame a(c.a), b(c.b), out(-99);
      a.InterpolateWith(&b, &out, c.t, c.period);
      result = out.value;
    } else {
      TFloatFrame a(c.a), b(c.b), out(-99);
      a.InterpolateWith(&b, &out, c.t, c.period);
      result = out.value;
    }
    EXPECT_NEAR(result, c.expected, 1e-5f) << c.logarithmic << " " << c.a << " -> " << c.b;
  }
}

TEST(MatrixFrame, QuaternionRoundTripAcrossAllBranches) {
  // Angles on both sides of 120 degrees take both conversion branches; the
  // axes pick each diagonal element as the largest.
  const VECTEUR axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, -1, -1}, {0.3, -0.5, 0.8}};
  for (const VECTEUR& axis : axes) {
    for (double deg : {0.0, 30.0, 119.0, 121.0, 179.0, 180.0, 250.0}) {
      Matrix m = Rotation(axis, deg), back;
      Quaternion q;
      ASSERT_TRUE(MatrixToQuaternion(m, q));
      // Checked apart from the round trip, because QuaternionToMatrix accepts any length and would
      // hide a wrong scale.
      EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-6);
      QuaternionToMatrix(q, back);
      // Matrices are compared instead of quaternions, since q and -q stand for the same rotation.
      ExpectMatrixNear(back, m, 2e-6f, "round trip");
    }
  }
}

// Both angles of a pair lie on the same side of 120 degrees, so the conversion does not switch
// branches between the keys; the next test covers the switch.
TEST(MatrixFrame, InterpolationTurnsAboutTheCommonAxis) {
  struct Case {
    VECTEUR axis;
    double from, to;
    float t, period;
  } cases[] = {
      {{0, 0, 1}, 0, 90, 1, 2},      {{1, 0, 0}, 10, 100, 1, 4},   {{0, 1, 0}, -40, 60, 3, 4},
      {{1, 2, 3}, 20, 110, 0.5, 1},  {{0.3, 0.5, 0.8}, 150, 175, 1, 3},
      {{0, 0, 1}, 45, 45, 0.3f, 1},  // equal keys: the nearly-equal branch
  };
  for (const Case& c : cases) {
    TMatrixFrame a(Rotation(c.axis, c.from)), b(Rotation(c.axis, c.to)), out;
    // The keys' own triples are 0, so copying a whole matrix into out would wipe these marks.
    out.value.rotation[0] = 7, out.value.slant[2] = 9;
    a.InterpolateWith(&b, &out, c.t, c.period);
    // The angle grows evenly with time: 10 to 100 degrees at 1 of 4 gives 10 + 90 * 0.25 = 32.5.
    double expected = c.from + (c.to - c.from) * (c.t / c.period);
    ExpectMatrixNear(out.value, Rotation(c.axis, expected), 2e-5f, "slerp");
    EXPECT_EQ(out.value.rotation[0], 7);
    EXPECT_EQ(out.value.slant[2], 9);
  }
}

TEST(MatrixFrame, OppositeQuaternionsTurnTowardsThePerpendicular) {
  // Just below and above 120 degrees the conversion gives nearly opposite
  // quaternions of nearly the same rotation.
  TMatrixFrame a(Rotation({1, 1, 1}, 119.9)), b(Rotation({1, 1, 1}, 120.1)), out;
  Quaternion q0, q1;
  MatrixToQuaternion(a.value, q0);
  MatrixToQuaternion(b.value, q1);
  // Guards the premise: unless the two quaternions are nearly opposite, the checks below would
  // exercise ordinary interpolation.
  ASSERT_LE(q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w, -0.99999);
  // The w component stays q0.z, so only the end is a plain rotation of the
  // key; every step is still a rotation.
  a.InterpolateWith(&b, &out, 1, 1);
  ExpectMatrixNear(out.value, Rotation({0, 0, 1}, 180) * a.value, 1e-5f, "end: half a turn about z");
  for (float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
    a.InterpolateWith(&b, &out, t, 1);
    Matrix transposed;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) transposed.m[i][j] = out.value.m[j][i];
    // A matrix times its transpose is the identity only when its rows are perpendicular and of
    // unit length.
    ExpectMatrixNear(out.value * transposed, Matrix(), 1e-6f, "orthonormal");
  }
}

TEST(MatrixFrame, NonFiniteMatrixGivesIdentity) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  Matrix bad[3];
  bad[0].m[1][1] = nan;
  bad[1].m[0][0] = -inf;  // trace -inf: the second branch with inf - inf
  bad[2].m[2][1] = inf;
  for (const Matrix& m : bad) {
    // out starts 50 degrees away from the identity, so leaving it untouched would fail. The bad
    // key is tried both as the earlier and as the later one.
    TMatrixFrame a(m), b(Rotation({0, 0, 1}, 30)), out(Rotation({1, 0, 0}, 50));
    a.InterpolateWith(&b, &out, 1, 2);
    ExpectMatrixNear(out.value, Matrix(), 0, "from a bad key");
    b.InterpolateWith(&a, &out, 1, 2);
    ExpectMatrixNear(out.value, Matrix(), 0, "to a bad key");
  }
  Matrix zero;
  QuaternionToMatrix(Quaternion{0, 0, 0, 0}, zero);
  ExpectMatrixNear(zero, Matrix(), 0, "zero quaternion");
}

TEST(PositionFrame, WithoutTableItKeepsItsPosition) {
  // The neighbour and the output hold other positions, so taking either by mistake shows. The
  // times include one before the key and one past the period.
  TPositionFrame key(VECTEUR{1, -2, 3}), next(VECTEUR{9, 9, 9});
  for (float t : {0.0f, 0.5f, 3.0f, -1.0f}) {
    TPositionFrame out(VECTEUR{5, 5, 5});
    key.InterpolateWith(&next, &out, t, 1);
    EXPECT_EQ(out.position, (VECTEUR{1, -2, 3})) << t;
  }
}

TEST(FrameTable, InterpolationExtrapolatesLinearlyOutside) {
  // The first segment has slope 1, so x = -4 extrapolates to -4; the last is flat, so x = 50 stays
  // at 3. At 1.5 the result is 0.5 * 3 + 0.5 * 1 = 2.
  const float table[] = {0, 1, 3, 3};
  struct Case {
    float x, expected;
  } cases[] = {{0, 0},      {0.5f, 0.5f}, {1.5f, 2}, {2.25f, 3}, {3, 3}, {50, 3},
               {-0.5f, -0.5f}, {-4, -4}, {std::numeric_limits<float>::quiet_NaN(), NAN}};
  for (const Case& c : cases) {
    float got = InterpolateTable(table, 4, c.x);
    // NaN is unequal even to itself, so it needs its own check.
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(got));
    else
      EXPECT_FLOAT_EQ(got, c.expected) << c.x;
  }
  EXPECT_EQ(InterpolateTable(table, 1, 7), 0);
  EXPECT_EQ(InterpolateTable(nullptr, 0, 7), 0);
}

}  // namespace
