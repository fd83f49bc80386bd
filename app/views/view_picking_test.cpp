/*
 * Checks the picture-to-scene conversions and both picks against the engine's own projection and
 * small built scenes. Each scene lives in a FakeToolOwner, which also records the selection,
 * redraws, change kinds and refreshes that PickObjects causes. A View supplies a sized ViewCore,
 * and its GUI context must be prepared, by a conversion, a ray or a direct call, before the tests
 * project points through it. Most cases are rows of a table run in a loop, with a trace naming the
 * row that failed.
 */
#include "app/views/view_picking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <limits>
#include <random>
#include <vector>

#include "app/views/tool_owner_fake.h"
#include "app/views/view_core.h"
#include "app/views/view_test_support.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/view_projection.h"
#include "engine/geometry/camera.h"
#include "engine/test_support/solid_fixtures.h"

namespace {

// A view core of one kind, given the shared client size at once because the picture's centre and
// the projection depend on it.
struct View {
  explicit View(EViewType kind) : core(kind) { core.SetClientSize(kClientWidth, kClientHeight); }
  ViewCore core;
};

// The main view's camera at the origin, looking along +x.
TCamera* AddCamera(FakeToolOwner& owner, const VECTEUR& eye = {0, 0, 0}, const VECTEUR& target = {100, 0, 0}) {
  auto* camera = new TCamera();
  AimCamera(*camera, eye, target);
  owner.Add(camera);
  return camera;
}

// Copies the list in its own order, so that comparing two vectors checks the order of the objects
// as well as which ones they are.
std::vector<BasicObject*> Items(const ObjectsList& list) { return {list.begin(), list.end()}; }
}  // namespace

// The two functions part on bad input: UsableViewScale falls back to 1, while ClampViewScale goes
// to the nearest end of its range and keeps 1 for NaN alone. So -3 is usable as 1 but clamps to
// kMinViewScale.
TEST(ViewScale, UnusableZoomsAreOneAndTheToolsRangeHoldsTheRest) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    float s, usable, clamped;
  };
  // The rows 1e-6 and 2e4 show that UsableViewScale does not enforce the tools' range: both come
  // back as they are, and only the clamp moves them.
  const Row rows[] = {{2.5f, 2.5f, 2.5f},      {0, 1, kMinViewScale},        {-3, 1, kMinViewScale},
                      {nan, 1, 1},             {inf, 1, kMaxViewScale},      {-inf, 1, kMinViewScale},
                      {1e-6f, 1e-6f, kMinViewScale}, {2e4f, 2e4f, kMaxViewScale}, {kMaxViewScale, kMaxViewScale, kMaxViewScale}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.s);
    EXPECT_EQ(UsableViewScale(r.s), r.usable);
    EXPECT_EQ(ClampViewScale(r.s), r.clamped);
  }
}

// The old conversion worked in whole scene units: at 40 pixels per unit a
// click landed up to 40 pixels off. Now a picture point goes to the world
// and back through the engine's own projection within a thousandth.
TEST(ScreenToWorld, InvertsTheDrawnProjectionInFloatingPoint) {
  struct Row {
    EViewType kind;
    float s;
    VECTEUR offset;
    double px, py;
  };
  // Fractional points and offsets at high zoom would expose any rounding to whole units: at scale
  // 40 half a unit is already 20 pixels.
  const Row rows[] = {
      {ViewTop, 40, {0, 0, 0}, 217.3, 61.0},     {ViewTop, 40, {-3.25, 1.5, 7}, 17, 290},
      {ViewFront, 0.37f, {12, -4, 2.5}, 399, 1}, {ViewFront, 1, {0, 0, 0}, 200, 150},
      {ViewSide, 40, {2.5, 9, -1.75}, 333.5, 12.25}, {ViewSide, 1000, {0.001, 0.002, 0.003}, 5, 295},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.kind << " s " << r.s << " at " << r.px << ", " << r.py);
    FakeToolOwner owner;
    owner.scene.viewScale = r.s;
    owner.scene.viewOffset = r.offset;
    View view(r.kind);
    // Distinct values on the three axes, so that the check of the depth axis can tell an untouched
    // coordinate from a zeroed or swapped one.
    VECTEUR p{111, 222, 333};
    ASSERT_TRUE(ScreenToWorld(view.core, owner.scene, r.px, r.py, p));
    // The depth axis stays as it was.
    const ViewAxes a = AxesOf(r.kind);
    EXPECT_EQ(Axis(p, a.depth), Axis(VECTEUR{111, 222, 333}, a.depth));
    float x = 0, y = 0;
    // ScreenToWorld has prepared this context, so the engine projects with the same scale and
    // centre that the conversion used.
    TransformationEcranExterne(&view.core.GuiInfo(), x, y, p);
    EXPECT_NEAR(x, r.px, 1e-3);
    EXPECT_NEAR(y, r.py, 1e-3);
    // The pick ray starts from the same point, 100000 up the depth axis.
    Ray ray;
    BuildPickRay(view.core, owner.scene, r.px, r.py, ray);
    EXPECT_DOUBLE_EQ(Axis(ray.origin, a.horizontal), Axis(p, a.horizontal));
    EXPECT_DOUBLE_EQ(Axis(ray.origin, a.vertical), Axis(p, a.vertical));
    EXPECT_EQ(Axis(ray.origin, a.depth), 100000);
    EXPECT_EQ(Axis(ray.direction, a.depth), -1);
  }
}

