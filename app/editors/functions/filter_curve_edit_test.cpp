/*
 * Checks the curve editing functions on filters built by hand or at random. CurveOf turns short
 * key lists into filters, and the tests then run an edit and compare keys, segment data or curve
 * values with the expected ones. Curve values are checked against Hermite, which works out the
 * same segment by another formula. The random curves use fixed seeds, so a failing trial can be
 * repeated.
 */
#include "app/editors/functions/filter_curve_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "app/test_support/comma_locale.h"

namespace {

// Listed in the order the tests' braces use. slopePrevious is the slope where the segment ending
// at this key begins, slopeKey the slope at the key itself; joint carries slopeKey into the next
// segment.
struct Key {
  int x, y;
  float slopePrevious = 0, slopeKey = 0;
  bool joint = false;
};

// A curve whose keys carry their segments' ends and slopes as given.
FiltreNumerique CurveOf(const std::vector<Key>& keys, bool smooth) {
  FiltreNumerique f;
  // A new filter already describes the diagonal, so it is emptied before the test's keys go in.
  f.Flush();
  for (const Key& k : keys) {
    FILTRE key{};
    key.point = {static_cast<std::int16_t>(k.x), static_cast<std::int16_t>(k.y)};
    key.readable.xKey = key.point.x;
    key.readable.yKey = key.point.y;
    key.readable.slopePrevious = k.slopePrevious;
    key.readable.slopeKey = k.slopeKey;
    key.readable.smoothJoint = k.joint ? 1 : 0;
    // The segment starts and the cubics are still zero at this point; a test that reads a smooth
    // curve has to call ComputeCubics or InitSegments first.
    f.Add(key);
  }
  f.smooth = smooth ? 1 : 0;
  f.identity = 0;
  return f;
}

// The Hermite segment in double from its basis functions, clamped as the
// engine clamps.
double Hermite(double x0, double y0, double m0, double x1, double y1, double m1, double x) {
  // h is the segment's length on the 0..1 scale and s the fraction of it covered. The slopes are
  // multiplied by h because the basis functions expect them per unit of s. ComputeCubics counts
  // from the right end instead, so the two formulas share no intermediate value.
  const double h = (x1 - x0) * 0.0001, s = (x - x0) / (x1 - x0);
  const double s2 = s * s, s3 = s2 * s;
  const double v = (2 * s3 - 3 * s2 + 1) * y0 * 0.0001 + (s3 - 2 * s2 + s) * h * m0 + (-2 * s3 + 3 * s2) * y1 * 0.0001 +
                   (s3 - s2) * h * m1;
  return std::clamp(v, 0.0, 1.0);
}

std::vector<Key> RandomKeys(std::mt19937& rng, int count, int minimumGap) {
  // The set keeps positions sorted and distinct, and starting with 10000 makes that the last key.
  std::set<int> xs{10000};
  std::uniform_int_distribution<int> position(1, 9999);
  // Ends only if the keys can fit. The largest request with a wide gap is 42 keys at least 101
  // apart: the 41 placed before the last one block at most 41 * 201 = 8241 of the 9999 positions,
  // so a free one remains.
  while (static_cast<int>(xs.size()) < count) {
    const int x = position(rng);
    bool apart = true;
    for (int other : xs) apart = apart && std::abs(other - x) >= minimumGap;
    if (apart) xs.insert(x);
  }
  std::uniform_int_distribution<int> value(0, 10000);
  std::uniform_real_distribution<float> slope(-3.0f, 3.0f);
  std::bernoulli_distribution coin(0.5);
  std::vector<Key> keys;
  for (int x : xs) keys.push_back({x, value(rng), slope(rng), slope(rng), coin(rng)});
  return keys;
}

TEST(FilterCurveEditTest, CubicsFollowTheHermiteSegmentThroughEachKeysEndsAndSlopes) {
  std::mt19937 rng(61);
  for (int trial = 0; trial < 40; ++trial) {
    // The first two trials pin the extremes, 2 keys and 200 keys; the others draw a count between
    // them.
    const int count = trial == 0 ? 2 : trial == 1 ? 200 : std::uniform_int_distribution<int>(2, 200)(rng);
    const std::vector<Key> keys = RandomKeys(rng, count, 1);
    FiltreNumerique f = CurveOf(keys, true);
    ComputeCubics(f);
    for (int i = 0; i < count; ++i) {
      const double x0 = i == 0 ? 0 : keys[i - 1].x, y0 = i == 0 ? 0 : keys[i - 1].y;
      // Repeats the joint rule: a smooth joint at the previous key replaces the starting slope
      // given for this segment.
      const double m0 = i > 0 && keys[i - 1].joint ? keys[i - 1].slopeKey : keys[i].slopePrevious;
      // At the key itself the cubic is reduced to its constant term, which allows a much tighter
      // tolerance than inside the segment.
      ASSERT_NEAR(FilterValue(f, static_cast<float>(keys[i].x)), keys[i].y * 0.0001, 1e-6) << "key " << i;
      for (double s : {0.1, 0.25, 0.5, 0.75, 0.9}) {
        const int x = static_cast<int>(x0 + s * (keys[i].x - x0));
        // In a short segment the cut position can fall back onto its start: between 100 and 105, a
        // fraction of 0.1 gives 100.
        if (x <= x0) continue;
        ASSERT_NEAR(FilterValue(f, static_cast<float>(x)), Hermite(x0, y0, m0, keys[i].x, keys[i].y, keys[i].slopeKey, x),
                    5e-5)
            << "trial " << trial << " key " << i << " at " << x;
      }
    }
  }
}

TEST(FilterCurveEditTest, ASegmentOfNoLengthHasNoCurvature) {
  // The first key stands at 0, where the first segment also starts, so the length is zero and only
  // the key's slope and value remain as coefficients. The second key still has to receive (0,
  // 3000) as its start.
  FiltreNumerique f = CurveOf({{0, 3000, 0.5f, 2.0f}, {10000, 10000, 0, 1.0f}}, true);
  ComputeCubics(f);
  EXPECT_EQ(f[0].smooth.a, 0.0f);
  EXPECT_EQ(f[0].smooth.b, 0.0f);
  EXPECT_EQ(f[0].smooth.c, 2.0f);
  EXPECT_FLOAT_EQ(f[0].smooth.d, 0.3f);
  EXPECT_EQ(f[1].readable.xPrevious, 0);
  EXPECT_EQ(f[1].readable.yPrevious, 3000);
}

TEST(FilterCurveEditTest, InitSegmentsGivesFlatSlopesAtEveryKeyThroughTheKeys) {
  const std::vector<Key> keys = {{2500, 8000}, {6000, 2000}, {10000, 10000}};
  FiltreNumerique f = CurveOf(keys, false);
  InitSegments(f);
  // InitSegments fills in the cubics but leaves the curve's kind alone; the flag is set here so
  // that FilterValue reads them.
  f.smooth = 1;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(f[static_cast<int>(i)].readable.smoothJoint, 1);
    const double x0 = i == 0 ? 0 : keys[i - 1].x, y0 = i == 0 ? 0 : keys[i - 1].y;
    for (double s : {0.0, 0.3, 0.5, 1.0}) {
      const int x = static_cast<int>(x0 + s * (keys[i].x - x0));
      if (s > 0 && x <= x0) continue;
      EXPECT_NEAR(FilterValue(f, static_cast<float>(x)), Hermite(x0, y0, 0, keys[i].x, keys[i].y, 0, x), 5e-5)
          << i << " " << s;
    }
  }
  // An S between the keys: flat at both ends, halfway at the middle.
  EXPECT_NEAR(FilterValue(f, 4250), 0.5, 1e-4);
}

