/*
 * Checks the computed position path against a second evaluation: Build turns the sample paths into
 * lists, whose knots, segments and frame tables are compared with knots rebuilt from the key
 * positions and with a de Boor evaluation in double. Further tests cover frame rates and table
 * lengths, tables handed in, easing, copies that outlive their source, and empty or oddly timed
 * lists. Tests pick some paths from kPaths by index, so its order matters. Position tolerances
 * mostly scale with Size, because the list solves for its control points in float.
 */
#include "engine/foundation/position_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The point of a cubic B-spline segment by de Boor's algorithm, in double,
// from the segment's eight knots (span [t[3], t[4]]) and four control points.
VECTEUR DeBoor(const float* knots, const VECTEUR* control, double u) {
  double t[8];
  for (int i = 0; i < 8; ++i) t[i] = knots[i];
  VECTEUR d[4] = {control[0], control[1], control[2], control[3]};
  for (int r = 1; r <= 3; ++r) {
    // j runs downward so that d[j - 1] still holds the value of the previous round when d[j] is
    // replaced.
    for (int j = 3; j >= r; --j) {
      double lo = t[j], hi = t[j + 4 - r];
      // Repeated knots make hi equal lo, as at the fourfold ends of an open path; alpha 0 then
      // avoids 0 / 0.
      double alpha = hi == lo ? 0 : (u - lo) / (hi - lo);
      d[j] = (1 - alpha) * d[j - 1] + alpha * d[j];
    }
  }
  return d[3];
}

VECTEUR SegmentPoint(const TPositionFrame& key, double u) { return DeBoor(key.knots, key.controlPoints, u); }

// Central difference of the de Boor segment.
VECTEUR SegmentDerivative(const TPositionFrame& key, double u) {
  // A step past a knot stays on the same cubic, because DeBoor never changes span. The tangents of
  // two neighbouring segments can therefore be compared exactly at their join.
  const double h = 1e-4;
  return (SegmentPoint(key, u + h) - SegmentPoint(key, u - h)) * (0.5 / h);
}

// Times and positions are read by the same index and need equal lengths; the last time must be the
// largest, since tests take it as the end of the path.
struct Path {
  std::string name;
  bool loop;
  float fps;
  std::vector<float> times;
  std::vector<VECTEUR> positions;  // in loop mode the last repeats the first
};

TPositionList Build(const Path& path) {
  TPositionList list;
  // The rate comes first because each SetValue recomputes the path, and with it a frame table
  // whose length depends on the rate.
  list.SetFramesPerSecond(path.fps);
  for (size_t i = 0; i < path.times.size(); ++i) list.SetValue(path.times[i], TPositionFrame(path.positions[i]));
  if (path.loop) {
    list.SetRepeatMode(kRepeatLoop);
    // ComputeSpline reads the repeat mode, so it runs again here to wrap the finished set of keys
    // into a closed curve.
    list.ComputeSpline();
  }
  return list;
}

VECTEUR Offset(VECTEUR o, VECTEUR p) { return o + p; }

// Key times fall on whole frames, which GetValueFollowsTheFrameTable relies on: the second path
// runs at 16 fps, where 0.75 s is frame 12, while at 15 fps it would be 11.25.
const Path kPaths[] = {
    {"open", false, 15, {0, 1, 2, 4, 5}, {{0, 0, 0}, {10, 0, 0}, {10, 10, 2}, {0, 15, 5}, {-5, 5, 0}}},
    {"open, far from the origin",
     false,
     16,
     {0, 0.75f, 2, 2.5f, 4},
     {Offset({1000, -2000, 50}, {0, 0, 0}), Offset({1000, -2000, 50}, {3, 1, 0}),
      Offset({1000, -2000, 50}, {30, -4, 8}), Offset({1000, -2000, 50}, {31, -6, 8}),
      Offset({1000, -2000, 50}, {60, 0, 0})}},
    {"two keys", false, 15, {0, 2}, {{1, 2, 3}, {4, 6, 3}}},
    {"a key repeated in place", false, 15, {0, 1, 2}, {{0, 0, 0}, {0, 0, 0}, {3, 0, 0}}},
    {"loop", true, 15, {0, 1, 2, 4, 5}, {{0, 0, 0}, {10, 0, 0}, {10, 10, 2}, {0, 15, 5}, {0, 0, 0}}},
    {"loop of two keys and the closing key", true, 15, {0, 2, 3}, {{0, 0, 0}, {8, 4, 0}, {0, 0, 0}}},
};

