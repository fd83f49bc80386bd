/*
 * Checks frame preparation by building small scenes, running PreparerRender on them and inspecting
 * the tree, the light copies, the enclosing objects and the cloud layer order. Most tests go
 * through the Preparation fixture, which sets the shared render settings, supplies window, context
 * and light list, and restores the settings at the end. Where a result is hard to state by hand,
 * the test computes it a second, simpler way: a linear search over the leaves for ray hits, an
 * insertion sort for cloud layers. Random scenes use fixed seeds.
 */
#include "engine/render/render_preparation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/scene_window.h"
#include "engine/geometry/bounding_volume.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/group.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/borrowed_lists.h"
#include "engine/test_support/scene_window_fixture.h"
#include "runtime/kor_random.h"

namespace {

// The radius goes into the diagonal of the forward matrix and the inverse is recomputed from it,
// so the two stay consistent: radius 2 gives 0.5 on the inverse diagonal. A radius of 0 would
// leave a matrix without an inverse.
Sph* Ball(double x, double y, double z, double r, unsigned layer = 0) {
  auto* s = new Sph;
  s->center = {x, y, z};
  for (int i = 0; i < 3; ++i) s->forward.m[i][i] = static_cast<float>(r);
  s->inverse = s->forward;
  s->inverse.Invert();
  s->SetLayer(layer);
  return s;
}

Group* GroupOf(std::initializer_list<BasicObject*> children, unsigned layer = 0) {
  auto* g = new Group;
  for (BasicObject* c : children) g->Add(c, kAppend);
  // The layer is set after the children are added, so that the group can hand it down to them,
  // nested groups included.
  g->SetLayer(layer);
  return g;
}

// The render settings of a test, restored afterwards; a context and a light
// list like the render dialog's.
struct Preparation {
  TEnvironment& env = EngineEnvironment();
  // Taken before the constructor body changes anything. It must stay below env, because members
  // are initialised in declaration order.
  const TEnvironment saved = env;
  // Declared before draw, so the context is destroyed first and the scene it points to outlives
  // it.
  SceneWindowFixture window;
  TGlobalInfo info;
  TDrawInfo draw;
  TArray<TLight*> lights{1, 0, 1};
  Preparation() {
    // 3 selects neither the selection nor a layer filter, so by default a test renders the whole
    // scene.
    env.RenderWhat = 3;
    env.AlwaysRenderLights = 0;
    env.UseBoundingVolumeHierarchy = 1;
    env.OutputWidth = 640;
    env.OutputHeight = 480;
    info.scene = &window.scene;
    info.lights = &lights;
  }
  ~Preparation() {
    // PreparerRender releases light copies only when it runs again, so those of the last frame are
    // deleted here.
    for (TLight* l : lights) delete l;
    env = saved;
  }
  void Prepare() { PreparerRender(&window, &info, &draw, 1.0f); }
};

// The leaves below a volume, in tree order.
void Leaves(TBoundingVolume* v, std::vector<BasicObject*>& out) {
  // Volumes are entered but not recorded, so the result can be compared across hierarchy settings
  // whatever the nesting.
  for (BasicObject* c : *v->children) {
    if (c->type == BasicObject::TypeBoundingVolume)
      Leaves(static_cast<TBoundingVolume*>(c), out);
    else
      out.push_back(c);
  }
}

TEST(RenderPreparation, NothingSelectedRendersNothing) {
  Preparation p;
  // Setting 0 renders the selection, which is empty here. The sun stays out as well, since
  // AlwaysRenderLights is 0, yet a root without children must still exist.
  p.env.RenderWhat = 0;
  p.window.objects.Add(Ball(0, 50, 0, 5));
  p.window.objects.Add(new TDirectionLight);
  p.Prepare();
  ASSERT_NE(p.draw.root, nullptr);
  EXPECT_EQ(p.draw.root->children->Count(), 0);
  EXPECT_EQ(p.lights.Count(), 0);
  EXPECT_TRUE(p.draw.rendering);
  EXPECT_EQ(p.draw.surface, nullptr);
}

TEST(RenderPreparation, ASelectedLightLightsTheSceneOnce) {
  for (int always : {0, 1}) {
    Preparation p;
    p.env.RenderWhat = 0;
    p.env.AlwaysRenderLights = static_cast<std::uint8_t>(always);
    auto* light = new TPointLight;
    light->colour = {0.5f, 0.25f, 1};
    p.window.objects.Add(new TDirectionLight);
    p.window.objects.Add(light);
    // The light is now both in the scene and in the selection, the case in which it could be
    // copied twice.
    p.window.selection.Add(light);
    p.Prepare();
    // Always: the sun and the selected light, the light not twice.
    ASSERT_EQ(p.lights.Count(), always ? 2 : 1) << always;
    int points = 0;
    for (TLight* l : p.lights) {
      EXPECT_NE(l, light);  // copies only
      points += l->type == BasicObject::TypePointLight;
    }
    EXPECT_EQ(points, 1);
  }
}

TEST(RenderPreparation, GroupsBecomeVolumesOrDissolve) {
  Preparation p;
  Sph* lone = Ball(0, 0, 0, 1);
  Sph* a = Ball(10, 0, 0, 1);
  Sph* b = Ball(20, 0, 0, 1);
  Sph* c = Ball(30, 0, 0, 1);
  auto* plane = new InfinitePlane;
  auto* inner = GroupOf({b, c});
  p.window.objects.Add(GroupOf({lone}));
  p.window.objects.Add(GroupOf({a, inner, plane}, 3));
  // Both settings run on the same scene, so the second pass also shows that the first left the
  // scene's groups intact and that its tree can be replaced.
  for (int hierarchy : {1, 0}) {
    p.env.UseBoundingVolumeHierarchy = static_cast<std::uint8_t>(hierarchy);
    p.Prepare();
    TBoundingVolume* root = p.draw.root;
    ASSERT_NE(root, nullptr);
    // The plane leaves its group and comes first, unbounded.
    ASSERT_GE(root->children->Count(), 1);
    EXPECT_EQ((*root->children)[0], plane);
    std::vector<BasicObject*> leaves;
    Leaves(root, leaves);
    // The plane, lone, a, b and c: nothing is lost or listed twice.
    EXPECT_EQ(leaves.size(), 5u);
    int volumes = 0;
    for (BasicObject* o : *root->children) volumes += o->type == BasicObject::TypeBoundingVolume;
    if (hierarchy) {
      // lone dissolved; {a, inner} one volume on the group's layer holding
      // inner's volume.
      EXPECT_EQ(root->children->Count(), 3);
      // The expanded list is the volume, lone, plane. The plane is inserted at the front of the
      // root and SeparateUnboundeds moves the leaf lone ahead of the volume, which gives plane,
      // lone, volume.
      EXPECT_EQ((*root->children)[1], lone);
      ASSERT_EQ(volumes, 1);
      auto* outer = static_cast<TBoundingVolume*>((*root->children)[2]);
      EXPECT_EQ(outer->GetLayer(), 3u);
      ASSERT_EQ(outer->children->Count(), 2);
      EXPECT_EQ((*outer->children)[0], a);
      EXPECT_EQ((*outer->children)[1]->type, BasicObject::TypeBoundingVolume);
    } else {
      EXPECT_EQ(volumes, 0);
      // With the hierarchy off even the nested group dissolves, so all five leaves hang directly
      // from the root.
      EXPECT_EQ(root->children->Count(), 5);
    }
  }
}

// Brute force: the nearest hit over the leaves the settings render.
BasicObject* NearestByBruteForce(const std::vector<BasicObject*>& leaves, const Ray& ray, TDrawInfo* draw,
                                 double& best) {
  BasicObject* hit = nullptr;
  best = 1e30;
  for (BasicObject* o : leaves) {
    // Each leaf gets a fresh copy of the ray and a fresh t, because the call takes both as
    // modifiable and one leaf's result must not affect the next.
    Ray r = ray;
    double t = 1e30;
    VECTEUR point, normal;
    if (o->FindNearestIntersection(&r, draw, t, point, normal) && t < best) {
      best = t;
      hit = o;
    }
  }
  // Null when nothing was hit, and best is then still 1e30. On equal distances the earlier leaf
  // wins, as the comparison is strict.
  return hit;
}

TEST(RenderPreparation, TheTreeFindsTheNearestLeafOfTheRenderedLayers) {
  // A fixed seed makes the scenes and rays repeat from run to run.
  KorSrand(5);
  auto random = [] { return KorRand() / 32767.0; };
  for (int hierarchy : {1, 0})
    for (int renderWhat : {3, 2}) {
      Preparation p;
      p.env.UseBoundingVolumeHierarchy = static_cast<std::uint8_t>(hierarchy);
      p.env.RenderWhat = renderWhat;
      // Layer 1 is hidden in all four combinations, but only setting 2 looks at it; setting 3 must
      // render it anyway.
      p.window.scene.SetLayerStatus(1, TPaysage::kLayerHidden);
      std::vector<BasicObject*> rendered;
      auto ball = [&](unsigned layer) {
        Sph* s = Ball(random() * 200 - 100, random() * 200 + 50, random() * 200 - 100, 2 + random() * 10, layer);
        // Repeats the layer rule independently of the code under test. The scene has 22 balls and
        // a plane, so 23 leaves are expected for setting 3 and 18 for setting 2, which drops the
        // five balls of group 2.
        if (renderWhat == 3 || layer != 1) rendered.push_back(s);
        return s;
      };
      auto* plane = new InfinitePlane;
      plane->center = {0, 0, -150};
      plane->normal = {0, 0, 1};
      rendered.push_back(plane);
      for (int g = 0; g < 4; ++g) {
        // One of the four groups lies wholly on the hidden layer, so its volume has to be filtered
        // out as a unit, nested volume included.
        const unsigned layer = g == 2 ? 1 : 0;
        auto* nested = GroupOf({ball(layer), ball(layer), ball(layer)}, layer);
        p.window.objects.Add(GroupOf({ball(layer), nested, ball(layer)}, layer));
      }
      // Taking the plane out leaves one bounded child, so this group dissolves even with the
      // hierarchy on.
      p.window.objects.Add(GroupOf({ball(0), plane}));
      p.window.objects.Add(ball(0));
      p.Prepare();
      for (int i = 0; i < 300; ++i) {
        Ray ray;
        // With random() from 0 to 1 the rays start at y = -50 and head towards +y, while the balls
        // have centres from y = 50 and radii up to 12. No ray therefore starts inside a ball.
        ray.origin = {random() * 40 - 20, -50, random() * 40 - 20};
        ray.direction = Normalized({random() * 1.6 - 0.8, 1, random() * 1.6 - 0.8});
        double expected;
        BasicObject* want = NearestByBruteForce(rendered, ray, &p.draw, expected);
        double t = 1e30;
        VECTEUR point, normal;
        TObject3D* got = nullptr;
        p.draw.root->FindNearestBoundedIntersection(&ray, &p.draw, t, point, normal, got);
        // Compares identity and not just distance; on a miss both pointers are null.
        EXPECT_EQ(got, want) << hierarchy << " " << renderWhat << " ray " << i;
        if (want) {
          // The tolerance is relative: at a distance of 100 it allows 1e-7.
          EXPECT_NEAR(t, expected, 1e-9 * expected);
        }
      }
    }
}

TEST(RenderPreparation, TheObjectsAroundTheEyeAreLeavesWhateverTheHierarchy) {
  for (int hierarchy : {1, 0}) {
    Preparation p;
    p.env.UseBoundingVolumeHierarchy = static_cast<std::uint8_t>(hierarchy);
    Sph* around = Ball(0, 0, 0, 50);
    Sph* inner = Ball(0, 0, 0, 10);
    Sph* away = Ball(0, 300, 0, 10);
    p.window.objects.Add(new TCamera(nullptr));
    // around sits two groups deep, so with the hierarchy on the search must descend through nested
    // volumes to find it. The ball at x = 100 shares its volume but does not hold the eye.
    p.window.objects.Add(GroupOf({away, GroupOf({around, Ball(100, 0, 0, 3)}), inner}));
    p.Prepare();
    ASSERT_EQ(p.draw.enclosingObjects->Count(), 2) << hierarchy;
    // The order of the two is left open; only their presence is checked.
    std::vector<TObject3D*> found(p.draw.enclosingObjects->begin(), p.draw.enclosingObjects->end());
    EXPECT_NE(std::find(found.begin(), found.end(), around), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), inner), found.end());
  }
}

