/*
 * Tests the scatter functions on real scene objects: the bounds of a selection, the reading of
 * field text, which objects are copied and moved, where copies land in the layers, and the order
 * of the random draws. The fixture supplies a document that counts redraws and puts the engine's
 * environment back after each test, because ScatterSelection stores its settings there. Several
 * tests set the minimum equal to the maximum, which turns a random result into an exact one.
 */
#include "app/scenewindow/scatter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "app/scenewindow/scene_document.h"
#include "app/test_support/comma_locale.h"
#include "app/test_support/recording_ui.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/group.h"
#include "engine/geometry/sphere.h"
#include "runtime/kor_random.h"

namespace {

// What an object reports of its own transform, gathered so that a test can compare it axis by
// axis.
struct ScatterParams {
  VECTEUR rotation, size;
  float slant[3];
};
ScatterParams ParamsOf(BasicObject& o) {
  ScatterParams p;
  o.GetTransformParameters(p.rotation, p.size, p.slant[0], p.slant[1], p.slant[2]);
  return p;
}

// A document that counts its redraws; the settings are put back after.
struct ScatterDocument : SceneDocument {
  int redraws = 0;
  void RedrawViews(bool) override { ++redraws; }
};

class Scatter : public ::testing::Test {
 protected:
  // The whole environment is copied, so a test may change CopyCount and Options102 without
  // affecting the next one.
  void SetUp() override { saved_ = EngineEnvironment(); }
  void TearDown() override { EngineEnvironment() = saved_; }

  // Bounds equal on every axis of each quantity.
  static ScatterBounds Fixed(VECTEUR position, VECTEUR angle, VECTEUR size, VECTEUR twist) {
    ScatterBounds b;
    const VECTEUR values[] = {position, angle, size, twist};
    // The array order must match the quantity index used by the bounds: position, angle, size,
    // twist.
    for (std::size_t q = 0; q < 4; ++q) b.minimum[q] = b.maximum[q] = {values[q].x, values[q].y, values[q].z};
    return b;
  }
  static ScatterRequest Request(bool generate, int count, std::array<bool, 4> on, const ScatterBounds& b) {
    ScatterRequest r;
    r.generate = generate;
    r.settings.count = count;
    r.settings.enabled = on;
    r.bounds = b;
    return r;
  }

  ScatterDocument d;
  TEnvironment saved_;
};

TEST_F(Scatter, TheBoundsSpanTheSelectedObjectsAndNoneGiveTheFarLimits) {
  auto* a = new Sph(0);
  auto* b = new TCube(0);
  a->MoveTo(-3, 4, 10, nullptr);
  b->MoveTo(5, -2, 1, nullptr);
  a->Rotate(10, 20, 30, nullptr, true);
  b->Rotate(-5, 40, 0, nullptr, true);
  a->Scale(2, 3, 4, nullptr, false);
  // The last argument is the layer, and -1 there means the scene's active one.
  ASSERT_TRUE(d.AddObject(a, -1, -1));
  ASSERT_TRUE(d.AddObject(b, -1, -1));

  // Both objects are in the scene but not selected yet, so the list is empty and the minimum comes
  // out above the maximum.
  const ScatterBounds none = SelectionBounds(*d.SelectedObjects);
  for (std::size_t q = 0; q < 4; ++q)
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(ScatterFieldText(none.minimum[q][i]), "100000000.00");
      EXPECT_EQ(ScatterFieldText(none.maximum[q][i]), "-100000000.00");
    }