double Size(const Path& path) {
  // Starting from 1 keeps the tolerances from shrinking to nothing for paths close to the origin.
  double size = 1;
  for (const VECTEUR& p : path.positions) size = std::max(size, Length(p));
  return size;
}

TEST(PositionPath, KnotsAreChordLengths) {
  for (const Path& path : kPaths) {
    TPositionList list = Build(path);
    const int n = list.GetKeyCount();
    const bool closed = path.loop && n > 2;
    // The sequence of points: wrapped four keys on each side when closed.
    std::vector<VECTEUR> seq;
    if (closed)
      for (int i = -4; i <= n + 3; ++i) seq.push_back(path.positions[((i % (n - 1)) + (n - 1)) % (n - 1)]);
    else
      seq = path.positions;
    const int count = static_cast<int>(seq.size());
    std::vector<float> u(count + 6, 0);
    // The sum is kept in float, with the same rounding as the list, so that the knots can be
    // compared to within a few units in the last place.
    for (int m = 4; m <= count + 2; ++m) u[m] = u[m - 1] + std::max(0.001f, static_cast<float>(Length(seq[m - 3] - seq[m - 4])));
    for (int m = count + 3; m < count + 6; ++m) u[m] = u[count + 2];
    for (int k = 0; k < n; ++k) {
      const TPositionFrame& key = list.Keys()[k].value;
      for (int c = 0; c < 8; ++c) {
        if (closed) {
          // No segment starts at the closing key, so its upper four knots collapse onto its own
          // parameter. The other knots are shifted to make key 0 start at parameter 0.
          float expected = (k == n - 1 && c >= 4) ? key.knots[3] : u[k + 4 + c] - u[4];
          EXPECT_FLOAT_EQ(key.knots[c], expected) << path.name << " key " << k << " knot " << c;
        } else if (k + c < count + 6) {
          EXPECT_FLOAT_EQ(key.knots[c], u[k + c]) << path.name << " key " << k << " knot " << c;
        }
      }
    }
  }
  // Two keys: a straight segment at rest at both ends.
  TPositionList two = Build(kPaths[2]);
  const TPositionFrame& first = two.Keys()[0].value;
  // The chord from (1, 2, 3) to (4, 6, 3) is 5 long, so the parameter runs from 0 to 5 with
  // fourfold knots at both ends.
  const float expected[8] = {0, 0, 0, 0, 5, 5, 5, 5};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(first.knots[c], expected[c]) << c;
  const VECTEUR p0{1, 2, 3}, p1{4, 6, 3};
  const VECTEUR control[4] = {p0, p0, p1, p1};
  for (int c = 0; c < 4; ++c) EXPECT_TRUE(first.controlPoints[c].ApproxEqual(control[c])) << c;
  // A key repeated in place still advances the parameter.
  TPositionList repeated = Build(kPaths[3]);
  // The chord of length 0 is raised to the minimum of 0.001; without it the segment would have no
  // parameter range to divide by.
  EXPECT_FLOAT_EQ(repeated.Keys()[1].value.knots[3] - repeated.Keys()[0].value.knots[3], 0.001f);
}