TEST(RenderPreparation, LightCopiesTakeTheSceneLightColour) {
  for (int all : {0, 1}) {
    Preparation p;
    // These factors and the light colours are powers of two, so the products are exact in float
    // and can be compared with EXPECT_EQ.
    p.window.scene.lightColour = {0.5f, 0.25f, 2};
    p.window.scene.applyToAllLights = static_cast<std::uint8_t>(all);
    auto* sun = new TDirectionLight;
    sun->colour = {1, 0.5f, 0.5f};
    auto* lamp = new TPointLight;
    lamp->colour = {0.25f, 1, 1};
    p.window.objects.Add(lamp);
    p.window.objects.Add(sun);
    p.Prepare();
    p.Prepare();  // the copies are made afresh, not tinted twice
    ASSERT_EQ(p.lights.Count(), 2);
    // The lamp changes only when the colour applies to all lights: 0.25 * 0.5 = 0.125, 1 * 0.25 =
    // 0.25 and 1 * 2 = 2.
    const VECFLOAT lampWant = all ? VECFLOAT{0.125f, 0.25f, 2} : VECFLOAT{0.25f, 1, 1};
    EXPECT_EQ(p.lights[0]->colour, lampWant);
    // The sun is tinted in both cases, {1 * 0.5, 0.5 * 0.25, 0.5 * 2}. A second tint would show as
    // 0.25 in the first component.
    EXPECT_EQ(p.lights[1]->colour, (VECFLOAT{0.5f, 0.125f, 1}));
    // The sun must be the copy in the list, not the light in the scene; it is second because
    // copies keep the scene's order.
    EXPECT_EQ(p.info.sun, p.lights[1]);
    // The scene's own lights keep their colours.
    EXPECT_EQ(lamp->colour, (VECFLOAT{0.25f, 1, 1}));
    EXPECT_EQ(sun->colour, (VECFLOAT{1, 0.5f, 0.5f}));
    EXPECT_EQ(p.draw.sunColour, (VECFLOAT{0.5f, 0.125f, 1}));
  }
}