// The main view must refuse the conversion and leave the point alone. In the other views an
// unusable zoom must give exactly the result of zoom 1, offset included.
TEST(ScreenToWorld, TheMainViewHasNoPlaneAndZoomsItCannotUseAreOne) {
  FakeToolOwner owner;
  View main(ViewCamera);
  VECTEUR p{1, 2, 3};
  EXPECT_FALSE(ScreenToWorld(main.core, owner.scene, 10, 10, p));
  EXPECT_EQ(p, (VECTEUR{1, 2, 3}));

  owner.scene.viewOffset = {2, -3, 4};
  for (EViewType kind : {ViewTop, ViewFront, ViewSide}) {
    View view(kind);
    owner.scene.viewScale = 1;
    VECTEUR expected;
    // The reference point, taken at zoom 1 before the loop puts the bad zooms in its place.
    ScreenToWorld(view.core, owner.scene, 123, 45, expected);
    for (float s : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
      SCOPED_TRACE(testing::Message() << kind << " s " << s);
      owner.scene.viewScale = s;
      VECTEUR got;
      ScreenToWorld(view.core, owner.scene, 123, 45, got);
      EXPECT_EQ(got, expected);
      // The prepared context itself already holds 1, so code that reads its scale directly sees a
      // usable value too.
      EXPECT_EQ(view.core.GuiInfo().viewScale, 1);
    }
  }
}

// Extreme offsets at the largest tool zoom must neither turn a scene point infinite nor push a
// picture coordinate past the limit.
TEST(ScreenToWorld, FarOffsetsGiveFiniteHeldConversions) {
  FakeToolOwner owner;
  owner.scene.viewOffset = {1e300, -1e300, 1e30};
  owner.scene.viewScale = 10000;
  View view(ViewTop);
  VECTEUR p;
  ASSERT_TRUE(ScreenToWorld(view.core, owner.scene, 5, 5, p));
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  double x = 0, y = 0;
  // A world x of 1e300 lies far beyond the picture at this zoom, so the result is exactly the
  // limit and not merely something large.
  OrthoPicturePoint(view.core.GuiInfo(), VECTEUR{1e300, 0, 0}, x, y);
  EXPECT_EQ(x, kFarPixel);
  EXPECT_EQ(ClampedPixel(1e20), static_cast<int>(kFarPixel));
  EXPECT_EQ(ClampedPixel(-1e20), -static_cast<int>(kFarPixel));
  EXPECT_EQ(ClampedPixel(std::nan("")), 0);
}

// Main view: a point along the pick ray projects back onto the pixel.
TEST(BuildPickRay, TheMainViewsRayInvertsItsProjection) {
  // Runs under two aspect presets, since the ray has to follow the projection when the picture's
  // proportions are set differently.
  for (int aspectPreset : {0, 3}) {
    FakeToolOwner owner;
    owner.scene.aspectPreset = aspectPreset;
    AddCamera(owner, {-10, 5, 20}, {60, -20, 0});
    View main(ViewCamera);
    for (const auto& [px, py] : std::vector<std::pair<int, int>>{{0, 0}, {200, 150}, {399, 7}, {13, 299}, {250, 80}}) {
      SCOPED_TRACE(testing::Message() << aspectPreset << ": " << px << ", " << py);
      Ray ray;
      BuildPickRay(main.core, owner.scene, px, py, ray);
      // One near and one far point: a ray with the right start but a wrong direction could pass at
      // one distance and drift at the other.
      for (double t : {5.0, 300.0}) {
        float x = 0, y = 0;
        TransformationEcranExterne(&main.core.GuiInfo(), x, y, ray.origin + t * ray.direction);
        EXPECT_NEAR(x, px, 2e-3);
        EXPECT_NEAR(y, py, 2e-3);
      }
    }
  }
}