TEST(FilterCurveEditTest, FindKeyPointAnswersTheKeyWithin49AsABruteForce) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 5; ++trial) {
    // Keys 101 apart mean that at most one is within 49 of a position. A position 50 past a key is
    // at least 51 from the next, so the answer there must be -1.
    const std::vector<Key> keys = RandomKeys(rng, 2 + trial * 10, 101);
    const FiltreNumerique f = CurveOf(keys, false);
    // Runs 60 past both ends, beyond the reach of a key at either of them.
    for (int q = -60; q <= 10060; ++q) {
      int want = -1;
      for (std::size_t i = 0; i < keys.size(); ++i)
        if (std::abs(q - keys[i].x) < 50) want = static_cast<int>(i);
      ASSERT_EQ(FindKeyPoint(f, q), want) << q;
    }
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
      EXPECT_EQ(FindKeyPoint(f, keys[i].x + 49), static_cast<int>(i));
      EXPECT_EQ(FindKeyPoint(f, keys[i].x - 49), static_cast<int>(i));
      EXPECT_EQ(FindKeyPoint(f, keys[i].x + 50), -1);
      EXPECT_EQ(FindKeyPoint(f, keys[i].x - 50), -1);
    }
  }
  // A curve that stops short of the end finds nothing past its last key.
  EXPECT_EQ(FindKeyPoint(CurveOf({{3000, 1000}}, false), 5000), -1);
}