TEST(RenderPreparation, FiltersByLayerStatus) {
  struct Case {
    int renderWhat;
    int always;
    int objects;  // of the three balls on layers 0 (normal), 1 (locked), 2 (hidden)
    int lights;
  };
  // Setting 2 drops the hidden layer and leaves 2 of 3; setting 1 also drops the locked one and
  // leaves 1. AlwaysRenderLights keeps all three lights but does not bring back any ball.
  const Case cases[] = {{3, 0, 3, 3}, {2, 0, 2, 2}, {1, 0, 1, 1}, {2, 1, 2, 3}, {1, 1, 1, 3}};
  for (const Case& c : cases) {
    Preparation p;
    p.env.RenderWhat = c.renderWhat;
    p.env.AlwaysRenderLights = static_cast<std::uint8_t>(c.always);
    p.window.scene.SetLayerStatus(1, TPaysage::kLayerLocked);
    p.window.scene.SetLayerStatus(2, TPaysage::kLayerHidden);
    for (unsigned layer = 0; layer < 3; ++layer) {
      p.window.objects.Add(Ball(layer * 10.0, 100, 0, 1, layer));
      auto* l = new TPointLight;
      l->SetLayer(layer);
      p.window.objects.Add(l);
    }
    p.Prepare();
    EXPECT_EQ(p.draw.root->children->Count(), c.objects) << c.renderWhat << " " << c.always;
    EXPECT_EQ(p.lights.Count(), c.lights) << c.renderWhat << " " << c.always;
  }
}