TEST(PositionPath, SplineIsTheBSplineThroughEveryKey) {
  for (const Path& path : kPaths) {
    TPositionList list = Build(path);
    const int n = list.GetKeyCount();
    // For the path far from the origin Size is about 2264, which allows an error of about 0.045.
    const double tolerance = 2e-5 * Size(path);
    for (int k = 0; k + 1 < n; ++k) {
      const TPositionFrame& key = list.Keys()[k].value;
      const float a = key.knots[3], b = key.knots[4];
      // The spline reaches each key at its knot, and the next key at the next.
      VECTEUR start = SegmentPoint(key, a), end = SegmentPoint(key, b);
      EXPECT_LT(Length(start - path.positions[k]), tolerance) << path.name << " key " << k;
      EXPECT_LT(Length(end - path.positions[k + 1]), tolerance) << path.name << " key " << k + 1;
      // The key's own evaluation is that B-spline, extrapolated a little too.
      for (int s = -1; s <= 9; ++s) {
        float uu = a + (b - a) * static_cast<float>(s) / 8;
        VECTEUR got;
        key.GetFromSpline(&got, uu);
        EXPECT_LT(Length(got - SegmentPoint(key, uu)), tolerance) << path.name << " key " << k << " step " << s;
      }
      // Neighbouring segments join with a continuous tangent.
      if (k > 0) {
        const TPositionFrame& before = list.Keys()[k - 1].value;
        VECTEUR d0 = SegmentDerivative(before, before.knots[4]), d1 = SegmentDerivative(key, a);
        EXPECT_LT(Length(d0 - d1), 1e-4 * (1 + Length(d1))) << path.name << " join " << k;
      }
    }
    const TPositionFrame& first = list.Keys()[0].value;
    // Each key holds the segment that starts at it, so the last real segment belongs to the key
    // before the last.
    const TPositionFrame& lastSegment = list.Keys()[n - 2].value;
    if (!path.loop) {
      // At rest at both ends: the displacement grows with the square of the
      // parameter step.
      for (int end = 0; end < 2; ++end) {
        const TPositionFrame& key = end == 0 ? first : lastSegment;
        double u0 = end == 0 ? key.knots[3] : key.knots[4];
        // The step points into the segment from either end. Doubling it multiplies the
        // displacement by 4 if the path starts from rest, but only by about 2 if it is already
        // moving.
        double h = (end == 0 ? 1 : -1) * 0.01 * (key.knots[4] - key.knots[3]);
        double ratio = Length(SegmentPoint(key, u0 + 2 * h) - SegmentPoint(key, u0)) /
                       Length(SegmentPoint(key, u0 + h) - SegmentPoint(key, u0));
        EXPECT_NEAR(ratio, 4, 0.1) << path.name << " end " << end;
      }
    } else {
      // Closed: the last segment runs into key 0 with key 0's tangent.
      VECTEUR d0 = SegmentDerivative(lastSegment, lastSegment.knots[4]);
      VECTEUR d1 = SegmentDerivative(first, first.knots[3]);
      EXPECT_LT(Length(d0 - d1), 1e-3 * (1e-3 + Length(d1))) << path.name;
      // Two keys make a there-and-back path that turns at rest at key 0.
      if (n > 3) {
        EXPECT_GT(Length(d1), 0.1) << path.name << " moves through the closure";
      }
    }
  }
}

TEST(PositionPath, GetValueFollowsTheFrameTable) {
  for (const Path& path : kPaths) {
    TPositionList list = Build(path);
    const int n = list.GetKeyCount();
    const float last = path.times.back();
    const float fps = static_cast<float>(list.GetFramesPerSecond());
    const auto& table = *list.GetFrameTable();
    // Frames 0 to `frames` plus one spare entry let the lookup read table[i + 1]: a path of 5 s at
    // 15 fps has 75 frames and 77 entries, the last two both at the end parameter.
    const int frames = static_cast<int>(last * fps);
    ASSERT_EQ(static_cast<int>(table.size()), frames + 2) << path.name;
    const float end = list.Keys()[n - 1].value.knots[4];
    for (int j = 0; j < frames + 2; ++j) {
      if (static_cast<float>(j) / fps >= last) {
        EXPECT_EQ(table[j], end) << path.name << " frame " << j;
      }
      if (j > 0) {
        EXPECT_GE(table[j], table[j - 1]) << path.name << " frame " << j;
      }
    }
    const double tolerance = 1e-4 * Size(path);
    for (int k = 0; k + 1 < n; ++k) {
      // Just after a key (key times are whole frames here) the path is at it.
      TPositionFrame out;
      // At 15 fps the step of 1e-4 s is only 0.0015 of a frame, so the path has barely left the
      // key, yet t no longer matches the key time.
      EXPECT_FALSE(list.GetValue(path.times[k] + 1e-4f, out));
      EXPECT_LT(Length(out.position - path.positions[k]), 0.01 * Size(path)) << path.name << " key " << k;
      // Between keys: the B-spline at the parameter the table gives.
      const TPositionFrame& key = list.Keys()[k].value;
      for (float s : {0.1f, 0.37f, 0.5f, 0.81f}) {
        float t = path.times[k] + (path.times[k + 1] - path.times[k]) * s;
        double x = static_cast<double>(t) * fps;
        int i = static_cast<int>(x);
        // Linear blend of the two frames around t: at t = 0.37 and 15 fps, x is 5.55, so u is 0.45
        // of entry 5 plus 0.55 of entry 6.
        double u = (x - i) * table[i + 1] + (i + 1 - x) * table[i];
        ASSERT_TRUE(std::isfinite(u));
        list.GetValue(t, out);
        EXPECT_LT(Length(out.position - SegmentPoint(key, u)), tolerance) << path.name << " t " << t;
      }
    }
    TPositionFrame out;
    list.GetValue(last + 7, out);
    if (path.loop) {
      TPositionFrame folded;
      // Loop mode folds the time by whole periods: with the last key at 5 s, time 12 must match
      // time 2. An open path stays on its last key instead.
      list.GetValue(7 - std::floor(7 / last) * last, folded);
      EXPECT_LT(Length(out.position - folded.position), 1e-9) << path.name;
    } else {
      EXPECT_EQ(out.position, path.positions.back()) << path.name;
    }
  }
}