TEST(FilterCurveEditTest, IdentityOnlyForOneStraightKeyAtFullValue) {
  struct Case {
    std::vector<Key> keys;
    bool smooth;
    int want;
  } cases[] = {
      {{{10000, 10000}}, false, 1},
      {{{10000, 10000}}, true, 0},
      {{{10000, 9999}}, false, 0},
      {{{5000, 5000}, {10000, 10000}}, false, 0},
  };
  for (const Case& c : cases) {
    FiltreNumerique f = CurveOf(c.keys, c.smooth);
    // Starts from the opposite of the wanted flag, so a case passes only if UpdateIdentity really
    // writes it.
    f.identity = static_cast<std::uint8_t>(1 - c.want);
    UpdateIdentity(f);
    EXPECT_EQ(f.identity, c.want) << c.keys.size() << " " << c.smooth;
  }
}

std::vector<int> Positions(const FiltreNumerique& f) {
  std::vector<int> xs;
  for (int i = 0; i < f.Count(); ++i) xs.push_back(f[i].point.x);
  return xs;
}

TEST(FilterCurveEditTest, NewKeysGoInOrderUnlessTheyChangeNothing) {
  // The first case also shows the cut to whole positions, 1000.7 becoming 1000. In the last, the
  // straight line from (0, 0) to (4000, 2000) already has 1000 at position 2000, so nothing is
  // added.
  struct Case {
    const char* what;
    float position;
    int value;
    bool added;
    std::vector<int> positions;
  } cases[] = {
      {"before the first key", 1000.7f, 9000, true, {1000, 4000, 10000}},
      {"between", 7000, 100, true, {4000, 7000, 10000}},
      {"the value already there", 2000, 1000, false, {4000, 10000}},
  };
  for (const Case& c : cases) {
    FiltreNumerique f = CurveOf({{4000, 2000}, {10000, 10000}}, false);
    // Gives the segments their starts and flat slopes, so any other slope found later comes from
    // the added key.
    InitSegments(f);
    ASSERT_EQ(AddKeyPoint(f, {c.position, c.value, 0.5f, 0.25f, false}), c.added) << c.what;
    EXPECT_EQ(Positions(f), c.positions) << c.what;
    if (!c.added) continue;
    const int k = FindKeyPoint(f, static_cast<int>(c.position));
    EXPECT_NEAR(FilterValue(f, static_cast<float>(static_cast<int>(c.position))), c.value * 0.0001, 1e-6) << c.what;
    EXPECT_EQ(f[k].readable.slopeKey, 0.5f) << c.what;
    EXPECT_EQ(f[k].extra, FLTRFLT{}) << c.what;
    // The new key's smooth joint carries its left slope into the next segment.
    EXPECT_EQ(f[k + 1].readable.slopePrevious, 0.5f) << c.what;
    EXPECT_EQ(f[k + 1].readable.xPrevious, static_cast<int>(c.position)) << c.what;
    // The new key's own joint is smooth: ComputeCubics carries its slope on.
    EXPECT_EQ(f[k].readable.smoothJoint, 1) << c.what;
  }
  // At 200 keys nothing more goes in.
  std::vector<Key> many;
  // Keys at 50, 100 and so on up to 10000 make exactly 200. Position 25 is free and 5000 differs
  // from the flat curve there, so only the count can refuse the new key.
  for (int i = 1; i <= 200; ++i) many.push_back({i * 50, 0});
  FiltreNumerique full = CurveOf(many, false);
  EXPECT_FALSE(AddKeyPoint(full, {25, 5000, 0, 0, false}));
  EXPECT_EQ(full.Count(), 200);
}