// The release callback below captures nothing, so it reaches the test's list through this pointer.
// It is set only while that test runs.
std::vector<BasicObject*>* deleted = nullptr;

TEST(RenderPreparation, EachFrameReleasesThePreviousLightCopies) {
  Preparation p;
  std::vector<BasicObject*> seen;
  deleted = &seen;
  TEnvironment* env = nullptr;
  Connect(env, nullptr, nullptr,
          [](BasicObject* o) {
            deleted->push_back(o);
            delete o;
          },
          nullptr, nullptr, nullptr);
  p.window.objects.Add(new TPointLight);
  p.window.objects.Add(new TDirectionLight);
  p.Prepare();
  // Saved before the second frame, which empties and refills the light list.
  const std::vector<BasicObject*> first(p.lights.begin(), p.lights.end());
  p.Prepare();
  // Only addresses are compared, since the objects are already deleted. Equality means that each
  // copy was released once, in list order, and that nothing else was.
  EXPECT_EQ(seen, first);
  // The callback is removed before seen goes out of scope, because p is destroyed after it and a
  // late release would write to a dead vector.
  Connect(env, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  deleted = nullptr;
}

TEST(RenderPreparation, CloudLayersEndInAscendingAltitude) {
  Preparation p;
  TArray<CloudLayer*>& layers = *p.window.scene.cloudLayers;
  const BorrowedLists borrowed(p.window.scene, TPaysage::kBorrowedCloudLayers);
  // The two layers at 500 tell a stable sort from an unstable one: entry 1 must stay ahead of
  // entry 3.
  const float altitudes[] = {3000, 500, 1200, 500, 800};
  std::vector<std::unique_ptr<CloudLayer>> owned;
  for (float a : altitudes) {
    owned.push_back(std::make_unique<CloudLayer>());
    owned.back()->altitude = a;
    layers.Add(owned.back().get());
  }
  p.Prepare();
  const CloudLayer* want[] = {owned[1].get(), owned[3].get(), owned[4].get(), owned[2].get(), owned[0].get()};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(layers[i], want[i]) << i;
}

// The layer order is a strict weak order over every kind of entry a scene's
// list can hold, checked over all pairs and triples of a sample of them.
TEST(RenderPreparation, TheCloudLayerOrderIsStrictAndWeak) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // Holds the values that strain a comparison: equal numbers, 0 and -0.0, which compare equal,
  // both infinities, which still count as numbers, and two NaNs. With two nulls that makes 13
  // entries.
  const float altitudes[] = {500, 500, -20, 0, -0.0f, 1e30f, inf, -inf, nan, nan, 800};
  std::vector<std::unique_ptr<CloudLayer>> owned;
  std::vector<const CloudLayer*> entries = {nullptr, nullptr};
  for (float a : altitudes) {
    owned.push_back(std::make_unique<CloudLayer>());
    owned.back()->altitude = a;
    entries.push_back(owned.back().get());
  }
  auto less = [](const CloudLayer* x, const CloudLayer* y) { return CloudLayerBefore(x, y); };
  auto same = [&](const CloudLayer* x, const CloudLayer* y) { return !less(x, y) && !less(y, x); };
  for (const CloudLayer* a : entries) {
    EXPECT_FALSE(less(a, a));
    for (const CloudLayer* b : entries) {
      EXPECT_FALSE(less(a, b) && less(b, a));
      for (const CloudLayer* c : entries) {
        EXPECT_TRUE(!(less(a, b) && less(b, c)) || less(a, c));
        // This is the property a plain < breaks with NaN: 500 and NaN would tie, NaN and 800 would
        // tie, yet 500 < 800.
        EXPECT_TRUE(!(same(a, b) && same(b, c)) || same(a, c));
      }
    }
  }
}