TEST(PositionPath, FrameTableLengthAndRate) {
  TPositionList list = Build(kPaths[2]);  // last key at 2 s, 15 fps
  EXPECT_EQ(list.GetFrameTable()->size(), 32u);
  EXPECT_EQ(list.ExpectedFrameTableLength(), 32);
  struct Rate {
    float given;
    int kept;
  } rates[] = {{29.97f, 29}, {15, 15}, {0.5f, 1}, {0, 1}, {-3, 1}, {NAN, 1}, {1e6f, 1000}, {INFINITY, 1000}};
  // Fractions are cut off, not rounded, and NaN falls to the lower limit; the new rate must also
  // reach the keys, which carry their own copy.
  for (const Rate& r : rates) {
    list.SetFramesPerSecond(r.given);
    EXPECT_EQ(list.GetFramesPerSecond(), r.kept) << r.given;
    for (const auto& key : list.Keys()) EXPECT_EQ(key.value.framesPerSecond, r.kept);
  }
  EXPECT_EQ(FrameTableLength(2, 15), 32);
  // A negative time is within the limits but yields no frames, leaving the minimum of two entries;
  // -1 is kept for refused input.
  EXPECT_EQ(FrameTableLength(-1, 15), 2);
  EXPECT_EQ(FrameTableLength(NAN, 15), -1);
  EXPECT_EQ(FrameTableLength(1e7f, 15), -1);
  EXPECT_EQ(FrameTableLength(2, 0), -1);
  EXPECT_EQ(FrameTableLength(2, 5000), -1);
  // Key times beyond the cap are refused, so no table needs billions of entries.
  EXPECT_FALSE(list.SetValue(kMaxKeyTime + 10, TPositionFrame(VECTEUR{1, 1, 1})));
  EXPECT_EQ(list.GetKeyCount(), 2);
}

TEST(PositionPath, FrameTableHandedInIsChecked) {
  TPositionList list = Build(kPaths[2]);
  auto before = list.GetFrameTable();
  // One entry too few and one too many are both refused, and comparing the pointers shows that the
  // old table itself stays in place.
  EXPECT_FALSE(list.SetFrameTable(FrameTable(31, 0.5f)));
  EXPECT_FALSE(list.SetFrameTable(FrameTable(33, 0.5f)));
  EXPECT_EQ(list.GetFrameTable(), before);
  EXPECT_TRUE(list.SetFrameTable(FrameTable(32, 2.5f)));
  // SetFrameTable changes only the list's own pointer; without this call the keys would go on
  // reading their previous table.
  list.TransferUTableToValueList();
  for (const auto& key : list.Keys()) {
    EXPECT_EQ(key.value.frameTable, list.GetFrameTable());
    EXPECT_EQ(key.value.keyTime, key.time);
  }
  // Every frame now sits at parameter 2.5, half way along the straight path.
  TPositionFrame out;
  list.GetValue(0.3f, out);
  EXPECT_TRUE(out.position.ApproxEqual(VECTEUR{2.5, 4, 3}));
}

TEST(PositionPath, EaseInAndOut) {
  TPositionList plain = Build({"", false, 15, {0, 1.5f, 4}, {{0, 0, 0}, {6, 2, 0}, {9, 9, 9}}});
  TPositionList eased = plain;
  eased.SetSpeedMode(1);
  struct Case {
    // With the last key at 4 s, t = 1 gives d = 0.25 and 4 * 0.0625 * 2.5 = 0.625. Times at or
    // outside the ends pass unchanged.
    float t, mapped;
  } cases[] = {{1, 0.625f}, {2, 2}, {3, 3.375f}, {0, 0}, {4, 4}, {5, 5}};
  for (const Case& c : cases) {
    TPositionFrame a, b;
    EXPECT_EQ(eased.GetValue(c.t, a), plain.GetValue(c.mapped, b)) << c.t;
    EXPECT_EQ(a.position, b.position) << c.t;
  }
}