TEST(FilterCurveEditTest, DeletingAKeyJoinsItsNeighboursAndRefusesTheLast) {
  // The positions lie 30, 40, 50 and 10 away from the nearest key. The first two are within reach,
  // the third is just outside it, and the fourth finds the last key, which is refused for being
  // the last.
  struct Case {
    const char* what;
    float position;
    bool deleted;
    std::vector<int> positions;
    int nextXPrevious, nextYPrevious;
  } cases[] = {
      {"the first", 2030, true, {6000, 10000}, 0, 0},
      {"the middle", 5960, true, {2000, 10000}, 2000, 3000},
      {"none within 49", 2050, false, {2000, 6000, 10000}, 0, 0},
      {"the last", 9990, false, {2000, 6000, 10000}, 0, 0},
  };
  for (const Case& c : cases) {
    FiltreNumerique f = CurveOf({{2000, 3000}, {6000, 7000, 0, 0, false}, {10000, 10000}}, true);
    ComputeCubics(f);
    ASSERT_EQ(DeleteKeyPoint(f, c.position), c.deleted) << c.what;
    EXPECT_EQ(Positions(f), c.positions) << c.what;
    if (!c.deleted) continue;
    // Picks the key that followed the deleted one: 6000 is now first if 2000 went, otherwise 10000
    // is second. Both were built without a joint, so a joint found here was set by the deletion.
    const FILTRE& next = f[0].point.x == 6000 ? f[0] : f[1];
    EXPECT_EQ(next.readable.xPrevious, c.nextXPrevious) << c.what;
    EXPECT_EQ(next.readable.yPrevious, c.nextYPrevious) << c.what;
    EXPECT_EQ(next.readable.smoothJoint, 1) << c.what;
  }
  // Deleting the first of two on a straight curve leaves the identity line.
  FiltreNumerique f = CurveOf({{5000, 2000}, {10000, 10000}}, false);
  // What remains is one straight key at (10000, 10000). The flag is only brought up to date by the
  // separate UpdateIdentity call.
  InitSegments(f);
  ASSERT_TRUE(DeleteKeyPoint(f, 5000));
  UpdateIdentity(f);
  EXPECT_EQ(f.identity, 1);
  EXPECT_NEAR(FilterValue(f, 3000), 0.3, 1e-6);
}