  d.SetObjectSelected(a, true);
  d.SetObjectSelected(b, true);
  const ScatterBounds bounds = SelectionBounds(*d.SelectedObjects);
  // The expected angles, sizes and twists are what the objects report, not the numbers passed to
  // Rotate and Scale.
  const ScatterParams pa = ParamsOf(*a), pb = ParamsOf(*b);
  const auto check = [&](ScatterQuantity q, VECTEUR va, VECTEUR vb) {
    const double x[2] = {va.x, vb.x}, y[2] = {va.y, vb.y}, z[2] = {va.z, vb.z};
    const double* axes[3] = {x, y, z};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(bounds.minimum[q][i], std::fmin(axes[i][0], axes[i][1])) << q << " " << i;
      EXPECT_EQ(bounds.maximum[q][i], std::fmax(axes[i][0], axes[i][1])) << q << " " << i;
    }
  };
  // Per axis the smaller and the larger of the two centres count: X spans -3 to 5, Y -2 to 4 and Z
  // 1 to 10, so one bound can mix both objects.
  check(kScatterPosition, {-3, 4, 10}, {5, -2, 1});
  check(kScatterAngle, pa.rotation, pb.rotation);
  check(kScatterSize, pa.size, pb.size);
  check(kScatterTwist, {pa.slant[0], pa.slant[1], pa.slant[2]}, {pb.slant[0], pb.slant[1], pb.slant[2]});
  EXPECT_EQ(bounds.minimum[kScatterPosition][2], 1);
  // The double nearest to -2.005 lies slightly closer to zero, so two decimals give -2.00 and not
  // -2.01.
  EXPECT_EQ(ScatterFieldText(-2.005), "-2.00");
}

TEST_F(Scatter, FieldsReadAsTheRunTimeReadsThemAndTheCountIsHeldToItsRange) {
  const struct {
    const char* text;
    double value;
  } fields[] = {{"12.5", 12.5}, {" -3", -3}, {"1.5e2x", 150}, {"abc", 0}, {"12,5", 12}, {"", 0}};
  // Reading stops at the first character that cannot continue the number, so 1.5e2x gives 150 and
  // 12,5 gives 12; text with no number at its start gives 0.
  for (const auto& c : fields) EXPECT_EQ(ReadScatterField(c.text), c.value) << c.text;
  // Only 19 characters are read.
  EXPECT_EQ(ReadScatterField("0.00000000000000001234"), 0.00000000000000001);

  // The held value is the result of both steps, reading and limiting: digits too many for an int
  // end at 10000, while a negative number or no number ends at 0.
  const struct {
    const char* text;
    std::int32_t held;
  } counts[] = {{"3", 3}, {"0", 0}, {"-4", 0}, {"10000", 10000}, {"10001", 10000}, {"99999999999999999999", 10000},
                {"7 copies", 7}, {"x", 0}};
  for (const auto& c : counts) EXPECT_EQ(HeldCopyCount(ReadCopyCount(c.text)), c.held) << c.text;

  // A decimal comma in the user's locale changes neither way.
  CommaLocale comma;
  // Without that locale the two checks below would run with a decimal point and prove nothing.
  ASSERT_TRUE(comma.Ok()) << "setup.sh generates de_DE.UTF-8";
  EXPECT_EQ(ScatterFieldText(-1.5), "-1.50");
  EXPECT_EQ(ReadScatterField("2.25"), 2.25);
}

