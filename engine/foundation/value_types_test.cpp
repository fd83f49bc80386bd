/*
 * Checks the small value types the engine builds on: comparison and algebra of vectors and
 * matrices, the saturating floor, the block copy, colour maps, filters, turbulence, and the stored
 * form of the records. Tolerances are tried just inside and just outside their limits. Where an
 * equality operator skips some members, those members are checked one by one. FromRows builds
 * matrices for several tests, and RoundTrip writes, measures and reads back one record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/foundation/colour_map.h"
#include "engine/foundation/filter.h"
#include "engine/foundation/matrix.h"
#include "engine/foundation/numeric.h"
#include "engine/foundation/turbulence.h"
#include "engine/foundation/value_records.h"
#include "engine/foundation/vecteur.h"

namespace {

// The pairs bracket the tolerance: near zero 0.000009 passes and 0.00002 fails, while at 1000 a
// difference of 0.009 passes and 0.011 fails.
TEST(Vecteur, ApproxEqualToleranceGrowsWithThisVector) {
  struct Case {
    VECTEUR a, b;
    bool equal;
  } cases[] = {
      {{0, 0, 0}, {0.000009, 0, 0}, true},
      {{0, 0, 0}, {0.00002, 0, 0}, false},
      {{1000, 0, 0}, {1000.009, 0, 0}, true},
      {{1000, 0, 0}, {1000.011, 0, 0}, false},
      {{0, -5, 0}, {0, -5.00005, 0}, true},
      {{0, 0, 2}, {0, 0, 2.00004}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.a.ApproxEqual(c.b), c.equal) << c.a.x << " " << c.b.x;
  // The tolerance is this vector's, so the relation is not symmetric.
  EXPECT_FALSE((VECTEUR{0, 0, 0}).ApproxEqual({0.015, 0, 0}));
  EXPECT_TRUE((VECTEUR{1000, 0, 0}).ApproxEqual({999.995, 0, 0}));
}

TEST(VecFloat, LexicographicLess) {
  // The first component that differs decides: 5 < 6 settles it, although 0 is greater than -9.
  EXPECT_TRUE((VECFLOAT{1, 5, 0} < VECFLOAT{1, 6, -9}));
  EXPECT_FALSE((VECFLOAT{1, 5, 0} < VECFLOAT{1, 5, 0}));
  EXPECT_TRUE((VECFLOAT{0, 9, 9} < VECFLOAT{1, 0, 0}));
  EXPECT_TRUE((VECFLOAT{1, 5, -1} < VECFLOAT{1, 5, 0}));
}

// Needs at least nine values, row by row, since the iterator is not checked against the end. The
// angles keep their defaults.
Matrix FromRows(std::initializer_list<float> e) {
  Matrix m;
  auto it = e.begin();
  for (auto& row : m.m)
    for (float& v : row) v = *it++;
  return m;
}

TEST(Matrix, InverseTimesMatrixIsIdentityOverATable) {
  const Matrix cases[] = {
      FromRows({2, 0, 0, 0, 3, 0, 0, 0, 4}),
      FromRows({1, 2, 0, 0, 1, 3, 4, 0, 1}),
      FromRows({0.3f, -1, 2, 5, 0.5f, 0.1f, -2, 1, 1}),
      FromRows({0, 1, 0, -1, 0, 0, 0, 0, 1}),
  };
  for (const Matrix& m : cases) {
    Matrix inv = m;
    // Invert works in place, so a copy is inverted and m stays for the product.
    inv.Invert();
    Matrix p = m * inv;
    EXPECT_TRUE(p.ApproxEqual(Matrix())) << p.m[0][0] << " " << p.m[0][1];
  }
}

TEST(Matrix, InvertLeavesSingularAndCancelledMatricesUntouched) {
  Matrix singular = FromRows({1, 0, 0, 0, 1, 0, 0, 0, 0});
  singular.rotation[0] = 5;
  Matrix copy = singular;
  singular.Invert();
  EXPECT_EQ(singular, copy);
  // Matrix equality ignores the angles, so the untouched rotation needs its own check.
  EXPECT_EQ(singular.rotation[0], 5);
  // Determinant 1e-6 against products of magnitude ~1: lost in cancellation.
  Matrix nearly = FromRows({1, 1, 0, 1, 1.000001f, 0, 0, 0, 1});
  Matrix before = nearly;
  nearly.Invert();
  EXPECT_EQ(nearly, before);
}

TEST(Matrix, InvertOfIdentityClearsTheAngles) {
  Matrix m;
  m.rotation[1] = 30;
  m.slant[2] = 12;
  m.Invert();
  // This would hold before Invert too, as the angles are not compared; the loop below shows that
  // they were cleared.
  EXPECT_EQ(m, Matrix());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m.rotation[i], 0);
    EXPECT_EQ(m.slant[i], 0);
  }
}

TEST(Matrix, ProductsAndTheAngleTriples) {
  Matrix a = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 10});
  Matrix b = FromRows({0, 1, 0, 1, 0, 0, 0, 0, 2});
  a.rotation[0] = 10;
  b.slant[1] = 20;
  Matrix p = a * b;
  EXPECT_EQ(p.rotation[0], 0);
  EXPECT_EQ(p.slant[1], 0);
  // Column swap of a's first two columns, third doubled.
  EXPECT_EQ(p, FromRows({2, 1, 6, 5, 4, 12, 8, 7, 20}));
  a *= b;
  EXPECT_EQ(a, p);
  // The compound product keeps the left matrix's angles, whereas a * b gives a result with zero
  // angles.
  EXPECT_EQ(a.rotation[0], 10);
  // Each row is multiplied with the vector: 1 - 3 = -2, 4 - 6 = -2, 7 - 10 = -3.
  VECTEUR v = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 10}) * VECTEUR{1, 0, -1};
  EXPECT_EQ(v, (VECTEUR{-2, -2, -3}));
}

TEST(Matrix, EqualityIgnoresTrianglesApproxIsAbsolute) {
  Matrix a, b;
  b.rotation[2] = 90;
  EXPECT_TRUE(a == b);
  b.m[1][1] = 1.000009f;
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a.ApproxEqual(b));
  // The two elements are now only about a millionth apart in proportion, but 0.001 in absolute
  // terms.
  b.m[1][1] = 1000;
  a.m[1][1] = 1000.001f;
  EXPECT_FALSE(a.ApproxEqual(b));  // absolute, not relative
}

TEST(Floor, MatchesStdFloorAndSaturates) {
  for (float x : {-2.0f, -2.5f, 2.7f, 0.0f, -0.0f, -0.1f, 1e9f, -1e9f, 123456.75f, -7.999f})
    EXPECT_EQ(E(x), static_cast<int>(std::floor(x))) << x;
  // This is one more than the largest int, where a plain cast would be undefined; the result must
  // stop at the limit.
  EXPECT_EQ(E(2147483648.0f), 2147483647);
  EXPECT_EQ(E(1e30f), 2147483647);
  // The smallest int is written as a difference because 2147483648 does not fit an int.
  EXPECT_EQ(E(-1e30f), -2147483647 - 1);
  EXPECT_EQ(E(-2147483648.0f), -2147483647 - 1);
  EXPECT_EQ(E(std::nanf("")), 0);
  EXPECT_EQ(E(INFINITY), 2147483647);
}

TEST(CopyMemory, CopiesAcrossPieceBoundaries) {
  for (long n : {0L, 1L, 100000L, 100001L, 250000L}) {
    // The extra byte gives dst[n] something to check, and keeps the vectors from being empty when
    // n is 0.
    std::vector<char> src(static_cast<size_t>(n) + 1), dst(static_cast<size_t>(n) + 1, 'z');
    // The pattern repeats every 256 bytes, and 100000 is no multiple of 256, so bytes taken from a
    // place 100000 too early or too late would differ.
    for (long i = 0; i < n; ++i) src[i] = static_cast<char>(i * 7 + 3);
    MyCopyMemory(dst.data(), src.data(), n);
    EXPECT_TRUE(std::equal(src.begin(), src.begin() + n, dst.begin())) << n;
    EXPECT_EQ(dst[n], 'z') << n;  // nothing past the count
  }
}

TEST(ColourMap, DefaultCopyCompareAndSelfAssignment) {
  TableDeCouleurs map;
  ASSERT_EQ(map.Count(), 1);
  EXPECT_EQ(map[0].position, 10000);
  EXPECT_EQ(map[0].colour, CLR());
  VALCLR red{5000, {0, 0, 255}};
  // Goes in before the default entry at 10000, so the positions stay ascending.
  map.AddAt(red, 0);
  TableDeCouleurs copy;
  copy = map;
  EXPECT_TRUE(copy == map);
  // One step in one channel must be enough to make two maps differ.
  copy[0].colour.r = 254;
  EXPECT_FALSE(copy == map);
  // Self-assignment must keep both entries; clearing the target before copying would lose them.
  map = map;
  EXPECT_EQ(map.Count(), 2);
  TableDeCouleurs constructed(map);
  EXPECT_TRUE(constructed == map);
  map.RAZ();
  EXPECT_TRUE(map == TableDeCouleurs());
}

TEST(Filter, DefaultKeyIsFullyInitialised) {
  FiltreNumerique f;
  ASSERT_EQ(f.Count(), 1);
  const FILTRE& k = f[0];
  EXPECT_EQ(k.point, (FLTR{10000, 10000}));
  EXPECT_EQ(k.smooth, (FLTRLISSE{10000, 0, 0, 1, 0}));
  EXPECT_EQ(k.readable.xPrevious, -1);
  // Saved with the record: nothing left unset.
  EXPECT_EQ(k.readable.xKey, 0);
  EXPECT_EQ(k.readable.slopeKey, 0);
  EXPECT_EQ(k.extra, FLTRFLT());
  EXPECT_EQ(f.smooth, 0);
  EXPECT_EQ(f.identity, 1);
  EXPECT_EQ(f.flag3, 0);
}

TEST(Filter, ComparisonCoversPointAndSegmentOnly) {
  FiltreNumerique a, b;
  // Changes to the readable and extra parts must not count, while the change to smooth below must.
  b[0].readable.xPrevious = 5;
  b[0].readable.slopeKey = 3;
  b[0].extra = {4, 2.5f};
  EXPECT_TRUE(a == b);
  b[0].smooth.c = 0.5f;
  EXPECT_FALSE(a == b);
  b = a;
  b.flag3 = 1;
  EXPECT_FALSE(a == b);
  b = a;
  // The first keys still match; the different key count alone makes the filters unequal.
  b.Add(a[0]);
  EXPECT_FALSE(a == b);
  a = a;
  EXPECT_EQ(a.Count(), 1);
  FiltreNumerique c(b);
  EXPECT_TRUE(c == b);
}

TEST(Filter, ReadableSegmentComparison) {
  FLLISIBLE unset1, unset2;
  // With -1 as the previous x on both sides, the segments are equal whatever the other members
  // hold.
  unset1.xPrevious = unset2.xPrevious = -1;
  unset1.xKey = 3;
  unset2.slopeKey = 7;
  EXPECT_TRUE(unset1 == unset2);
  FLLISIBLE a{0, 100, 0, 200, 0.5f, 1.5f, 1};
  FLLISIBLE b = a;
  b.xPrevious = 50;
  b.yPrevious = 60;  // previous coordinates are not compared
  EXPECT_TRUE(a == b);
  // Slopes are compared without a tolerance: a millionth is enough to differ.
  b.slopeKey = 1.5f + 1e-6f;
  EXPECT_FALSE(a == b);
  b = a;
  b.smoothJoint = 0;
  EXPECT_FALSE(a == b);
}

TEST(Turbulence, FrequencyComparedWithinTolerance) {
  TurbParams a{1, 0.5f, 2, 3, 4, 5};
  TurbParams b = a;
  // Differs by 0.000005, inside the tolerance of 0.00001; the next value differs by 0.00002 and is
  // outside.
  b.frequency = 0.500005f;
  EXPECT_TRUE(a == b);
  b.frequency = 0.50002f;
  EXPECT_FALSE(a == b);
  b = a;
  // Only the frequency has a tolerance, so this small a change of gain counts.
  b.gain = 2.000001f;
  EXPECT_FALSE(a == b);
  b = a;
  b.octaves = 4;
  EXPECT_FALSE(a == b);
}

// Writes a record, checks its stored size (the file format's, not the code's
// constant), reads it back.
template <class T>
T RoundTrip(const T& value, std::size_t size) {
  ByteWriter w;
  Write(w, value);
  EXPECT_EQ(w.Size(), size);
  ByteReader r(w.Data());
  T back{};
  Read(r, back);
  EXPECT_FALSE(r.Failed());
  // Read must take exactly the bytes that Write made: a forgotten field would leave some over
  // here, and an extra one would make the reader fail.
  EXPECT_EQ(r.Remaining(), 0u);
  return back;
}

TEST(ValueRecords, RoundTripAtTheStoredSizes) {
  VECFLOAT vf{1.5f, -2, 3e7f};
  EXPECT_EQ(RoundTrip(vf, 12), vf);
  VECTEUR v{1.25, -1e300, 0.1};
  EXPECT_EQ(RoundTrip(v, 24), v);
  Matrix m = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9});
  m.rotation[1] = 30;
  m.slant[2] = -4;
  Matrix mb = RoundTrip(m, 60);
  EXPECT_EQ(mb, m);
  // Checked apart from the matrix, whose equality does not look at the angles.
  EXPECT_EQ(mb.rotation[1], 30);
  EXPECT_EQ(mb.slant[2], -4);
  CLR c{1, 2, 3};
  EXPECT_EQ(RoundTrip(c, 3), c);
  CLRINT ci{300, 2, 65535};
  CLRINT cib = RoundTrip(ci, 6);
  EXPECT_EQ(cib.r, 300);
  EXPECT_EQ(cib.b, 65535);
  VALCLR k{-3, {9, 8, 7}};
  EXPECT_EQ(RoundTrip(k, 5), k);
  FLTR p{-2, 10000};
  EXPECT_EQ(RoundTrip(p, 4), p);
  FLLISIBLE fl{-1, 2, 3, 4, 0.5f, -0.25f, 1};
  FLLISIBLE flb = RoundTrip(fl, 17);
  // The members are compared singly because equality of this type skips the previous coordinates.
  EXPECT_EQ(flb.xPrevious, -1);
  EXPECT_EQ(flb.slopePrevious, 0.5f);
  EXPECT_EQ(flb.smoothJoint, 1);
  FLTRFLT ff{-7, 3.5f};
  EXPECT_EQ(RoundTrip(ff, 6), ff);
  FLTRLISSE fs{100, 1, 2, 3, 4};
  EXPECT_EQ(RoundTrip(fs, 18), fs);
  TurbParams t{1, 2, 3, -4, 5, -6};
  EXPECT_EQ(RoundTrip(t, 22), t);
}

TEST(ValueRecords, FilterKeyPartsAtTheirOffsets) {
  FILTRE f;
  // The two bytes of each number differ, so finding 0x02 first shows that the low byte is stored
  // first.
  f.point = {0x0102, 0x0304};
  f.readable = {-1, 5, 6, 7, 1, 2, 1};
  f.extra = {0x0a0b, 1};
  f.smooth = {0x0c0d, 1, 2, 3, 4};
  ByteWriter w;
  Write(w, f);
  ASSERT_EQ(w.Size(), 45u);
  const auto& b = w.Data();
  EXPECT_EQ(b[0], 0x02);
  // The readable part begins with -1, whose bytes are both 0xff.
  EXPECT_EQ(b[4], 0xff);
  EXPECT_EQ(b[21], 0x0b);
  EXPECT_EQ(b[27], 0x0d);
  ByteReader r(b);
  FILTRE back;
  Read(r, back);
  EXPECT_EQ(back, f);
  // Equality of filter keys skips the readable and extra parts, so they are checked separately.
  EXPECT_EQ(back.readable.yKey, 7);
  EXPECT_EQ(back.extra, f.extra);
}

TEST(ValueRecords, ShortReadFailsWithoutOverrun) {
  ByteWriter w;
  Write(w, VECTEUR{1, 2, 3});
  // Twenty of the 24 bytes: x and y are whole, but z has only four of its eight.
  ByteReader r(w.Data().data(), 20);
  VECTEUR v;
  Read(r, v);
  EXPECT_TRUE(r.Failed());
  // Members read before the cut keep their values, and the one that did not fit becomes 0.
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.z, 0);
}

}  // namespace