TEST(FilterCurveEditTest, TypedValuesAndSlopesChangeOnlyWhatDiffersFromTheCurve) {
  // InitSegments overwrites the slopes and joints given to CurveOf, so each check starts with flat
  // slopes and smooth joints.
  const auto fresh = [](int y = 2000) {
    FiltreNumerique f = CurveOf({{4000, y, 0, 0, true}, {10000, 10000}}, true);
    InitSegments(f);
    return f;
  };
  {
    FiltreNumerique f = fresh();
    // 4049 is still within reach of the key at 4000, and it is that key's value which moves; 4050
    // below is one step too far and must leave the filter equal to a fresh one.
    EXPECT_TRUE(TypeValue(f, 4049, 6000));
    EXPECT_EQ(f[0].point.y, 6000);
    EXPECT_EQ(f[1].readable.yPrevious, 6000);
    EXPECT_NEAR(FilterValue(f, 4000), 0.6, 1e-6);
    FiltreNumerique far = fresh();
    EXPECT_FALSE(TypeValue(far, 4050, 6000));
    EXPECT_TRUE(far == fresh());
    FiltreNumerique same = fresh();
    EXPECT_FALSE(TypeValue(same, 4000, 2000));
  }
  // joint and changed are the expected answer, left and right the contents of the two slope
  // fields, and leftField says which of them was typed.
  struct Case {
    const char* what;
    bool leftField;
    float left, right;
    bool joint, changed;
    int y = 2000;
  } cases[] = {
      {"equal slopes keep the joint", true, 0.7f, 0.7f, true, true},
      {"different slopes clear it", true, 0.7f, 0.2f, false, true},
      // Flat on both sides: the curve's slope there is exactly 0.
      {"the slope the curve has", true, 0.0f, 0.0f, true, false, 0},
      {"a right slope", false, 0.4f, 0.9f, false, true},
  };
  for (const Case& c : cases) {
    FiltreNumerique f = fresh(c.y);
    const FiltreNumerique before = f;
    const SlopeEdit edit = c.leftField ? TypeLeftSlope(f, 4000, c.left, c.right) : TypeRightSlope(f, 4000, c.left, c.right);
    EXPECT_EQ(edit.joint, c.joint) << c.what;
    EXPECT_EQ(edit.changed, c.changed) << c.what;
    if (!c.changed) {
      // Compares the whole filter, so an unchanged answer also means that no joint flag or
      // coefficient was rewritten.
      EXPECT_TRUE(f == before) << c.what;
      continue;
    }
    EXPECT_EQ(f[0].readable.smoothJoint, c.joint ? 1 : 0) << c.what;
    if (c.leftField) {
      // The tolerance covers the rounding to two decimals, up to 0.005, and the slope being
      // measured over one position step instead of exactly at the key.
      EXPECT_NEAR(std::stod(LeftSlopeText(f, 4000)), c.left, 0.011) << c.what;
      // The joint carries the left slope into the next segment.
      if (c.joint) {
        EXPECT_NEAR(std::stod(RightSlopeText(f, 4000)), c.left, 0.011) << c.what;
      }
    } else {
      EXPECT_NEAR(std::stod(RightSlopeText(f, 4000)), c.right, 0.011) << c.what;
    }
  }
  // Ticking the joint makes the next segment start with the left slope.
  FiltreNumerique f = CurveOf({{4000, 2000, 0, 1.5f, false}, {10000, 10000, -0.5f, 0}}, true);
  ComputeCubics(f);
  ASSERT_NE(LeftSlopeText(f, 4000), RightSlopeText(f, 4000));
  ASSERT_TRUE(SetSmoothJoint(f, 4000, true));
  EXPECT_EQ(LeftSlopeText(f, 4000), RightSlopeText(f, 4000));
  EXPECT_FALSE(SetSmoothJoint(f, 6000, true));
}