TEST_F(Scatter, WithoutCopiesOnlyTheSelectionMovesAndTheSettingsAreKept) {
  auto* a = new Sph(0);
  auto* b = new Sph(0);
  ASSERT_TRUE(d.AddObject(a, -1, -1));
  ASSERT_TRUE(d.AddObject(b, -1, -1));
  d.SetObjectSelected(a, true);
  d.SetObjectSelected(b, true);
  // Only the position gets a real range. The others stay at zero, so a resize applied by mistake
  // would show in the size check below.
  ScatterBounds bounds = Fixed({}, {}, {}, {});
  bounds.minimum[kScatterPosition] = {100, 200, 300};
  bounds.maximum[kScatterPosition] = {110, 220, 330};
  const TBoundingBox boxBefore = d.SelectionBox;
  // Generation is off, so the result, the number of copies made, is 0; the count of 7 is stored
  // all the same.
  EXPECT_EQ(ScatterSelection(d, Request(false, 7, {true, false, false, false}, bounds)), 0);
  EXPECT_EQ(d.Scene.objects->GetItemsInContainer(), 2);
  EXPECT_EQ(EngineEnvironment().CopyCount, 7);
  // Options102 keeps the four check boxes in the order move, rotate, resize, twist.
  EXPECT_EQ(EngineEnvironment().Options102[0], 1);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(EngineEnvironment().Options102[i], 0);
  for (BasicObject* o : {static_cast<BasicObject*>(a), static_cast<BasicObject*>(b)}) {
    const VECTEUR c = o->GetCenter();
    EXPECT_TRUE(c.x >= 100 && c.x <= 110 && c.y >= 200 && c.y <= 220 && c.z >= 300 && c.z <= 330);
    EXPECT_EQ(ParamsOf(*o).size.x, 1);  // nothing but the move
  }
  // Redrawn, every tool window told, the scene modified, the box where the objects went.
  EXPECT_EQ(d.redraws, 1);
  // Kind 1 told; the refresh has cleared the bit it always clears.
  EXPECT_EQ(d.GetChangeFlags(), SceneDocument::ChangeBits(1) & ~0x01u);
  EXPECT_EQ(d.Scene.modified, 1);
  EXPECT_FALSE(d.UndoAvailable);
  // The box the scatter left behind is compared with one computed afresh, which shows that it was
  // updated after the move and not before.
  const TBoundingBox box = d.SelectionBox;
  d.ComputeSelectionBox();
  EXPECT_EQ(box.GetMin(), d.SelectionBox.GetMin());
  EXPECT_EQ(box.GetMax(), d.SelectionBox.GetMax());
  EXPECT_NE(box.GetMin(), boxBefore.GetMin());
}

TEST_F(Scatter, CopiesOfTheSelectionGoToTheEndOfTheActiveLayerAndTheCameraIsMovedNotCopied) {
  auto* before = new Sph(0);
  auto* a = new Sph(0);
  auto* b = new TCube(0);
  auto* camera = new TCamera;
  auto* other = new Sph(0);
  // The camera goes to layer 0, three objects to layer 1 and one to layer 2, so the copies have to
  // be inserted in the middle of the scene's list.
  ASSERT_TRUE(d.AddObject(camera, -1, 0));
  ASSERT_TRUE(d.AddObject(before, -1, 1));
  ASSERT_TRUE(d.AddObject(a, -1, 1));
  ASSERT_TRUE(d.AddObject(b, -1, 1));
  ASSERT_TRUE(d.AddObject(other, -1, 2));
  d.Scene.activeLayer = 1;
  // The camera is selected between the two solids, so skipping it must not disturb the order of
  // the copies.
  for (BasicObject* o : {static_cast<BasicObject*>(a), static_cast<BasicObject*>(camera), static_cast<BasicObject*>(b)})
    d.SetObjectSelected(o, true);
  const ScatterBounds bounds = Fixed({40, 50, 60}, {}, {}, {});
  // Three rounds over the two objects that can be copied make 6, not 9; with the five already
  // present the list holds 11.
  EXPECT_EQ(ScatterSelection(d, Request(true, 3, {true, false, false, false}, bounds)), 6);

  const ObjectsList& objects = *d.Scene.objects;
  ASSERT_EQ(objects.GetItemsInContainer(), 11);
  // Layer starts are indices into one flat list. Layer 1 still begins behind the camera, while
  // layer 2 has moved from 4 to 10 because of the six insertions.
  EXPECT_EQ(d.Scene.layerStart[1], 1);
  EXPECT_EQ(d.Scene.layerStart[2], 10);
  EXPECT_EQ(objects.At(10), other);
  // Layer 1 after its three: a, b three times, copies of the snapshot only.
  for (int i = 4; i < 10; ++i) {
    SCOPED_TRACE(i);
    // Each round copies the sphere and then the cube, so even indices hold spheres and odd ones
    // cubes.
    EXPECT_EQ(objects.At(i)->type, i % 2 == 0 ? BasicObject::TypeSphere : BasicObject::TypeCube);
    EXPECT_EQ(objects.At(i)->GetLayer(), 1u);
  }
  // The selection: those selected before, then the copies in order; all nine moved.
  const ObjectsList& selection = *d.SelectedObjects;
  ASSERT_EQ(selection.GetItemsInContainer(), 9);
  EXPECT_EQ(selection.At(0), a);
  EXPECT_EQ(selection.At(1), camera);
  EXPECT_EQ(selection.At(2), b);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    if (i >= 3) {
      // Copies begin at 3 in the selection but at 4 in the scene, where the unselected sphere
      // takes a place too; hence the shift by one.
      EXPECT_EQ(selection.At(i), objects.At(i + 1));
      EXPECT_TRUE(selection.At(i)->IsSelected());
    }
    EXPECT_EQ(selection.At(i)->GetCenter(), (VECTEUR{40, 50, 60}));
  }
  // This sphere shares the active layer but was not selected, so it is neither copied nor moved.
  EXPECT_EQ(before->GetCenter(), (VECTEUR{0, 0, 0}));
  EXPECT_EQ(d.WalkList->GetItemsInContainer(), 9);
}