// Without Ctrl the best hit alone is returned; with Ctrl both spheres come back in list order
// whatever their distances, which the same rows check by running twice.
TEST(ObjectsAtPoint, TheNearestWholeDistanceWinsAndTheEarlierOnATie) {
  struct Row {
    double first, second;  // distances along the ray, the first earlier in the list
    int picked;            // 0 first, 1 second
  };
  // In the first row both distances have whole part 5, so the earlier sphere wins though it is
  // farther; in the second 4.9 is below 5 and the later one takes over. The last row has 3.99
  // failing against a bar of 3.
  const Row rows[] = {{5.7, 5.3, 0}, {5.7, 4.9, 1}, {4.9, 5.7, 0}, {12.2, 3.0, 1}, {3.0, 3.99, 0}};
  for (const Row& r : rows) {
    for (int keys : {0, kKeyCtrl}) {
      SCOPED_TRACE(testing::Message() << r.first << " / " << r.second << " keys " << keys);
      FakeToolOwner owner;
      AddCamera(owner);  // first in the list, and skipped: the main view shows through it
      // Unit spheres whose near side lies at the distance.
      BasicObject* a = owner.Add(SphereAt(VECTEUR{r.first + 1, 0, 0}, 1));
      BasicObject* b = owner.Add(SphereAt(VECTEUR{r.second + 1, 0, 0}, 1));
      View main(ViewCamera);
      ObjectsList out;
      ObjectsAtPoint(main.core, owner.scene, owner.selection, out, keys, 199, 151, false);
      if (keys & kKeyCtrl)
        EXPECT_EQ(Items(out), (std::vector<BasicObject*>{a, b}));
      else
        EXPECT_EQ(Items(out), (std::vector<BasicObject*>{r.picked == 0 ? a : b}));
    }
  }
}

// Goes through the filters one at a time: layer status with and without withLocked, a hit on a
// selected object with and without Shift, and a camera in an orthographic view.
TEST(ObjectsAtPoint, LayersSelectionShiftAndCameras) {
  struct Row {
    const char* name;
    std::int32_t status;
    bool withLocked;
    bool expected;
  };
  // Statuses are given as plain numbers: 2 is normal, 1 locked, 0 hidden. Asking for locked
  // objects lets in status 1 but still keeps hidden ones out.
  const Row layerRows[] = {{"normal", 2, false, true},  {"locked", 1, false, false}, {"locked, with locked", 1, true, true},
                           {"hidden", 0, false, false}, {"hidden, with locked", 0, true, false}};
  for (const Row& r : layerRows) {
    SCOPED_TRACE(r.name);
    FakeToolOwner owner;
    BasicObject* ball = owner.Add(SphereAt(VECTEUR{0, 0, 0}, 5));
    ball->SetLayer(3);
    owner.scene.SetLayerStatus(3, r.status);
    View top(ViewTop);
    ObjectsList out;
    ObjectsAtPoint(top.core, owner.scene, owner.selection, out, 0, 199, 149, r.withLocked);
    EXPECT_EQ(out.GetItemsInContainer(), r.expected ? 1 : 0);
  }

  // One of three selected objects under the point: all three, with Shift the object alone.
  FakeToolOwner owner;
  BasicObject* a = owner.Add(SphereAt(VECTEUR{-50, 0, 0}, 5));
  BasicObject* b = owner.Add(SphereAt(VECTEUR{0, 0, 0}, 5));
  BasicObject* c = owner.Add(SphereAt(VECTEUR{50, 0, 0}, 5));
  // Only b lies under the clicked point; a and c can reach the result solely through the
  // selection.
  owner.Select({a, b, c});
  View top(ViewTop);
  ObjectsList out;
  ObjectsAtPoint(top.core, owner.scene, owner.selection, out, 0, 199, 149, false);
  EXPECT_EQ(Items(out), (std::vector<BasicObject*>{a, b, c}));
  ObjectsList alone;
  // Shift turns off the whole-selection answer, so b is treated like an unselected object and wins
  // as the best hit.
  ObjectsAtPoint(top.core, owner.scene, owner.selection, alone, kKeyShift, 199, 149, false);
  EXPECT_EQ(Items(alone), (std::vector<BasicObject*>{b}));

  // A camera under the point: picked in the top view, never in the main view.
  FakeToolOwner withCamera;
  // The camera sits at the scene's origin, which the top view shows near the clicked point.
  TCamera* camera = AddCamera(withCamera, {0, 0, 0}, {0, 100, 0});
  View topOfCamera(ViewTop);
  ObjectsList seen;
  ObjectsAtPoint(topOfCamera.core, withCamera.scene, withCamera.selection, seen, 0, 199, 149, false);
  EXPECT_EQ(Items(seen), (std::vector<BasicObject*>{camera}));
}