TEST(FilterCurveEditTest, FieldTextsUseThePointAndMarkTheEnds) {
  // Active for the whole test, so a text formatted without the C numeric scope would show a comma.
  CommaLocale comma;
  FiltreNumerique f;  // the diagonal
  // 9999 is the last position with a right slope. 0.125 is exact in binary and so a true tie,
  // which rounds to the even digit and gives 0.12.
  struct Case {
    std::string got, want;
  } cases[] = {
      {LeftSlopeText(f, 0), "?????????"},   {LeftSlopeText(f, 5000), "1.00"},
      {RightSlopeText(f, 9999), "1.00"},    {RightSlopeText(f, 10000), "?????????"},
      {ValueText(f, 2500), "0.25"},         {FieldText(0.125), "0.12"},
      {FieldText(-3.456), "-3.46"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(FilterCurveEditTest, KeyButtonsFollowTheKeyAtThePosition) {
  FiltreNumerique f = CurveOf({{3000, 2000}, {10000, 10000}}, false);
  // The wanted buttons are in the order joint, remove, add. 3020 is within reach of the key at
  // 3000 and 5000 of none. 9960 reaches the key at 10000, but the remove button goes by the
  // position, which is below 10000.
  struct Case {
    float position;
    bool smooth;
    KeyButtons want;
  } cases[] = {
      {3020, false, {false, true, false}}, {3020, true, {true, true, false}}, {5000, true, {false, false, true}},
      {10000, true, {true, false, false}}, {9960, false, {false, true, false}},
  };
  for (const Case& c : cases) {
    f.smooth = c.smooth ? 1 : 0;
    const KeyButtons got = KeyButtonsAt(f, c.position);
    EXPECT_EQ(got.joint, c.want.joint) << c.position;
    EXPECT_EQ(got.remove, c.want.remove) << c.position;
    EXPECT_EQ(got.add, c.want.add) << c.position;
  }
}

TEST(FilterCurveEditTest, MarkersSitOnTheStripsScaledBetweenTheirLimits) {
  // Horizontal strip at (52, 130) 153 wide, vertical at (18, 12) 77 high, markers 10.
  const MarkerGeometry g = MarkerGeometry::FromStrips(10, 52, 130, 153, 18, 12, 77);
  EXPECT_EQ(g.right, 52 + 153 - 10 + 1);
  EXPECT_EQ(g.bottomLimit, 12 + 77 - 10 + 1);
  // The markers' left edges run over 196 - 52 = 144 pixels and their top edges over 80 - 12 = 68.
  // For 3333 the result is 47.995 + 52, which is cut to 99 and not rounded to 100.
  struct Case {
    int got, want;
  } cases[] = {
      {g.HorizontalMarker(0), 52},   {g.HorizontalMarker(10000), 196}, {g.HorizontalMarker(5000), 124},
      {g.HorizontalMarker(3333), 99}, {g.VerticalMarker(0), 80},        {g.VerticalMarker(10000), 12},
      {g.VerticalMarker(5000), 46},  {g.VerticalMarker(2500), 63},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(FilterCurveEditTest, DragsStopShortOfNeighboursAndAtTheLimits) {
  const MarkerGeometry g = MarkerGeometry::FromStrips(10, 52, 130, 153, 18, 12, 77);
  // The crowded middle is deliberate: the key at index 2 would need a marker of at least 101 and
  // at most 100, so it cannot move at all, while index 1 may still go back as far as 71.
  const std::vector<int> markers = {70, 100, 100, 101, 196};
  struct Case {
    const char* what;
    int index, mouse;
    bool moves;
    int marker;
  } cases[] = {
      {"free", 0, 60, true, 60},
      {"past the next", 0, 150, true, 99},
      {"before the left limit", 0, 10, true, 52},
      {"before the previous", 1, 20, true, 71},
      {"no pixel between its neighbours", 2, 90, false, 0},
      {"past the last's marker", 3, 400, true, 195},
      {"the last key", 4, 100, false, 0},
  };
  for (const Case& c : cases) {
    DragStep step;
    ASSERT_EQ(DragHorizontal(g, markers, c.index, c.mouse, step), c.moves) << c.what;
    if (!c.moves) continue;
    EXPECT_EQ(step.marker, c.marker) << c.what;
    // The expected value comes from the clamped marker, not from the mouse: a drag to 150 that
    // stops at 99 gives the value of pixel 99.
    EXPECT_EQ(step.value, static_cast<int>(10000.0f / 144 * static_cast<float>(c.marker - 52))) << c.what;
  }
  struct Vertical {
    int mouse, marker, value;
  } verticals[] = {{0, 12, 10000}, {46, 46, 5000}, {200, 80, 0}, {79, 79, 147}};
  for (const Vertical& v : verticals) {
    const DragStep step = DragVertical(g, v.mouse);
    EXPECT_EQ(step.marker, v.marker) << v.mouse;
    EXPECT_EQ(step.value, v.value) << v.mouse;
  }
}

TEST(FilterCurveEditTest, ReadOutDividesByThePictureAndClamps) {
  // The value grows upwards while pixels grow downwards: in a picture 76 high, 19 from the top
  // reads 1 - 0.25 = 0.75. The last two points lie outside the picture and are held at its edges.
  struct Case {
    int px, py;
    float x, y;
  } cases[] = {{0, 0, 0, 1}, {152, 76, 1, 0}, {76, 19, 0.5f, 0.75f}, {-5, 300, 0, 0}, {400, -9, 1, 1}};
  for (const Case& c : cases) {
    const ReadOut r = ReadOutAt(c.px, c.py, 152, 76);
    EXPECT_FLOAT_EQ(r.x, c.x) << c.px;
    EXPECT_FLOAT_EQ(r.y, c.y) << c.py;
  }
}


}  // namespace
