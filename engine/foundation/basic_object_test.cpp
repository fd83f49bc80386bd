/*
 * Pins down what scene objects promise their callers: names, flag bits, layers, copying,
 * transforms, keyframe calls and the pointer lists that hold them. Most cases drive a TestObj
 * through the public operations and compare its forward matrix with one built here from small
 * double-precision helpers, then check that the inverse still undoes it. AnimatedObj instead
 * records the per-property calls, which shows the order in which the base class makes them. Each
 * test builds its own objects, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/obj.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/rotation.h"
#include "engine/test_support/test_obj.h"

namespace {

// An object with two animated properties whose key times are fixed, which
// logs the per-property calls the base class makes.
class AnimatedObj : public TestObj {
 public:
  std::vector<std::string> log;
  int CountAnimProperties() override { return 2; }
  int GetAnimPropertyKeyFrames(int index, TArray<float>& times) override {
    // The keys are out of order and both properties have one at 0.5, so a merged list has to be
    // sorted and freed of repeats.
    const std::vector<float> keys = index == 0 ? std::vector<float>{2.0f, 0.5f} : std::vector<float>{0.5f, 1.0f};
    for (float t : keys) times.Add(t);
    return static_cast<int>(keys.size());
  }
  void GetAnimPropertyAtTime(TDrawInfo*, int index, float time) override { Log("get", index, time); }
  void SetAnimPropertyAtTime(TDrawInfo*, int index, float time, bool force) override {
    Log(force ? "set!" : "set", index, time);
  }
  // The new time is left out of the log; an entry shows the property and the old time.
  void ChangePropertyKeyFrameTime(int index, float from, float) override { Log("change", index, from); }
  void DeletePropertyKeyFrame(int index, float time) override { Log("delete", index, time); }

 private:
  void Log(const char* what, int index, float time) {
    log.push_back(std::string(what) + " " + std::to_string(index) + " " + std::to_string(time));
  }
};

// (R * M)(i, j) computed in double, for comparisons with the float products.
Matrix Product(const Matrix& a, const Matrix& b) {
  Matrix r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Summing in double and rounding once per cell keeps the expected value at least as exact as
      // the float product it is compared with.
      double s = 0;
      for (int k = 0; k < 3; ++k) s += static_cast<double>(a.m[i][k]) * b.m[k][j];
      r.m[i][j] = static_cast<float>(s);
    }
  return r;
}

Matrix Diagonal(float a, float b, float c) {
  // Relies on a fresh Matrix having zeros off the diagonal; the three scale factors are the only
  // cells written.
  Matrix d;
  d.m[0][0] = a;
  d.m[1][1] = b;
  d.m[2][2] = c;
  return d;
}

Matrix Rotation(float a, float b, float c) {
  Matrix r;
  BuildRotationMatrix(r, a, b, c);
  return r;
}

bool AllFinite(const Matrix& m) {
  for (const auto& row : m.m)
    for (float v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

bool IsIdentity(const Matrix& m, float tolerance) {
  // The tolerance is absolute and applies to each cell, which suits a product of a matrix and its
  // inverse, whose cells should be near 0 or 1.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::fabs(m.m[i][j] - (i == j ? 1.0f : 0.0f)) > tolerance) return false;
  return true;
}

TEST(ObjectNames, TableByTypeAndEmptyOutsideIt) {
  const char* expected[] = {"Bounding volume", "Infinite plane", "Plane",       "Cylinder",     "Sphere",
                            "Cube",            "Cone",           "Pyramid",     "Terrain",      "3D Mesh",
                            "Vegetation",      "Union",          "Intersection", "Difference",  "Group",
                            "Directional light", "Point light",  "Spot light",  "Laser light",  "Camera"};
  for (int t = 0; t < 20; ++t) EXPECT_STREQ(ObjectNames(static_cast<BasicObject::ObjectType>(t)), expected[t]);
  // Both edges of the table are tried, then the smallest int, written as a subtraction because
  // 2147483648 does not fit an int literal.
  for (int t : {-1, 20, 1000, -2147483647 - 1})
    EXPECT_STREQ(ObjectNames(static_cast<BasicObject::ObjectType>(t)), "") << t;
}

TEST(BasicObject, ConstructionDefaults) {
  TestObj o(7);
  EXPECT_EQ(o.flags, 0u);
  EXPECT_EQ(o.size, 10.0f);
  EXPECT_EQ(o.parent, nullptr);
  EXPECT_STREQ(o.name, "Sphere");
  EXPECT_EQ(o.GetTexture(), 7u);
  EXPECT_EQ(o.GetCenter(), (VECTEUR{0, 0, 0}));
  EXPECT_TRUE(o.forward == Matrix{});
  EXPECT_TRUE(o.inverse == Matrix{});
  EXPECT_EQ(o.GetNumberOfChildren(), 1);
  EXPECT_TRUE(o.IsValidTexture());
  int objects = -1, lights = -1;
  o.GetNumberOfObjects(objects, lights);
  EXPECT_EQ(objects, 1);
  EXPECT_EQ(lights, 0);
  EXPECT_FALSE(o.IsAnimated());
  EXPECT_EQ(o.CountAnimProperties(), 0);
}

TEST(BasicObject, NameIsCutToItsField) {
  TestObj o;
  // The first 23 characters end exactly after "than"; the 24th byte of the field is the
  // terminator.
  o.SetName("A name much longer than twenty-three characters");
  EXPECT_EQ(std::strlen(o.name), 23u);
  EXPECT_EQ(std::string(o.name), std::string("A name much longer than"));
}

TEST(BasicObject, FlagFieldsKeepTheirNeighbours) {
  TestObj o;
  // Setting the unused bits first lets the later checks catch a setter that writes the whole word
  // instead of its own field.
  o.flags = 0xFFFF0000u | (1u << 4);  // bits the engine does not use
  // The colour has three bits, so 9 is stored as 9 & 7 = 1 without spilling into the selected bit
  // next to it.
  o.SetWireFrameColor(9);
  EXPECT_EQ(o.GetWireFrameColor(), 1u);
  o.SetLayer(12);
  EXPECT_EQ(o.GetLayer(), 4u);
  o.Select(true);
  o.SetDroppedDown(true);
  EXPECT_TRUE(o.IsSelected());
  EXPECT_TRUE(o.GetDroppedDown());
  EXPECT_EQ(o.flags & 0xFFFF0010u, 0xFFFF0010u);
  // Clearing goes through the same checks as setting: the layer must still read 4 and the unused
  // bits must still be set.
  o.Select(false);
  o.SetDroppedDown(false);
  o.SetWireFrameColor(6);
  EXPECT_FALSE(o.IsSelected());
  EXPECT_FALSE(o.GetDroppedDown());
  EXPECT_EQ(o.GetWireFrameColor(), 6u);
  EXPECT_EQ(o.GetLayer(), 4u);
  EXPECT_EQ(o.flags & 0xFFFF0010u, 0xFFFF0010u);
}

TEST(BasicObject, ChildReportsItsParentsLayer) {
  TestObj group, child;
  group.SetLayer(3);
  child.SetLayer(5);
  child.parent = &group;
  EXPECT_EQ(child.GetLayer(), 3u);
  child.SetLayer(6);  // changes the child's own bits only
  EXPECT_EQ(child.GetLayer(), 3u);
  EXPECT_EQ(child.OwnLayer(), 6u);
  EXPECT_EQ(group.GetLayer(), 3u);
  // With a third level added, the answer comes from the top of the chain: the child now reads 1,
  // not the 3 of its direct parent.
  TestObj grandParent;
  grandParent.SetLayer(1);
  group.parent = &grandParent;
  EXPECT_EQ(child.GetLayer(), 1u);
}

// When a material is removed from a list, the indices above it slide down by one. An object using
// index 5 follows to 4 when 3 goes, while 3 itself and anything lower stay. The rows with 0 check
// that the index does not wrap below zero.
TEST(TObject3D, DecrementTextureIfGreater) {
  struct Case {
    unsigned material, removed, after;
  } cases[] = {{5, 3, 4}, {3, 3, 3}, {2, 3, 2}, {0, 0, 0}, {1, 0, 0}, {65535, 0, 65534}};
  for (const auto& c : cases) {
    TestObj o(c.material);
    o.DecrementTextureIfGT(c.removed);
    EXPECT_EQ(o.GetTexture(), c.after) << c.material << " " << c.removed;
  }
}

TEST(TObject3D, MovesAndMaterial) {
  TestObj o;
  o.MoveTo(1, 2, 3, nullptr);
  // Adds to the position set before it: 1 + 0.5, 2 - 2 and 3 + 10 give (1.5, 0, 13).
  o.MoveOf(0.5f, -2, 10, nullptr);
  EXPECT_EQ(o.GetCenter(), (VECTEUR{1.5, 0, 13}));
  o.SetTexture(42);
  EXPECT_EQ(o.GetTexture(), 42u);
}

TEST(Obj, AssignmentCopiesAllButTheParent) {
  TestObj parent, a, b;
  a.SetName("Rock");
  a.SetLayer(2);
  a.SetWireFrameColor(3);
  a.SetTexture(9);
  a.MoveTo(4, 5, 6, nullptr);
  a.Scale(2, 3, 4, nullptr, false);
  a.parent = &parent;
  // The target starts with a parent so that the null expected after the assignment proves a reset,
  // not just a default.
  b.parent = &parent;
  b = a;
  EXPECT_STREQ(b.name, "Rock");
  EXPECT_EQ(b.flags, a.flags);
  EXPECT_EQ(b.size, a.size);
  EXPECT_EQ(b.type, a.type);
  EXPECT_EQ(b.GetTexture(), 9u);
  EXPECT_EQ(b.GetCenter(), a.GetCenter());
  EXPECT_TRUE(b.forward == a.forward);
  EXPECT_TRUE(b.inverse == a.inverse);
  EXPECT_EQ(b.parent, nullptr);
  TestObj c(a);
  EXPECT_EQ(c.parent, nullptr);
  EXPECT_TRUE(c.forward == a.forward);
  // Self-assignment has to leave the object as it was, its parent included, unlike the copies
  // above.
  a = a;
  EXPECT_STREQ(a.name, "Rock");
  EXPECT_EQ(a.parent, &parent);
}

TEST(Obj, ScaleOfAFreshObject) {
  TestObj o;
  o.Scale(2, 1, 1, nullptr, false);
  VECTEUR rotation, scale;
  float sx, sy, sz;
  o.GetTransformParameters(rotation, scale, sx, sy, sz);
  EXPECT_EQ(scale, (VECTEUR{2, 1, 1}));
  EXPECT_EQ(rotation, (VECTEUR{0, 0, 0}));
  // The size is the length of the scale vector: the root of 4 + 1 + 1 for a scale of (2, 1, 1).
  EXPECT_FLOAT_EQ(o.size, std::sqrt(6.0f));
}

TEST(Obj, ScaleAlongWorldOrObjectAxes) {
  // Three unequal angles and unequal scale factors are used because the two products would agree
  // for a uniform scale or no rotation, and a swapped order would go unnoticed.
  const Matrix r = Rotation(20, -35, 70);
  for (bool world : {false, true}) {
    TestObj o;
    o.Rotate(20, -35, 70, nullptr, false);
    o.Scale(2, 0.5f, 3, nullptr, world);
    const Matrix d = Diagonal(2, 0.5f, 3);
    // A scale along world axes multiplies from the left of the rotation, one along the object's
    // own axes from the right.
    const Matrix expected = world ? Product(d, r) : Product(r, d);
    EXPECT_TRUE(o.forward.ApproxEqual(expected)) << world;
    EXPECT_TRUE(IsIdentity(Product(o.inverse, o.forward), 1e-5f)) << world;
    VECTEUR rotation, scale;
    float sx, sy, sz;
    o.GetTransformParameters(rotation, scale, sx, sy, sz);
    EXPECT_NEAR(o.size, std::sqrt(scale.x * scale.x + scale.y * scale.y + scale.z * scale.z), 1e-5);
  }
}

TEST(Obj, AbsoluteRotationKeepsScale) {
  TestObj o;
  o.Scale(2, 3, 4, nullptr, false);
  // Absolute zero angles rebuild the matrix from the scale alone, so the stored scale has to
  // survive and the stored angles read zero.
  o.Rotate(0, 0, 0, nullptr, true);
  EXPECT_TRUE(o.forward.ApproxEqual(Diagonal(2, 3, 4)));
  EXPECT_EQ(o.forward.rotation[0], 0);
  EXPECT_EQ(o.forward.rotation[1], 0);
  EXPECT_EQ(o.forward.rotation[2], 0);

  o.Rotate(30, 40, 50, nullptr, true);
  EXPECT_TRUE(o.forward.ApproxEqual(Product(Rotation(30, 40, 50), Diagonal(2, 3, 4))));
  EXPECT_EQ(o.forward.rotation[0], 30);
  EXPECT_EQ(o.forward.rotation[1], 40);
  EXPECT_EQ(o.forward.rotation[2], 50);
  EXPECT_TRUE(IsIdentity(Product(o.inverse, o.forward), 1e-5f));
  // Absolute again: the earlier rotation is replaced, not added to.
  o.Rotate(30, 40, 50, nullptr, true);
  EXPECT_TRUE(o.forward.ApproxEqual(Product(Rotation(30, 40, 50), Diagonal(2, 3, 4))));
}

// The slants are stored by hand and reach the matrix when an absolute rotation rebuilds it. The
// expected factor is lower triangular and stands left of the rotation. For slants 10, 20 and 30
// its last row is about 0.174, 0.342 and 0.924, where the last cell is chosen to give the row
// length 1.
TEST(Obj, AbsoluteRotationAppliesTheSlantMatrix) {
  TestObj o;
  o.forward.slant[0] = 10;
  o.forward.slant[1] = 20;
  o.forward.slant[2] = 30;
  o.Rotate(0, 0, 90, nullptr, true);
  const double k = 0.017453292522222223;
  Matrix s;
  s.m[1][0] = static_cast<float>(std::sin(30 * k));
  s.m[1][1] = static_cast<float>(std::cos(30 * k));
  s.m[2][0] = static_cast<float>(std::sin(10 * k));
  s.m[2][1] = static_cast<float>(std::sin(20 * k));
  s.m[2][2] = static_cast<float>(std::sqrt(1 - std::pow(std::sin(10 * k), 2) - std::pow(std::sin(20 * k), 2)));
  EXPECT_TRUE(o.forward.ApproxEqual(Product(s, Rotation(0, 0, 90))));
  EXPECT_EQ(o.forward.slant[0], 10);
  EXPECT_EQ(o.forward.slant[1], 20);
  EXPECT_EQ(o.forward.slant[2], 30);
}

// Each of these values makes the term under the root in the rebuilt slant matrix negative: at 50
// degrees it is 1 - 2 * 0.587 = -0.174. The rebuild must still leave finite numbers in both
// matrices.
TEST(Obj, LargeSlantsGiveNoNaN) {
  for (float s : {50.0f, 60.0f, 89.0f, 90.0f}) {
    TestObj o;
    o.forward.slant[0] = s;
    o.forward.slant[1] = s;
    o.Rotate(10, 20, 30, nullptr, true);
    EXPECT_TRUE(AllFinite(o.forward)) << s;
    EXPECT_TRUE(AllFinite(o.inverse)) << s;
  }
}

TEST(Obj, SingularForwardLeavesInverseACopy) {
  TestObj o;
  o.Rotate(10, 20, 30, nullptr, false);
  // A zero factor makes the matrix impossible to invert. The inverse then equals the forward
  // matrix, so code that needs a true inverse cannot count on one here.
  o.Scale(0, 1, 1, nullptr, false);
  EXPECT_TRUE(o.inverse == o.forward);
  EXPECT_TRUE(AllFinite(o.inverse));
}

TEST(Obj, RelativeRotationsCompose) {
  TestObj o;
  // Two relative quarter turns add up to a half turn, which takes (1, 0, 0) to (-1, 0, 0).
  o.Rotate(0, 0, 90, nullptr, false);
  o.Rotate(0, 0, 90, nullptr, false);
  VECTEUR v{1, 0, 0};
  o.AppliquerTransformation(&v);
  EXPECT_NEAR(v.x, -1, 1e-6);
  EXPECT_NEAR(v.y, 0, 1e-6);
  EXPECT_TRUE(o.forward.ApproxEqual(Product(Rotation(0, 0, 90), Rotation(0, 0, 90))));
  EXPECT_TRUE(IsIdentity(Product(o.inverse, o.forward), 1e-5f));
}

// Slant called directly uses another matrix than an absolute rotation does: the sines lie above
// the diagonal, and the last cell is cos 10 * cos 20, about 0.925, instead of a root. The expected
// values of the two tests are therefore not interchangeable.
TEST(Obj, SlantOfAScaledObject) {
  TestObj o;
  o.Scale(2, 3, 1, nullptr, false);
  o.Slant(10, 20, 30, nullptr);
  const double k = 0.017453292512;
  Matrix s;
  s.m[0][1] = static_cast<float>(std::sin(30 * k));
  s.m[0][2] = static_cast<float>(std::sin(10 * k));
  s.m[1][1] = static_cast<float>(std::cos(30 * k));
  s.m[1][2] = static_cast<float>(std::sin(20 * k));
  s.m[2][2] = static_cast<float>(std::cos(10 * k) * std::cos(20 * k));
  EXPECT_TRUE(o.forward.ApproxEqual(Product(s, Diagonal(2, 3, 1))));
  EXPECT_TRUE(IsIdentity(Product(o.inverse, o.forward), 1e-5f));
}

TEST(Obj, InverseUndoesForwardOverTransforms) {
  struct Case {
    float rx, ry, rz, sx, sy, sz, slx, sly, slz;
  } cases[] = {
      {0, 0, 0, 1, 1, 1, 0, 0, 0},    {30, 40, 50, 2, 3, 4, 0, 0, 0},     {-80, 10, 170, 0.1f, 5, 1, 0, 0, 0},
      {15, 25, 35, 1, 2, 3, 10, 5, 20}, {90, 90, 90, 7, 0.5f, 2, -15, 30, 0},
  };
  const VECTEUR points[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {3.5, -2, 7}, {-100, 40, 0.25}};
  for (const auto& c : cases) {
    TestObj o;
    o.Scale(c.sx, c.sy, c.sz, nullptr, false);
    o.Slant(c.slx, c.sly, c.slz, nullptr);
    // Scale, slant and rotation are applied in turn, so the inverse is tested after a chain of
    // updates and not only after one.
    o.Rotate(c.rx, c.ry, c.rz, nullptr, false);
    for (const VECTEUR& p : points) {
      VECTEUR v = p;
      o.AppliquerTransformationInverse(&v);
      o.AppliquerTransformation(&v);
      // The tolerance grows with the point's distance because float errors do: for (-100, 40,
      // 0.25), of length about 108, it is roughly 0.011.
      const double tolerance = 1e-4 * (1 + Length(p));
      EXPECT_NEAR(v.x, p.x, tolerance);
      EXPECT_NEAR(v.y, p.y, tolerance);
      EXPECT_NEAR(v.z, p.z, tolerance);
    }
  }
}

// The origin loses the position and is then divided by the scale: (12 - 10) / 2 = 1, (24 - 20) / 4
// = 1 and (31 - 30) / 0.5 = 2. The direction is only divided, 2 / 2 = 1, and keeping its length
// unnormalised means a distance parameter marks the same point in both spaces.
TEST(Obj, RayIntoObjectSpace) {
  TestObj o;
  o.Scale(2, 4, 0.5f, nullptr, false);
  o.MoveTo(10, 20, 30, nullptr);
  Ray in;
  in.origin = {12, 24, 31};
  in.direction = {2, 0, 0};
  in.level = 3;
  Ray out;
  // The output ray gets a level and weight of its own beforehand, since the transform must replace
  // just the origin and direction.
  out.level = 7;
  out.weight = 0.25f;
  o.AppliquerTransformationInverse(&out, &in);
  EXPECT_NEAR(out.origin.x, 1, 1e-6);
  EXPECT_NEAR(out.origin.y, 1, 1e-6);
  EXPECT_NEAR(out.origin.z, 2, 1e-6);
  EXPECT_NEAR(out.direction.x, 1, 1e-6);  // not normalised
  EXPECT_EQ(out.level, 7);
  EXPECT_EQ(out.weight, 0.25f);
}

TEST(BasicObject, AllKeyFramesSortedWithoutRepeats) {
  TestObj plain;
  TArray<float> times;
  plain.GetAllKeyFrameList(times);
  EXPECT_EQ(times.GetItemsInContainer(), 0);
  // Even an object without properties sorts what the caller's list already holds and drops its
  // repeats.
  for (float t : {3.0f, 1.0f, 3.0f, -2.0f}) times.Add(t);
  plain.GetAllKeyFrameList(times);
  ASSERT_EQ(times.GetItemsInContainer(), 3);
  EXPECT_EQ(times[0], -2.0f);
  EXPECT_EQ(times[1], 1.0f);
  EXPECT_EQ(times[2], 3.0f);

  AnimatedObj animated;
  TArray<float> all;
  all.Add(1.0f);
  all.Add(std::nextafter(1.0f, 2.0f));  // exact comparison keeps both
  animated.GetAllKeyFrameList(all);
  const std::vector<float> expected = {0.5f, 1.0f, std::nextafter(1.0f, 2.0f), 2.0f};
  ASSERT_EQ(all.GetItemsInContainer(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(all[i], expected[i]);
}

// Both properties are visited in index order before the next operation starts. The exclamation
// mark shows that the force flag was passed on, and the six decimals come from std::to_string.
TEST(BasicObject, WholeObjectKeyOperationsVisitEveryProperty) {
  AnimatedObj o;
  o.GetObjectAtTime(nullptr, 1.5f);
  o.SetObjectAtTime(nullptr, 2.0f, true);
  o.ChangeKeyFrameTime(1.0f, 3.0f);
  o.DeleteKeyFrame(4.0f);
  const std::vector<std::string> expected = {
      "get 0 1.500000",    "get 1 1.500000",    "set! 0 2.000000",   "set! 1 2.000000",
      "change 0 1.000000", "change 1 1.000000", "delete 0 4.000000", "delete 1 4.000000"};
  EXPECT_EQ(o.log, expected);
}

// The counts must agree, then membership is looked up from the left list to the right, so with
// repeated entries swapping the sides can change the answer.
TEST(ObjectsList, EqualityIgnoresOrderButNotCount) {
  TestObj a, b, c;
  auto list = [](std::initializer_list<BasicObject*> items) {
    ObjectsList l(1, 0, 1);
    for (BasicObject* p : items) l.Add(p);
    return l;
  };
  struct Case {
    ObjectsList x, y;
    bool equal;
  } cases[] = {
      {list({&a, &b}), list({&b, &a}), true},
      {list({&a, &b}), list({&a, &c}), false},
      {list({&a, &b}), list({&a, &b, &c}), false},
      {list({}), list({}), true},
      {list({&a}), list({}), false},
      // Repeated entries: every pointer of the left list is found on the right.
      {list({&a, &a}), list({&a, &b}), true},
      {list({&a, &b}), list({&a, &a}), false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].x == cases[i].y, cases[i].equal) << i;
}

// The search has to climb the whole parent chain: in the first case m is not listed, yet the leaf
// is dropped because g above it is. The result keeps the order of the list.
TEST(ObjectsList, TheOutermostLeaveOutWhatHasAListedAncestor) {
  // g holds m, m holds leaf (parents set by hand: no aggregate needed); o alone.
  TestObj g, m, leaf, o;
  m.parent = &g;
  leaf.parent = &m;
  auto list = [](std::initializer_list<BasicObject*> items) {
    ObjectsList l(1, 0, 1);
    for (BasicObject* p : items) l.Add(p);
    return l;
  };
  const struct {
    ObjectsList listed;
    std::vector<BasicObject*> outermost;
  } cases[] = {
      {list({&leaf, &g, &o}), {&g, &o}},         // the grandparent takes the leaf
      {list({&leaf, &m}), {&m}},                  // so does the parent
      {list({&leaf, &o}), {&leaf, &o}},           // no listed ancestor: kept
      {list({&o, &o, &g, nullptr}), {&o, &g}},    // each once, nulls dropped
      {list({}), {}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(OutermostListed(cases[i].listed), cases[i].outermost) << i;
}

TEST(ObjectsList, BuiltAsTheProgramBuildsIt) {
  ObjectsList l(1, 0, 1);
  EXPECT_EQ(l.GetItemsInContainer(), 0);
  EXPECT_GE(l.ArraySize(), 2);
  EXPECT_EQ(l.LowerBound(), 0);
  TestObj a;
  l.Add(&a);
  EXPECT_EQ(l.Find(&a), 0);
  // An absent pointer, null included, is reported as -1, which cannot be mistaken for the first
  // index, 0.
  EXPECT_EQ(l.Find(nullptr), -1);
  // The object lives on the stack here, so a list that deleted its entries would break the program
  // at this point.
  l.Detach(0);  // never deletes the object
  EXPECT_EQ(l.GetItemsInContainer(), 0);
  EXPECT_STREQ(a.name, "Sphere");
}

}  // namespace