// The rubber band against a brute force: each centre projected by the
// engine and tested against the band, bounds included.
TEST(PickObjects, SelectsTheCentresInsideTheBand) {
  struct Row {
    EViewType kind;
    TRect band;  // corners as dragged, in any order
  };
  // Several bands are dragged backwards, such as 300 to 120 across, to check that PickObjects
  // sorts the corners. The last one has no size and sits in the picture's corner.
  const Row rows[] = {{ViewTop, {50, 40, 260, 200}},     {ViewFront, {300, 250, 120, 30}},
                      {ViewSide, {10, 280, 390, 100}},   {ViewCamera, {60, 50, 330, 240}},
                      {ViewCamera, {250, 20, 100, 140}}, {ViewTop, {0, 0, 0, 0}}};
  // A fixed seed keeps the random sequence the same from run to run; the generator is shared, so
  // each row gets different balls.
  std::mt19937 random(54);
  std::uniform_real_distribution<double> coordinate(-150, 150);
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.kind << " " << r.band.left << "," << r.band.top);
    FakeToolOwner owner;
    owner.scene.viewScale = 1.3f;
    owner.scene.viewOffset = {10, -5, 3};
    owner.scene.SetLayerStatus(2, TPaysage::kLayerLocked);
    AddCamera(owner, {-300, -20, 10}, {0, 0, 0});
    std::vector<BasicObject*> balls;
    for (int i = 0; i < 300; ++i) {
      BasicObject* ball = owner.Add(SphereAt(VECTEUR{coordinate(random), coordinate(random), coordinate(random)}, 1));
      // Every tenth ball, 30 of the 300, goes into the locked layer, which the band must pass over
      // even when the centre is inside.
      if (i % 10 == 0) ball->SetLayer(2);
      balls.push_back(ball);
    }
    // Ball 1 is on a normal layer and selected beforehand. It stays in the expected list wherever
    // it lies, because the band adds to the selection and removes nothing.
    BasicObject* already = balls[1];
    owner.Select({already});
    View view(r.kind);
    // The brute force below projects before PickObjects runs, so the context has to be prepared
    // here.
    view.core.PrepareGuiInfo(owner.scene);
    const double l = std::min(r.band.left, r.band.right), rr = std::max(r.band.left, r.band.right);
    const double t = std::min(r.band.top, r.band.bottom), b = std::max(r.band.top, r.band.bottom);
    std::vector<BasicObject*> expected{already};
    for (BasicObject* ball : *owner.scene.objects) {  // the camera too, in the orthographic views
      if (ball == already || ball->GetLayer() == 2) continue;
      if (r.kind == ViewCamera && ball->type == BasicObject::TypeCamera) continue;
      const VECTEUR c = ball->GetCenter();
      if (r.kind == ViewCamera) {
        TCamera& camera = *view.core.GuiInfo().camera;
        // The depth in camera space is checked separately, as the projected x and y alone do not
        // say on which side of the eye a centre lies.
        if ((camera.inverse * (c - camera.GetCenter())).z <= 0) continue;  // behind the eye
      }
      float x = 0, y = 0;
      TransformationEcranExterne(&view.core.GuiInfo(), x, y, c);
      // The projection's one-row shift of the main view is the ray's too.
      if (x >= l && x <= rr && y >= t && y <= b) expected.push_back(ball);
    }
    // Guards against an empty comparison: for each band with a width, more than five objects must
    // be expected, the one selected beforehand included.
    if (r.band.left != r.band.right) {
      EXPECT_GT(expected.size(), 5u);  // the band holds something
    }
    const bool picked = PickObjects(view.core, owner, r.band);
    std::vector<BasicObject*> got = Items(owner.selection);
    // Both lists are sorted by pointer, since only membership matters here and not the order of
    // selection.
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    // One entry is the ball selected beforehand, so a true result needs at least two.
    EXPECT_EQ(picked, expected.size() > 1);
    // The owner is new for each row, so a count of 1 proves one redraw for the whole band and not
    // one per object.
    EXPECT_EQ(owner.redraws, picked ? 1 : 0);
    // Searches for kind 1 among all recorded changes, so other kinds in the list do not disturb
    // the check.
    const bool notifiedOne = std::find(owner.changes.begin(), owner.changes.end(), 1) != owner.changes.end();
    EXPECT_EQ(notifiedOne, picked);
    EXPECT_EQ(owner.refreshes, picked ? 1 : 0);
  }
}