// Lists with empty entries and layers of no altitude mixed in come out as
// their altitudes sorted, then those of no number, then the empty entries,
// each group in its first order: compared with a partition built by hand.
TEST(RenderPreparation, CloudLayersSortAroundEmptyEntries) {
  Preparation p;
  TArray<CloudLayer*>& layers = *p.window.scene.cloudLayers;
  const BorrowedLists borrowed(p.window.scene, TPaysage::kBorrowedCloudLayers);
  KorSrand(11);
  for (int round = 0; round < 200; ++round) {
    // The layers of the previous round died with its owned vector, so their pointers must leave
    // the list before it is read again.
    layers.Flush();
    std::vector<std::unique_ptr<CloudLayer>> owned;
    const int n = KorRand() % 12;
    for (int i = 0; i < n; ++i) {
      // One kind in six is an empty entry and one a layer without a numeric altitude; the other
      // four get a number.
      const int kind = KorRand() % 6;
      if (kind == 0) {
        layers.Add(nullptr);
        continue;
      }
      owned.push_back(std::make_unique<CloudLayer>());
      // Just five different altitudes, 0 to 400, so ties are frequent and stability is really
      // tested.
      const float altitude = static_cast<float>(KorRand() % 5 * 100);
      owned.back()->altitude = kind == 1 ? std::numeric_limits<float>::quiet_NaN() : altitude;
      layers.Add(owned.back().get());
    }
    // The expected order is worked out before Prepare, which sorts this same list in place.
    std::vector<CloudLayer*> numbers, noNumbers;
    int empty = 0;
    for (CloudLayer* l : layers) {
      if (!l)
        ++empty;
      else
        (std::isnan(l->altitude) ? noNumbers : numbers).push_back(l);
    }
    // Insertion by altitude, after every equal one: stable by construction.
    std::vector<CloudLayer*> want;
    for (CloudLayer* l : numbers) {
      auto at = want.begin();
      while (at != want.end() && (*at)->altitude <= l->altitude) ++at;
      // For example, a second layer at 100 inserted into 100, 300 goes to index 1, behind the
      // first.
      want.insert(at, l);
    }
    want.insert(want.end(), noNumbers.begin(), noNumbers.end());
    want.insert(want.end(), static_cast<std::size_t>(empty), nullptr);
    p.Prepare();
    ASSERT_EQ(layers.GetItemsInContainer(), static_cast<int>(want.size()));
    for (int i = 0; i < layers.GetItemsInContainer(); ++i)
      EXPECT_EQ(layers[i], want[static_cast<std::size_t>(i)]) << round << " " << i;
  }
  // The last round's layers are gone too, so the list is emptied before the fixture is torn down.
  layers.Flush();
}

