/*
 * Checks the box's growing, clipping and ray queries, first on small cases worked out by hand and
 * then on random rays. The hand cases pin the edges: touching boxes, an origin on a face, a limit
 * that is too short, a direction that is not of unit length. The random test compares both ray
 * queries with Slab, which narrows one interval over the three axes instead of testing faces one
 * by one.
 */
#include "engine/geometry/bounding_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/foundation/ray.h"
#include "engine/test_support/geometry_test_support.h"

namespace {

TBoundingBox Cube(double lo, double hi) { return TBoundingBox({lo, lo, lo}, {hi, hi, hi}); }


TEST(BoundingBox, IncludeGrowsFromTheEmptyBox) {
  TBoundingBox b;
  b.Include(VECTEUR{1, 2, 3});
  EXPECT_EQ(b.GetMin(), (VECTEUR{1, 2, 3}));
  EXPECT_EQ(b.GetMax(), (VECTEUR{1, 2, 3}));
  // A single point makes a valid box whose sides are all 0.
  EXPECT_EQ(b.SurfaceArea(), 0);
  b.Include(VECFLOAT{-1, 5, 3.5f});
  EXPECT_EQ(b.GetMin(), (VECTEUR{-1, 2, 3}));
  EXPECT_EQ(b.GetMax(), (VECTEUR{1, 5, 3.5}));
  EXPECT_EQ(b.GetCenter(), (VECTEUR{0, 3.5, 3.25}));
  // The sides are now 2, 3 and 0.5, so the area is 2 * (6 + 1 + 1.5) = 17.
  EXPECT_DOUBLE_EQ(b.SurfaceArea(), 2 * (2 * 3 + 2 * 0.5 + 3 * 0.5));
  TBoundingBox before = b;
  // Including an empty box must change nothing: its min of 100000 and max of -100000 lose every
  // comparison.
  b.Include(TBoundingBox());
  EXPECT_EQ(b.GetMin(), before.GetMin());
  EXPECT_EQ(b.GetMax(), before.GetMax());
}

TEST(BoundingBox, OverlapAndIntersect) {
  struct Case {
    TBoundingBox a, b;
    bool overlap;
    VECTEUR min, max;
  } cases[] = {
      {Cube(0, 1), Cube(1, 2), true, {1, 1, 1}, {1, 1, 1}},
      {Cube(0, 1), Cube(2, 3), false, {0, 0, 0}, {0, 0, 0}},
      {Cube(0, 2), Cube(1, 3), true, {1, 1, 1}, {2, 2, 2}},
      {Cube(0, 4), Cube(1, 2), true, {1, 1, 1}, {2, 2, 2}},
      {TBoundingBox({0, 0, 0}, {1, 1, 1}), TBoundingBox({0, 0, 1.5}, {1, 1, 2}), false, {0, 0, 0}, {0, 0, 0}},
  };
  // Overlap has to be symmetric, so it is asked both ways; Intersect changes its object and
  // therefore works on a copy.
  for (auto& c : cases) {
    EXPECT_EQ(c.a.Overlap(c.b), c.overlap);
    EXPECT_EQ(c.b.Overlap(c.a), c.overlap);
    TBoundingBox i = c.a;
    i.Intersect(c.b);
    EXPECT_EQ(i.GetMin(), c.min);
    EXPECT_EQ(i.GetMax(), c.max);
  }
}

TEST(BoundingBox, MoveAndExpand) {
  TBoundingBox e;
  // Expanding the empty box by 1 moves its corners inwards from 100000 to 99999, and it stays
  // inverted.
  e.Expand(1);
  EXPECT_EQ(e.GetMin(), (VECTEUR{99999, 99999, 99999}));
  EXPECT_EQ(e.GetMax(), (VECTEUR{-99999, -99999, -99999}));
  TBoundingBox b = Cube(0, 1);
  b.MoveOf(1, -2, 0.5f);
  EXPECT_EQ(b.GetMin(), (VECTEUR{1, -2, 0.5}));
  EXPECT_EQ(b.GetMax(), (VECTEUR{2, -1, 1.5}));
}

TEST(BoundingBox, HitCases) {
  TBoundingBox b = Cube(0, 1);
  struct Case {
    VECTEUR o, d;
    float limit;
    bool hit;
    float t;
  } cases[] = {
      {{-5, 0.5, 0.5}, {1, 0, 0}, 200000, true, 5},
      {{-5, 0.5, 0.5}, {1, 0, 0}, 4, false, 4},
      {{-5, 0.5, 0.5}, {2, 0, 0}, 200000, true, 2.5},  // in units of the direction
      {{0.5, 0.5, 0.5}, {1, 0, 0}, 200000, true, 0},
      {{0.5, 0.5, 0.5}, {1, 0, 0}, 0, true, 0},      // inside wins whatever the limit
      {{0, 0.5, 0.5}, {1, 0, 0}, 200000, false, 200000},  // on the face: not strictly inside
      {{-5, 2, 0.5}, {1, 0, 0}, 200000, false, 200000},   // parallel outside the slab
      {{5, 0.5, 0.5}, {1, 0, 0}, 200000, false, 200000},  // pointing away
      {{2, 2, 2}, {-1, -1, -1}, 200000, true, 1},
  };
  for (auto& c : cases) {
    Ray r = MakeRay(c.o, c.d);
    // t carries the limit in and the distance out, so a case that misses expects its own limit
    // back.
    float t = c.limit;
    EXPECT_EQ(b.HitBoundingBox(&r, t), c.hit) << c.o.x << " " << c.o.y;
    EXPECT_FLOAT_EQ(t, c.t);
  }
}

TEST(BoundingBox, ExtremaFromInsideAndOutside) {
  TBoundingBox b = Cube(0, 1);
  Ray inside = MakeRay({0.5, 0.5, 0.5}, {1, 0, 0});
  float n = 200000, f = -1;
  ASSERT_TRUE(b.HitBoundingBoxExtrema(&inside, n, f));
  EXPECT_EQ(n, 0);
  // Only the face at x = 1 lies ahead of the origin, at distance 1 - 0.5.
  EXPECT_FLOAT_EQ(f, 0.5f);
  Ray outside = MakeRay({-5, 0.5, 0.5}, {1, 0, 0});
  n = 200000;
  ASSERT_TRUE(b.HitBoundingBoxExtrema(&outside, n, f));
  EXPECT_FLOAT_EQ(n, 5);
  EXPECT_FLOAT_EQ(f, 6);
  // The entry at 5 is beyond the limit of 3, so the query fails and must leave both distances as
  // they were.
  n = 3, f = 9;
  EXPECT_FALSE(b.HitBoundingBoxExtrema(&outside, n, f));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(f, 9);
}

// Classic slab method, as an independent reference for rays from outside.
bool Slab(const TBoundingBox& b, const Ray& r, double& entry, double& exit) {
  double lo = -1e300, hi = 1e300;
  const double o[3] = {r.origin.x, r.origin.y, r.origin.z}, d[3] = {r.direction.x, r.direction.y, r.direction.z};
  const double mn[3] = {b.min.x, b.min.y, b.min.z}, mx[3] = {b.max.x, b.max.y, b.max.z};
  for (int a = 0; a < 3; ++a) {
    // With no movement on this axis the division is meaningless: the ray is either between the two
    // planes all along or never.
    if (d[a] == 0) {
      if (o[a] < mn[a] || o[a] > mx[a]) return false;
      continue;
    }
    double t0 = (mn[a] - o[a]) / d[a], t1 = (mx[a] - o[a]) / d[a];
    // A negative direction meets the max plane first, so the pair is put in order before it
    // narrows the interval.
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
  }
  entry = lo;
  exit = hi;
  // The ray hits when the last entry comes no later than the first exit. Requiring lo > 0 leaves
  // out boxes behind the origin or around it.
  return lo <= hi && lo > 0;
}

TEST(BoundingBox, RandomRaysAgreeWithTheSlabMethod) {
  // The fixed seed repeats the same rays on each run, so the index printed on a failure identifies
  // the ray.
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> pos(-4, 4), dir(-1, 1);
  TBoundingBox b({-1, -0.5, 0}, {2, 1, 0.75});
  int hits = 0;
  for (int i = 0; i < 5000; ++i) {
    Ray r = MakeRay({pos(gen), pos(gen), pos(gen)}, {dir(gen), dir(gen), dir(gen)});
    // From inside, HitBoundingBox answers true with 0 while Slab answers false, so these rays
    // cannot be compared.
    if (r.origin.x > b.min.x && r.origin.x < b.max.x && r.origin.y > b.min.y && r.origin.y < b.max.y &&
        r.origin.z > b.min.z && r.origin.z < b.max.z)
      continue;
    double entry = 0, exit = 0;
    bool expected = Slab(b, r, entry, exit);
    float t = 200000;
    bool got = b.HitBoundingBox(&r, t);
    ASSERT_EQ(got, expected) << i;
    if (got) {
      ++hits;
      // The tolerance grows with the distance because t is a float: at an entry of 9 it is 1e-4.
      EXPECT_NEAR(t, entry, 1e-5 * (1 + entry));
      float n = 200000, f;
      ASSERT_TRUE(b.HitBoundingBoxExtrema(&r, n, f));
      EXPECT_NEAR(n, entry, 1e-5 * (1 + entry));
      EXPECT_NEAR(f, exit, 1e-5 * (1 + exit));
    }
  }
  EXPECT_GT(hits, 100);  // the table really exercises hits
}

}  // namespace
