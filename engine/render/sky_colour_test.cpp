#include "engine/render/sky_colour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/environment.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/colour_map_lookup.h"
#include "engine/materials/texture.h"
#include "engine/render/ray_shading.h"
#include "engine/render/render_preparation.h"
#include "engine/render/tracing.h"
#include "engine/test_support/scene_window_fixture.h"
#include "engine/test_support/shading_materials.h"
#include "engine/test_support/shading_test_support.h"
#include "engine/test_support/solid_fixtures.h"
#include "runtime/kor_random.h"

namespace {

constexpr double kR = 6400000;

// The distance along a unit direction to the sphere about the planet's
// centre at altitude, by the stable form of the quadratic's roots: the
// nearer beyond 0.00001, else the farther, else 0.
double SphereDistance(const VECTEUR& o, const VECTEUR& d, double altitude) {
  const VECTEUR oc{o.x, o.y, o.z + kR};
  const double R = kR + altitude;
  const double b = Dot(d, oc);
  const double c = (Length(oc) - R) * (Length(oc) + R);
  const double disc = b * b - c;
  if (disc < 0) return 0;
  const double q = -(b + std::copysign(std::sqrt(disc), b));
  double t1 = q, t2 = c / q;
  if (t1 > t2) std::swap(t1, t2);
  if (t1 > 0.00001) return t1;
  if (t2 > 0.00001) return t2;
  return 0;
}

VECTEUR AtElevation(double elevation, double azimuth = 0.3) {
  return {std::cos(elevation) * std::cos(azimuth), std::cos(elevation) * std::sin(azimuth), std::sin(elevation)};
}

bool Same(const CLRINT& a, const CLRINT& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

CLRINT MapAt(TableDeCouleurs& map, int position) {
  CLRINT c;
  ExtraireCouleur(position, &map, c);
  return c;
}

class SkyTest : public ShadingTest {
 protected:
  SkyTest() {
    scene.SkyFogMaxAltitude = 0;  // no sky fog unless a test asks for it
    scene.ambientLightBalance = 0;
    scene.ambientLightColour = {1, 1, 1};
    info.ambientColour = scene.ambientLightColour;
    info.sunColour = {1, 1, 1};
    scene.FogColor = Rgb(30, 200, 90);
  }
  ~SkyTest() override {
    for (CloudLayer* l : layers) delete l;
    layers.Flush();
  }

  CloudLayer* AddLayer(float altitude, float thickness, CLR colour, float exposure = 0) {
    auto* layer = new CloudLayer;
    layer->altitude = altitude;
    layer->horizonThickness = thickness;
    layer->exposure = exposure;
    layer->material = new Texture;
    MakeOneColour(*layer->material, colour);
    layers.Add(layer);
    return layer;
  }
  void SkyMapOf(CLR colour) {
    scene.SkyColorMap.Flush();
    scene.SkyColorMap.Add(VALCLR{0, colour});
  }
  void AddSun(VECTEUR towardsGround) {
    sun.normal = Normalized(towardsGround);
    sun.colour = info.sunColour;
    lights.Add(&sun);
    global.sun = &sun;
  }
  CLRINT Sky(VECTEUR origin, VECTEUR direction) {
    Ray ray = RayFrom(origin, direction);
    CLRINT colour{7, 7, 7};
    SkyColour(&ray, colour, &global, &info);
    return colour;
  }

  TArray<CloudLayer*>& layers = *scene.cloudLayers;  // the scene's own
  TDirectionLight sun;
};

TEST(CloudLayerDistance, IsTheRaySphereDistanceFromNearTheGround) {
  KorSrand(11);
  auto uniform = [] { return KorRand() / 32767.0 * 2 - 1; };
  int hits = 0;
  for (const float altitude : {50.0f, 1000.0f, 3000.0f})
    for (int i = 0; i < 400; ++i) {
      const VECTEUR o{uniform() * 2000, uniform() * 2000, (uniform() + 1) * 400};
      VECTEUR d;
      do d = {uniform(), uniform(), uniform()};
      while (Length(d) > 1 || Length(d) < 0.1);
      d = Normalized(d);
      const double want = SphereDistance(o, d, altitude);
      const float got = CloudLayerDistance(o, d, altitude);
      SCOPED_TRACE(testing::Message() << "altitude " << altitude << " d.z " << d.z << " o.z " << o.z);
      EXPECT_NEAR(got, want, want * 2e-7 + 1e-6);
      hits += want > 0;
    }
  EXPECT_GT(hits, 0);
}

// From below, looking straight up: the layer at 1000 lies 1000 away, and
// with thickness 3 it is fully dense, so an opaque one hides the sky.
TEST_F(SkyTest, StraightUpAnOpaqueLayerCoversTheSky) {
  AddLayer(1000, 3, Rgb(200, 100, 50));
  EXPECT_NEAR(CloudLayerDistance({0.5, -0.5, 0}, {0, 0, 1}, 1000), 1000, 1e-3);
  SkyMapOf(Rgb(0, 0, 0));
  const CLRINT underBlack = Sky({0.5, -0.5, 0}, {0, 0, 1});
  SkyMapOf(Rgb(255, 255, 255));
  const CLRINT underWhite = Sky({0.5, -0.5, 0}, {0, 0, 1});
  EXPECT_TRUE(Same(underBlack, underWhite));
  EXPECT_GT(underBlack.r, underBlack.b);  // the cloud's own colour
}

// The layer's share rho = (thickness x altitude / t)^2 below 1: near the
// horizon it falls with the square of the distance, and a ray looking down
// meets the layer on the far side of the planet with a small one. The
// cloud's colour, lit by uniform ambient light only, is the same in every
// direction (measured with the layer fully dense).
TEST_F(SkyTest, TheLayersShareFallsWithTheSquareOfItsDistance) {
  const CLR sky = Rgb(20, 60, 200);
  SkyMapOf(sky);
  struct Case {
    double elevation;  // radians
    float thickness;
  };
  const Case cases[] = {{0.0087, 5}, {0.0175, 5}, {0.035, 5}, {0.052, 5}, {-0.3, 300}, {-1.2, 300}, {-1.5707, 300}};
  const VECTEUR o{10, -20, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elevation);
    const VECTEUR d = AtElevation(c.elevation);
    for (CloudLayer* l : layers) delete l;
    layers.Flush();
    CloudLayer* layer = AddLayer(1000, 1e9f, Rgb(200, 100, 50), 8);
    const CLRINT full = Sky(o, d);
    layer->horizonThickness = c.thickness;
    const double t = SphereDistance(o, d, 1000);
    const double rho = std::pow(c.thickness * 1000 / t, 2);
    ASSERT_LT(rho, 1);
    if (c.elevation < 0) {
      EXPECT_GT(t, 3e6);  // across the planet
      EXPECT_LT(rho, 0.01);
    }
    const CLRINT got = Sky(o, d);
    auto want = [&](double base, double cloud) { return std::floor(base * (1 - rho) + std::floor(cloud * rho)); };
    EXPECT_NEAR(got.r, want(sky.r, full.r), 1 + 1e-5 * full.r);
    EXPECT_NEAR(got.g, want(sky.g, full.g), 1 + 1e-5 * full.g);
    EXPECT_NEAR(got.b, want(sky.b, full.b), 1 + 1e-5 * full.b);
  }
}

TEST_F(SkyTest, TheSunDiscShowsOnlyBelowAThresholdOfOne) {
  AddSun({0, 0, -1});
  scene.SunGlowIntensity = 0;
  scene.SunColorMap.Flush();
  scene.SunColorMap.Add(VALCLR{0, Rgb(255, 40, 10)});
  struct Case {
    float Ts;
    bool disc;
  };
  for (const Case c : {Case{1.0033333f, false}, Case{1.0f, false}, Case{1.5f, false}, Case{0.999f, true},
                       Case{0.9f, true}}) {
    SCOPED_TRACE(c.Ts);
    scene.SunDiscCosine = c.Ts;
    for (const VECTEUR d : {VECTEUR{0, 0, 1}, Normalized(VECTEUR{0.01, 0, 1})}) {
      const CLRINT colour = Sky({0, 0, 0}, d);
      const bool inDisc = c.disc && d.z > c.Ts;
      EXPECT_EQ(colour.r, inDisc ? 255 : 0);
      EXPECT_EQ(colour.g, inDisc ? 40 : 0);
    }
  }
}

// Without layers: the sky map at the elevation pulled by the sun, plus the
// glow, then the haze and the fog of the sky, each step by hand.
TEST_F(SkyTest, WithoutLayersTheSkyIsBaseAndGlowThenSkyFogAndHaze) {
  const CLR horizon = Rgb(250, 220, 180), zenith = Rgb(10, 80, 240);
  scene.SkyColorMap.Flush();
  scene.SkyColorMap.Add(VALCLR{0, horizon});
  scene.SkyColorMap.Add(VALCLR{10000, zenith});
  scene.SkyFogMaxAltitude = 1e7f;
  scene.SkyFogThickness = 0.8f;
  scene.SunGlowIntensity = 0.9f;
  scene.SunGlowThreshold = 0.3f;
  scene.SunDiscCosine = 2;
  info.sunColour = {1, 0.75f, 0.5f};
  const VECTEUR sunAt = Normalized(VECTEUR{1, 0.2, 0.15});
  AddSun(sunAt * -1.0);
  const TPaysage& s = scene;
  for (const double elevation : {0.0, 0.02, 0.05, 0.08, 0.3, 1.0})
    for (const double azimuth : {0.0, 0.2, 1.0, 2.5}) {
      SCOPED_TRACE(testing::Message() << elevation << " " << azimuth);
      const VECTEUR o{0, 0, 3}, d = AtElevation(elevation, azimuth);
      const double pz = o.z + 1e8 * d.z;
      const double g = std::clamp((s.SkyMapLowest + s.SkyMapHeight - pz) / s.SkyMapHeight, 0.0, 1.0);
      const double sun = std::clamp(Dot(d, sunAt), 0.0, 1.0);
      const double pulled = (sun * s.SkyMapSunDistortion + g) / (s.SkyMapSunDistortion + 1);
      const double position = std::floor((1 - pulled) * 10000) / 10000;
      const double q = (sun - s.SunGlowThreshold) * s.SunGlowIntensity / (1 - s.SunGlowThreshold);
      const double glow = q > 0 ? 255 * std::pow(q, 4) : 0;
      auto glowOf = [&](double c) { return std::min(255.0, std::floor(glow * c)); };
      double c[3] = {std::floor(horizon.r + (zenith.r - horizon.r) * position) + glowOf(info.sunColour.x),
                     std::floor(horizon.g + (zenith.g - horizon.g) * position) + glowOf(info.sunColour.y),
                     std::floor(horizon.b + (zenith.b - horizon.b) * position) + glowOf(info.sunColour.z)};
      const double f = (s.SkyFogMaxAltitude - pz) / s.SkyFogMaxAltitude;
      const double skyFog = f >= 0 ? std::min(1.0, f * f * s.SkyFogThickness) : 0;
      const double lum = std::min(1.0, (c[0] * 0.5 + c[1] * 0.35 + c[2] * 0.15) / 255);
      const double haze[3] = {120, 150, 255}, fog[3] = {30, 200, 90};
      for (int i = 0; i < 3; ++i) {
        c[i] = std::floor(c[i] + haze[i] * (1 - 0.8 * lum) * skyFog);
        c[i] = std::floor((1 - skyFog) * c[i] + fog[i] * skyFog);
      }
      const CLRINT got = Sky(o, d);
      EXPECT_NEAR(got.r, c[0], 2);
      EXPECT_NEAR(got.g, c[1], 2);
      EXPECT_NEAR(got.b, c[2], 2);
    }
}

// With no distortion, sky fog, sun or layer the sky depends on the
// elevation alone; from at or below the map's lowest altitude the horizon
// shows the map's start and the zenith its end.
TEST_F(SkyTest, WithoutSunOrLayersOnlyTheElevationCounts) {
  scene.SkyMapSunDistortion = 0;
  scene.SkyFogThickness = 0;
  scene.SkyFogMaxAltitude = 1e7f;
  scene.SkyColorMap.Flush();
  scene.SkyColorMap.Add(VALCLR{0, Rgb(255, 0, 30)});
  scene.SkyColorMap.Add(VALCLR{4000, Rgb(100, 100, 100)});
  scene.SkyColorMap.Add(VALCLR{10000, Rgb(0, 40, 255)});
  for (const float lowest : {0.0f, 500.0f}) {
    scene.SkyMapLowest = lowest;
    for (const VECTEUR o : {VECTEUR{0, 0, 0}, VECTEUR{-40, 25, -3}}) {
      for (const double elevation : {-0.4, 0.0, 0.01, 0.1, 0.5, 1.2}) {
        SCOPED_TRACE(testing::Message() << "lowest " << lowest << " elevation " << elevation);
        const CLRINT first = Sky(o, AtElevation(elevation, 0));
        for (const double azimuth : {0.7, 2.0, 3.1, 4.4, 6.0}) EXPECT_TRUE(Same(Sky(o, AtElevation(elevation, azimuth)), first));
      }
      const CLRINT horizon = Sky(o, {1, 0, 0});
      const CLRINT zenith = Sky(o, {0, 0, 1});
      EXPECT_TRUE(Same(horizon, MapAt(scene.SkyColorMap, 0)));
      EXPECT_TRUE(Same(zenith, MapAt(scene.SkyColorMap, 10000)));
      EXPECT_FALSE(Same(horizon, zenith));
    }
  }
}

TEST_F(SkyTest, ALayerWithoutMaterialIsSkipped) {
  SkyMapOf(Rgb(20, 60, 200));
  const CLRINT clear = Sky({0, 0, 0}, {0, 0, 1});
  CloudLayer* bare = AddLayer(1000, 3, Rgb(200, 100, 50));
  ReleaseMaterial(bare->material);
  bare->material = nullptr;
  layers.Add(nullptr);
  EXPECT_TRUE(Same(Sky({0, 0, 0}, {0, 0, 1}), clear));
}

// A ray leaving the scene from inside an object sees the object's fade-out
// colour when its material is two-sided and lets light through.
TEST_F(SkyTest, FromInsideAnObjectTheFadeOutColourShows) {
  SkyMapOf(Rgb(20, 60, 200));
  const CLRINT sky = Sky({0, 0, 0}, {0, 0, 1});
  auto mixed = std::make_unique<Texture>();
  mixed->kind = Texture::KindMixed;
  mixed->material1 = new Texture;
  mixed->material2 = new Texture;
  mixed->material1->transparency.fadeOutColour = Rgb(100, 20, 201);
  mixed->material1->transparency.clearness = 0.01f;
  mixed->material2->transparency.fadeOutColour = Rgb(51, 220, 0);
  mixed->material2->transparency.clearness = 0.02f;
  auto simple = std::make_unique<Texture>();
  simple->transparency.fadeOutColour = Rgb(5, 6, 7);
  materials.Add(simple.get());
  materials.Add(mixed.get());
  struct Case {
    const char* what;
    unsigned int material;
    float first, second;  // the sub-materials' global transparency
    bool oneSided, clear;
    CLRINT want;  // zero: the sky
  };
  const Case cases[] = {
      {"simple", 0, 0, 0, false, true, {5, 6, 7}},
      {"simple, clearness 0", 0, 0, 0, false, false, {}},
      {"simple, one-sided", 0, 0, 0, true, true, {}},
      {"both sub-materials transparent", 1, 0.5f, 0.3f, false, true, {75, 120, 100}},
      {"only the first", 1, 0.5f, 0, false, true, {100, 20, 201}},
      {"only the second", 1, 0, 0.3f, false, true, {51, 220, 0}},
      {"neither", 1, 0, 0, false, true, {}},
      {"bad material index", 9, 0, 0, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    simple->oneSided = c.oneSided;
    simple->transparency.clearness = c.clear ? 0.001f : 0;
    mixed->material1->transparency.globalTransparency = c.first;
    mixed->material2->transparency.globalTransparency = c.second;
    Sph* ball = SphereAt(VECTEUR{0, 0, 0}, 5, c.material);
    // Directly, and as the first child of a combination.
    auto inCombination = Of<TCSGUnion>({ball, SphereAt(VECTEUR{1, 0, 0}, 5, 0)});
    for (TObject3D* outer : {static_cast<TObject3D*>(ball), static_cast<TObject3D*>(inCombination.get())}) {
      Ray ray = RayFrom({0, 0, 0}, {0, 0, 1});
      ray.skipList.Add(outer);
      CLRINT colour;
      SkyColour(&ray, colour, &global, &info);
      const bool sees = c.want.r + c.want.g + c.want.b > 0;
      EXPECT_TRUE(Same(colour, sees ? c.want : sky)) << colour.r << " " << colour.g << " " << colour.b;
    }
  }
  // An empty combination ends the search: the sky follows.
  auto empty = Of<TCSGUnion>({});
  Ray ray = RayFrom({0, 0, 0}, {0, 0, 1});
  ray.skipList.Add(empty.get());
  CLRINT colour;
  SkyColour(&ray, colour, &global, &info);
  EXPECT_TRUE(Same(colour, sky));
  materials.Flush();
}

// Damaged scenes: no map height, a distortion of -1, glow thresholds of 1
// or more, huge exposures; each gives a defined colour.
TEST_F(SkyTest, DamagedSkySettingsGiveDefinedColours) {
  scene.SkyColorMap.Flush();
  scene.SkyColorMap.Add(VALCLR{0, Rgb(255, 0, 0)});
  scene.SkyColorMap.Add(VALCLR{10000, Rgb(0, 0, 255)});
  scene.SkyMapHeight = 0;
  scene.SkyMapLowest = 100;
  scene.SkyMapSunDistortion = 0;
  const CLRINT bottom = MapAt(scene.SkyColorMap, 0), top = MapAt(scene.SkyColorMap, 10000);
  EXPECT_TRUE(Same(Sky({0, 0, 0}, {1, 0, 0}), bottom));  // at or below the lowest altitude
  EXPECT_TRUE(Same(Sky({0, 0, 0}, {0, 0, 1}), top));     // above it
  scene.SkyMapHeight = 45000000;
  scene.SkyMapLowest = 0;
  AddSun({0, 0, -1});
  scene.SunDiscCosine = 2;
  scene.SunGlowIntensity = 0;
  const CLRINT undistorted = Sky({0, 0, 0}, {0, 0, 1});
  scene.SkyMapSunDistortion = -1;
  EXPECT_TRUE(Same(Sky({0, 0, 0}, {0, 0, 1}), undistorted));
  scene.SkyMapSunDistortion = 0;
  for (const float Gt : {1.0f, 1.5f, 40.0f}) {
    scene.SunGlowThreshold = Gt;
    scene.SunGlowIntensity = 5;
    EXPECT_TRUE(Same(Sky({0, 0, 0}, {1, 0, 0}), bottom)) << Gt;
  }
  // A glow far past a byte stays one byte per channel.
  scene.SunGlowThreshold = 0.1f;
  scene.SunGlowIntensity = 100;
  info.sunColour = {1, 1, 1};
  const CLRINT glowing = Sky({0, 0, 0}, {0, 0, 1});
  EXPECT_TRUE(Same(glowing, (CLRINT{static_cast<std::uint16_t>(top.r + 255), static_cast<std::uint16_t>(top.g + 255),
                                     static_cast<std::uint16_t>(top.b + 255)})));
  // An exposure far past the channels saturates them.
  global.sun = nullptr;
  AddLayer(1000, 3, Rgb(200, 100, 50), 60);
  const CLRINT blinding = Sky({0, 0, 0}, {0, 0, 1});
  EXPECT_EQ(blinding.r, 65535);
}

// The sun and the ambient light are set for each layer from the render's
// copies and given back as they were found.
TEST_F(SkyTest, SunAndAmbientComeBackAsTheyWereAfterPreparation) {
  SceneWindowFixture window;
  TEnvironment& env = EngineEnvironment();
  env.RenderWhat = 3;
  env.OutputWidth = 64;
  env.OutputHeight = 48;
  auto* sunLight = new TDirectionLight;
  sunLight->colour = {0.9f, 0.8f, 0.3f};
  sunLight->normal = Normalized(VECTEUR{0.2, 0.1, -1});
  window.objects.Add(sunLight);
  window.scene.lightColour = {0.7f, 1, 0.9f};
  window.scene.ambientLightColour = {0.3f, 0.6f, 0.9f};
  // The window's scene borrows the test's layers for the render.
  TArray<CloudLayer*>* const windowLayers = window.scene.cloudLayers;
  window.scene.cloudLayers = &layers;
  AddLayer(1000, 3, Rgb(200, 100, 50), 1.5f);
  AddLayer(3000, 30, Rgb(90, 90, 250), -0.5f)->material->transparency.globalTransparency = 0.4f;
  TGlobalInfo render;
  TArray<TLight*> copies{1, 0, 1};
  render.scene = &window.scene;
  render.lights = &copies;
  tracer.Attach(render);
  TDrawInfo draw;
  PreparerRender(&window, &render, &draw, 1.0f);
  ASSERT_NE(render.sun, nullptr);
  const VECFLOAT sunBefore = render.sun->colour, ambientBefore = window.scene.ambientLightColour;
  for (const VECTEUR d : {VECTEUR{0, 0, 1}, AtElevation(0.01), AtElevation(-0.5)}) {
    Ray ray = RayFrom({0, 0, 1}, d);
    CLRINT colour;
    SkyColour(&ray, colour, &render, &draw);
    EXPECT_EQ(render.sun->colour, sunBefore);
    EXPECT_EQ(window.scene.ambientLightColour, ambientBefore);
  }
  for (TLight* l : copies) ReleaseObject(l);
  window.scene.cloudLayers = windowLayers;
}

// A reflective cloud traces its reflection even with reflections off (it
// has no object); the reflected ray that leaves the scene comes back into
// the sky. The outer layer must then be lit as if the reflected colour had
// come from anywhere else.
struct SceneEntry {
  static inline CLRINT recorded{};
  static inline bool replay = false;
  static void Trace(Ray* ray, TDrawInfo* draw, float maxDistance, CLRINT& colour, TGlobalInfo* info) {
    if (replay) {
      colour = recorded;
      return;
    }
    ProcessARay(ray, draw, maxDistance, colour, info);
    if (ray->level == 2) recorded = colour;
  }
};

TEST_F(SkyTest, AReflectiveCloudLitTheSameWhetherItsReflectionReentersTheSky) {
  Quality().reflections = 0;
  SkyMapOf(Rgb(20, 60, 200));
  info.sunColour = {0.9f, 0.9f, 0.7f};
  AddSun({0.1, 0, -1});
  CloudLayer* layer = AddLayer(1000, 3, Rgb(200, 180, 160));
  layer->boostGlobal = 1.5f;
  layer->material->reflection.reflectivity = 0.3f;
  layer->material->transparency.globalTransparency = 0.3f;
  static const TracingTable table{SceneEntry::Trace, nullptr, nullptr, nullptr};
  global.tracing = &table;
  const VECFLOAT sunBefore = sun.colour, ambientBefore = scene.ambientLightColour;
  for (const VECTEUR d : {VECTEUR{0, 0, 1}, AtElevation(0.4)}) {
    SCOPED_TRACE(d.z);
    SceneEntry::replay = false;
    SceneEntry::recorded = CLRINT{1, 1, 1};
    const CLRINT reentered = Sky({0, 0, 0}, d);
    EXPECT_EQ(sun.colour, sunBefore);
    EXPECT_EQ(scene.ambientLightColour, ambientBefore);
    SceneEntry::replay = true;
    const CLRINT replayed = Sky({0, 0, 0}, d);
    EXPECT_TRUE(Same(reentered, replayed)) << reentered.r << " " << replayed.r;
    EXPECT_NE(SceneEntry::recorded.r, 1) << "the reflection was traced";
  }
}

}  // namespace
