#include "engine/materials/filter_evaluation.h"
#include "engine/test_support/float_limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Key {
  std::int16_t x, y;
  float a = 0, b = 0, c = 0, d = 0;  // the cubic of the segment ending here
};

FiltreNumerique Curve(std::initializer_list<Key> keys, bool smooth) {
  FiltreNumerique f;
  f.Flush();
  for (const Key& k : keys) {
    FILTRE point;
    point.point = {k.x, k.y};
    point.smooth = {k.x, k.a, k.b, k.c, k.d};
    f.Add(point);
  }
  f.smooth = smooth ? 1 : 0;
  f.identity = 0;
  return f;
}

// Straight segments in double, choosing the segment by the integer part.
double LinearReference(const FiltreNumerique& f, double x) {
  const int n = static_cast<int>(x);
  if (n <= f[0].point.x) return f[0].point.x == 0 ? f[0].point.y / 10000.0 : f[0].point.y * x / 10000.0 / f[0].point.x;
  int i = 1;
  while (f[i].point.x < n) ++i;
  const FLTR a = f[i - 1].point, b = f[i].point;
  return (a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)) / 10000.0;
}


TEST(ExtraireFiltre, StraightCurvesFollowTheirSegments) {
  FiltreNumerique identity;  // one key (10000, 10000)
  FiltreNumerique falling = Curve({{0, 10000}, {10000, 0}}, false);
  FiltreNumerique late = Curve({{2000, 4000}, {10000, 10000}}, false);
  FiltreNumerique peak = Curve({{0, 0}, {5000, 10000}, {10000, 0}}, false);
  FiltreNumerique steps = Curve({{300, 1000}, {301, 9000}, {4000, 2500}, {9999, 7000}, {10000, 10000}}, false);
  struct Case {
    FiltreNumerique* f;
    float x, expected;
  } cases[] = {
      {&identity, 0, 0},          {&identity, 5000, 0.5f},    {&identity, 10000, 1},
      {&falling, 0, 1},           {&falling, 5000, 0.5f},     {&falling, 10000, 0},
      {&late, 1000, 0.2f},        {&late, -500, -0.1f},       {&late, 2000, 0.4f},
      {&peak, 5000, 1},
      // The segment is chosen by the integer part: 5000.5 still climbs.
      {&peak, 5000.5f, 1.0001f},
      // Just past the last key, with the same integer part, the segment extends.
      {&identity, 10000.5f, 1.00005f},
  };
  for (const auto& c : cases) EXPECT_NEAR(ExtraireFiltre(c.x, c.f), c.expected, 2e-6) << c.x;
  for (FiltreNumerique* f : {&identity, &falling, &late, &peak, &steps})
    for (float x = -700; x <= 10000; x += 37.25f)
      ASSERT_NEAR(ExtraireFiltre(x, f), LinearReference(*f, x), 2e-6) << x;
  // The rounding order, pinned bit for bit; at 302 and 1000 a factor 0.0001f
  // rounded before the division would give one unit less.
  const float pinned[][2] = {{300.5f, 0x1.9a485cp-4f}, {2345.678f, 0x1.14d6fcp-1f}, {9999.25f, 0x1.6668dcp-1f},
                             {7777.7f, 0x1.11167ep-1f}, {302, 0x1.ccb5c4p-1f},      {1000, 0x1.8de92ap-1f}};
  for (const auto& p : pinned) EXPECT_EQ(ExtraireFiltre(p[0], &steps), p[1]) << p[0];
  // At a key the value is the key's own.
  for (int i = 0; i < steps.Count(); ++i)
    EXPECT_FLOAT_EQ(ExtraireFiltre(steps[i].point.x, &steps), steps[i].point.y / 10000.0f);
  // On and before the first key the value is y / 10000 rounded once, exactly.
  FiltreNumerique atZero = Curve({{0, 4000}, {10000, 1234}}, false);
  const struct {
    FiltreNumerique* f;
    float x, expected;
  } exact[] = {{&atZero, 0, 0.4f}, {&atZero, -3, 0.4f},  {&late, 2000, 0.4f}, {&late, 1000, 0.2f},
               {&late, -500, -0.1f}, {&steps, 10001, 1}};
  for (const auto& c : exact) EXPECT_EQ(ExtraireFiltre(c.x, c.f), c.expected) << c.x;
}