TEST_F(Scatter, EqualBoundsGiveThatPositionAngleOrSizeAndAZeroSizeStays) {
  struct Case {
    const char* name;
    std::array<bool, 4> on;
  } cases[] = {{"move", {true, false, false, false}},
               {"rotate", {false, true, false, false}},
               {"resize", {false, false, true, false}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a document of its own, so one transform cannot carry over into the next.
    ScatterDocument doc;
    auto* sphere = new Sph(0);
    auto* flat = new Sph(0);
    // With a Y size of 0 no factor can reach the bound of 3, so Y has to stay 0 while X still goes
    // to 2.
    flat->Scale(1, 0, 1, nullptr, false);
    ASSERT_TRUE(doc.AddObject(sphere, -1, -1));
    ASSERT_TRUE(doc.AddObject(flat, -1, -1));
    doc.SetObjectSelected(sphere, true);
    doc.SetObjectSelected(flat, true);
    ScatterSelection(doc, Request(false, 0, c.on, Fixed({1.5, -2, 3}, {10, 20, 30}, {2, 3, 0.5}, {})));
    const ScatterParams p = ParamsOf(*sphere);
    if (c.on[0]) {
      EXPECT_EQ(sphere->GetCenter(), (VECTEUR{1.5, -2, 3}));
    }
    if (c.on[1]) {
      EXPECT_EQ(p.rotation, (VECTEUR{10, 20, 30}));
    }
    if (c.on[2]) {
      // A size is reached by multiplying with bound over present size, so it is compared with a
      // tolerance, unlike the centre and the angles.
      EXPECT_NEAR(p.size.x, 2, 1e-6);
      EXPECT_NEAR(p.size.y, 3, 1e-6);
      EXPECT_NEAR(p.size.z, 0.5, 1e-6);
      const ScatterParams q = ParamsOf(*flat);
      EXPECT_EQ(q.size.y, 0);
      EXPECT_NEAR(q.size.x, 2, 1e-6);
    }
  }
}

TEST_F(Scatter, TheTwistPassesTheBoundLessTheSlantAPrimitiveSetsItAGroupAddsIt) {
  auto* primitive = new TCube(0);
  primitive->Slant(5, 6, 7, nullptr);
  // What a primitive given the bound less its slant becomes, made apart.
  TCube reference;
  reference.Slant(5, 6, 7, nullptr);
  // The two children lie apart at X -2 and 2, so the group has some extent when it is slanted.
  ObjectsList children;
  auto* c1 = new Sph(0);
  auto* c2 = new Sph(0);
  c1->MoveTo(-2, 0, 0, nullptr);
  c2->MoveTo(2, 0, 0, nullptr);
  children.Add(c1);
  children.Add(c2);
  auto* group = new Group(&children);
  group->Slant(5, 6, 7, nullptr);
  ASSERT_TRUE(d.AddObject(primitive, -1, -1));
  ASSERT_TRUE(d.AddObject(group, -1, -1));
  d.SetObjectSelected(primitive, true);
  d.SetObjectSelected(group, true);
  // The slant has to be read before the scatter changes it, since the reference is built from the
  // old value.
  const ScatterParams p0 = ParamsOf(*primitive);
  ScatterSelection(d, Request(false, 0, {false, false, false, true}, Fixed({}, {}, {}, {10, 20, 30})));
  const float bound[3] = {10, 20, 30};
  // For X, a reported slant of 5 under a bound of 10 means that 5 is passed.
  reference.Slant(bound[0] - p0.slant[0], bound[1] - p0.slant[1], bound[2] - p0.slant[2], nullptr);
  // Matrices are compared because a primitive replaces its slant with the number passed and so
  // does not end at the bound itself.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(primitive->forward.m[i][j], reference.forward.m[i][j], 1e-6) << i << j;
  // The group adds what it is given: it ends at the bound.
  const ScatterParams g = ParamsOf(*group);
  // For X the group already holds 5 and is passed another 5, which makes 10.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(g.slant[i], bound[i], 1e-4) << i;
}

// Answers fixed transform parameters (its y size 0) and records the calls.
struct RecordingSphere : Sph {
  // The first number of an entry names the call: 0 move, 1 rotate, 2 scale, 3 slant. Rotate and
  // Scale add their flag at the end as 1 or 0.
  std::vector<std::vector<float>> calls;
  RecordingSphere() : Sph(0) {}
  void MoveTo(float x, float y, float z, TDrawInfo*) override { calls.push_back({0, x, y, z}); }
  void Rotate(float a, float b, float c, TDrawInfo*, bool absolute) override {
    calls.push_back({1, a, b, c, absolute ? 1.0f : 0.0f});
  }
  void Scale(float a, float b, float c, TDrawInfo*, bool world) override {
    calls.push_back({2, a, b, c, world ? 1.0f : 0.0f});
  }
  void Slant(float a, float b, float c, TDrawInfo*) override { calls.push_back({3, a, b, c}); }
  // The answers never change, because the overrides above only record. The sizes 2 and 4 become
  // divisors and the twists 1, 2 and 3 are what gets subtracted.
  void GetTransformParameters(VECTEUR& r, VECTEUR& s, float& sx, float& sy, float& sz) override {
    r = {0, 0, 0};
    s = {2, 0, 4};
    sx = 1;
    sy = 2;
    sz = 3;
  }
};

TEST_F(Scatter, EachObjectDrawsPlaceZYXThenAnglesZYXThenSizesThenTwistsThreeTwoOne) {
  auto* object = new RecordingSphere;
  ASSERT_TRUE(d.AddObject(object, -1, -1));
  d.SetObjectSelected(object, true);
  ScatterBounds b;
  for (std::size_t q = 0; q < 4; ++q)
    for (std::size_t i = 0; i < 3; ++i) {
      // Each axis of each quantity has its own range, so a swapped axis or quantity cannot go
      // unnoticed: the Y angle, for example, runs from 11 to 17.
      b.minimum[q][i] = 10.0 * static_cast<double>(q) + static_cast<double>(i);
      b.maximum[q][i] = b.minimum[q][i] + 5.0 + static_cast<double>(i);
    }
  KorSrand(12345);
  // The test follows the generator on a local copy of its state, without touching the generator
  // itself.
  std::uint32_t state = kor::RandomState();
  // Each call uses up one draw and maps it into the range of its axis, so the order of the calls
  // below is the order under test.
  const auto u = [&](int q, int axis) {
    state = kor::NextRandomState(state);
    const double lo = b.minimum[q][axis], hi = b.maximum[q][axis];
    return static_cast<float>(lo + kor::RandomValueOf(state) * 0.0000305185 * (hi - lo));
  };
  std::vector<std::vector<float>> expected;
  {
    // Declarators in one declaration are evaluated from left to right, so Z is drawn first.
    // Written as arguments of a single call, their order would not be fixed.
    const float z = u(0, 2), y = u(0, 1), x = u(0, 0);
    expected.push_back({0, x, y, z});
  }
  {
    const float z = u(1, 2), y = u(1, 1), x = u(1, 0);
    expected.push_back({1, x, y, z, 1});
  }
  {
    const float x = u(2, 0), z = u(2, 2);  // the y size is 0: no draw, factor 1
    // The factor is the drawn size over the present one, and the last 0 says that the scaling is
    // not in world axes.
    expected.push_back({2, x / 2.0f, 1, z / 4.0f, 0});
  }
  {
    // The slant already reported, 1, 2 or 3, is taken off the drawn value.
    const float t3 = u(3, 2) - 3.0f, t2 = u(3, 1) - 2.0f, t1 = u(3, 0) - 1.0f;
    expected.push_back({3, t1, t2, t3});
  }
  const std::uint32_t after = state;
  // The same seed gives the scatter the same numbers. An equal state at the end shows that it drew
  // exactly 3 + 3 + 2 + 3 = 11 times, so an extra draw for the flat axis would fail here.
  KorSrand(12345);
  ScatterSelection(d, Request(false, 0, {true, true, true, true}, b));
  EXPECT_EQ(kor::RandomState(), after);
  ASSERT_EQ(object->calls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(object->calls[i].size(), expected[i].size());
    for (std::size_t k = 0; k < expected[i].size(); ++k) EXPECT_NEAR(object->calls[i][k], expected[i][k], 1e-4);
  }
}

TEST_F(Scatter, CopiesWithNoActiveLayerAreRefusedBeforeAnythingChanges) {
  auto* sphere = new Sph(0);
  auto* camera = new TCamera;
  ASSERT_TRUE(d.AddObject(sphere, -1, -1));
  ASSERT_TRUE(d.AddObject(camera, -1, -1));
  d.SetObjectSelected(sphere, true);
  // The layer is taken away only after the objects are in, because AddObject with layer -1 needs
  // an active one.
  d.Scene.activeLayer = -1;
  // Cleared so that the check below sees only what the scatter does.
  d.Scene.modified = 0;
  RecordingUi ui;
  const ScatterBounds bounds = Fixed({40, 50, 60}, {}, {}, {});
  EXPECT_EQ(ScatterSelection(d, Request(true, 2, {true, true, false, false}, bounds)), 0);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{SceneDocument::kNoActiveLayerText});
  EXPECT_EQ(d.Scene.objects->GetItemsInContainer(), 2);
  EXPECT_EQ(sphere->GetCenter(), (VECTEUR{0, 0, 0}));
  EXPECT_EQ(d.Scene.modified, 0);
  // The settings are stored before the refusal, so they survive although no object was touched.
  EXPECT_EQ(EngineEnvironment().CopyCount, 2);
  EXPECT_EQ(EngineEnvironment().Options102[1], 1);

  // The camera alone is never copied: it moves without a layer to copy into.
  d.DeselectAll();
  d.SetObjectSelected(camera, true);
  EXPECT_EQ(ScatterSelection(d, Request(true, 2, {true, false, false, false}, bounds)), 0);
  // Still the single message from the first call, so the second one was not refused.
  EXPECT_EQ(ui.Texts().size(), 1u);
  EXPECT_EQ(camera->GetCenter(), (VECTEUR{40, 50, 60}));
}

}  // namespace