TEST(PositionPath, CopiesOwnTheirTables) {
  auto source = std::make_unique<TPositionList>(Build(kPaths[0]));
  TPositionList copy;
  // Declared first and assigned afterwards so that operator= runs, which recomputes the path, and
  // not the defaulted copy constructor.
  copy = *source;
  std::vector<VECTEUR> expected;
  for (float t = 0.05f; t < 5; t += 0.3f) {
    TPositionFrame out;
    source->GetValue(t, out);
    expected.push_back(out.position);
  }
  // A one-key list keeps the table it had; its copy must outlive the source.
  auto single = std::make_unique<TPositionList>(Build(kPaths[2]));
  // With one key left ComputeSpline returns early, so the key keeps the 32-entry table built for
  // two keys.
  single->DeleteKeyFrame(2);
  ASSERT_EQ(single->GetKeyCount(), 1);
  TPositionList singleCopy;
  singleCopy = *single;
  // A stale table (rate changed, not recomputed) is not copied as it stands.
  source->SetFramesPerSecond(30);
  TPositionList fromStale;
  fromStale = *source;
  EXPECT_EQ(static_cast<int>(fromStale.GetFrameTable()->size()), fromStale.ExpectedFrameTableLength());
  TPositionFrame staleRead;
  source->GetValue(4.9f, staleRead);  // reads inside the old, shorter table
  EXPECT_TRUE(std::isfinite(staleRead.position.x));
  source.reset();
  single.reset();

  size_t i = 0;
  // Repeats the float steps of the recording loop exactly, so that expected[i] belongs to the same
  // t.
  for (float t = 0.05f; t < 5; t += 0.3f) {
    TPositionFrame out;
    copy.GetValue(t, out);
    EXPECT_EQ(out.position, expected[i++]) << t;
  }
  const TPositionFrame& kept = singleCopy.Keys()[0].value;
  ASSERT_TRUE(kept.frameTable);
  EXPECT_EQ(kept.frameTable->size(), 32u);
  TPositionFrame out;
  kept.InterpolateWith(&kept, &out, 0.5f, 1);
  EXPECT_TRUE(std::isfinite(out.position.x));
}

TEST(PositionPath, OddListsStaySound) {
  struct Case {
    const char* name;
    std::vector<float> times;
  } cases[] = {
      {"empty", {}},
      {"first key moved later", {0, 1, 2}},
      {"negative key", {-1, 0, 2}},
      {"keys within one frame", {0, 0.01f, 0.02f}},
  };
  for (const Case& c : cases) {
    TPositionList list;
    for (size_t i = 0; i < c.times.size(); ++i)
      list.SetValue(c.times[i], TPositionFrame(VECTEUR{static_cast<double>(i) * 3, static_cast<double>(i * i), 1}));
    if (std::string(c.name) == "first key moved later") {
      ASSERT_TRUE(list.ChangeTime(0, 0.5f));
    }
    list.ComputeSpline();
    for (float t : {-2.0f, -0.5f, 0.0f, 0.2f, 0.7f, 1.5f, 3.0f}) {
      // The preset position shows whether a lookup in an empty list leaves the output untouched.
      TPositionFrame out(VECTEUR{7, 7, 7});
      bool exact = list.GetValue(t, out);
      if (c.times.empty()) {
        EXPECT_FALSE(exact);
        EXPECT_EQ(out.position, (VECTEUR{7, 7, 7}));
      }
      EXPECT_TRUE(std::isfinite(out.position.x) && std::isfinite(out.position.y)) << c.name << " t " << t;
    }
    if (std::string(c.name) == "first key moved later") {
      // Frames before the first key sit at its parameter.
      const auto& table = *list.GetFrameTable();
      // j * 2 < 15 is j / 15 < 0.5 in whole numbers: frames 0 to 7 come before the first key, now
      // at 0.5 s.
      for (int j = 0; j * 2 < 15; ++j) EXPECT_EQ(table[j], list.Keys()[0].value.knots[3]) << j;
      TPositionFrame out;
      EXPECT_FALSE(list.GetValue(0.2f, out));
      EXPECT_EQ(out.position, list.Keys()[0].value.position);
    }
    TPositionList copy;
    copy = list;
    EXPECT_EQ(copy.GetKeyCount(), list.GetKeyCount());
  }
}

}  // namespace