TEST(ExtraireFiltre, SmoothCurvesEvaluateTheCubicOfTheNextKeyAndClamp) {
  // Below 5000 the first cubic dips under 0; just before 10000 the second rises over 1.
  FiltreNumerique f = Curve({{5000, 200, 0, 0, 1, 0.02f}, {10000, 9800, 2, 1, -1, 0.98f}}, true);
  for (float x = -200; x <= 10000; x += 13.5f) {
    const FILTRE& key = f[static_cast<int>(x) <= 5000 ? 0 : 1];
    const double t = (x - key.smooth.x0) / 10000.0;
    const double cubic = key.smooth.a * t * t * t + key.smooth.b * t * t + key.smooth.c * t + key.smooth.d;
    ASSERT_NEAR(ExtraireFiltre(x, &f), std::clamp(cubic, 0.0, 1.0), 1e-6) << x;
  }
  EXPECT_EQ(ExtraireFiltre(5000, &f), 0.02f);
  EXPECT_EQ(ExtraireFiltre(10000, &f), 0.98f);
  EXPECT_EQ(ExtraireFiltre(9500, &f), 1.0f);
  EXPECT_EQ(ExtraireFiltre(4000, &f), 0.0f);
  // The integer part picks the key: 5000.9 still uses the first cubic.
  EXPECT_NEAR(ExtraireFiltre(5000.9f, &f), 0.02 + 0.9 / 10000, 1e-6);
  // t = (x - x0) x 0.0001 rounded once; a factor 0.0001f would end on 0x1.fb648p-12.
  EXPECT_EQ(ExtraireFiltre(0x1.2c4d6cp+12f, &f), 0x1.fb64p-12f);
}

TEST(ExtraireFiltre, PositionsOutsideTheCurveNeverReadPastIt) {
  FiltreNumerique straight = Curve({{2000, 4000}, {8000, 6000}}, false);
  FiltreNumerique smooth = Curve({{2000, 4000, 0, 0, 1, 0.4f}, {8000, 6000, 0, 0, 0.5f, 0.6f}}, true);
  FiltreNumerique empty = Curve({}, false);
  FiltreNumerique zeroFirst = Curve({{2000, 0}, {10000, 10000}}, false);
  struct Case {
    FiltreNumerique* f;
    float x, expected;
  } cases[] = {
      // Past the last key, or NaN: the last key's value.
      {&straight, 8001, 0.6f},  {&straight, 3e9f, 0.6f},  {&straight, kInf, 0.6f}, {&straight, kNaN, 0.6f},
      {&smooth, 8001, 0.6f},    {&smooth, 1e30f, 0.6f},   {&smooth, kNaN, 0.6f},
      // Far below, the straight curve keeps extrapolating; the smooth one is clamped.
      // It stops at -2^31, so a first key of value 0 gives 0, never NaN.
      {&straight, -1e6f, -200}, {&straight, -kInf, -2147483648.0f / 5000}, {&zeroFirst, -kInf, 0},
      {&zeroFirst, -1e30f, 0}, {&smooth, -kInf, 0},
      {&empty, 5000, 0},        {&empty, kNaN, 0},
  };
  for (const auto& c : cases) {
    const float v = ExtraireFiltre(c.x, c.f);
    EXPECT_FALSE(std::isnan(v)) << c.x;
    EXPECT_FLOAT_EQ(v, c.expected) << c.x;
  }
}

}  // namespace