TEST(RenderPreparation, TheDefaultCameraFillsTheSkyFields) {
  Preparation p;
  p.Prepare();
  // The expected value implies a default focal of 17.5; the width of 640 comes from the fixture.
  EXPECT_FLOAT_EQ(p.draw.pixelFootprint, 18 / 17.5f / 640);
  ASSERT_NE(p.draw.camera, nullptr);
  const VECTEUR d = p.draw.viewDirection;
  EXPECT_NEAR(p.draw.viewElevationCos, std::sqrt(1 - d.z * d.z), 1e-7);
  EXPECT_EQ(p.info.sun, nullptr);
  // Without a sun the scene's light colour is passed on unchanged.
  EXPECT_EQ(p.draw.sunColour, p.window.scene.lightColour);
  // A view a hair over unit length straight down gives no NaN.
  TGlobalInfo info;
  // The square of this z exceeds 1, so 1 - z * z is about -2e-7 and its root would be NaN without
  // the clamp to 0.
  p.draw.camera->normal = {0, 0, -1.0000001};
  InitVariables(&info, &p.draw);
  EXPECT_EQ(p.draw.viewElevationCos, 0.0f);
  // With an elevation cosine of 0 the azimuth takes its fixed value instead of a division by zero.
  EXPECT_EQ(p.draw.viewAzimuthCos, 1.0f);
}

TEST(RenderPreparation, ExpandListSendsChildrenToExtraUnwalked) {
  TEnvironment& env = EngineEnvironment();
  const TEnvironment saved = env;
  env.UseBoundingVolumeHierarchy = 0;
  Sph* a = Ball(0, 0, 0, 1);
  Group* inner = GroupOf({Ball(5, 0, 0, 1)});
  Group* outer = GroupOf({a, inner});
  ObjectsList source;
  source.Add(outer);
  // Two separate lists, unlike the calls in PreparerRender: only out is walked, so expansion stops
  // after one level.
  TArray<TObject3D*> extra, out;
  ExpandList(&extra, &out, &source);
  EXPECT_EQ(out.Count(), 0);
  ASSERT_EQ(extra.Count(), 2);
  EXPECT_EQ(extra[0], a);
  EXPECT_EQ(extra[1], inner);  // not walked: still the group
  // No window holds these groups, so the test frees them itself.
  delete outer;
  env = saved;
}

TEST(RenderPreparation, RepeatedFramesAndDeletedObjectsLeaveNoTree) {
  // Held by pointer so that the teardown can be triggered inside the test, after the scene objects
  // have been deleted.
  auto p = std::make_unique<Preparation>();
  p->window.objects.Add(GroupOf({Ball(0, 9, 0, 1), GroupOf({Ball(3, 9, 0, 1), Ball(6, 9, 0, 1)})}));
  p->window.objects.Add(Ball(0, 20, 0, 1));
  // Each frame must free the tree of the one before, including the volume nested in the first
  // group's volume.
  for (int i = 0; i < 100; ++i) p->Prepare();
  // The scene drops an object the tree still lists: the next frame and the
  // context's end must not read it.
  delete p->window.objects[0];
  p->window.objects.Detach(0);
  p->Prepare();
  // The current tree still lists this ball as a leaf of its root. No further frame follows, so the
  // teardown meets the dangling pointer and has to skip it by unboundedCount.
  delete p->window.objects[0];
  p->window.objects.Detach(0);
  EXPECT_NE(p->draw.root, nullptr);
  p.reset();
}

}  // namespace
