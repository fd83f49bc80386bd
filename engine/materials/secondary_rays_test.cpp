#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/impact_info.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/plane.h"
#include "engine/geometry/scratch_ray.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/filter_evaluation.h"
#include "engine/materials/shading_state.h"
#include "engine/materials/texture.h"
#include "engine/test_support/nearest_hit_tracer.h"
#include "engine/test_support/shading_materials.h"
#include "engine/test_support/shading_test_support.h"
#include "engine/test_support/test_obj.h"

namespace {

constexpr double kDeg = M_PI / 180;

class SecondaryRaysTest : public ShadingTest {
 protected:
  SecondaryRaysTest() {
    MakeOneColour(glass, Rgb(200, 100, 50));
    glass.transparency.globalTransparency = 1;
    glass.transparency.refractionIndex = 1.5f;
    glass.transparency.flareIntensity = 0;
  }

  // Shades a hit at the origin with world normal n for a ray along d, at
  // level and contribution; inside: the ray runs inside the object.
  float Shade(Texture& m, VECTEUR n, VECTEUR d, int level = 1, float contribution = 1, bool inside = false,
              CLRINT* colour = nullptr) {
    ImpactInfo hit;
    hit.worldNormal = hit.objectNormal = n;
    Ray ray = RayFrom(d * -5.0, d, contribution);
    ray.level = static_cast<std::int16_t>(level);
    if (inside) InsideListAdd(ray, &object);
    CLRINT out;
    const float t = m.ExtraireAspect(hit, 5, &ray, out, &global, &info, &object, 0.01f);
    if (colour) *colour = out;
    return t;
  }
  // The recorded secondary rays going with (through) or against the normal's side.
  std::vector<TracedRay> Reflected(VECTEUR n, VECTEUR d) const { return Side(n, d, false); }
  std::vector<TracedRay> Transmitted(VECTEUR n, VECTEUR d) const { return Side(n, d, true); }

  Texture glass;
  TestObj object;

 private:
  std::vector<TracedRay> Side(VECTEUR n, VECTEUR d, bool through) const {
    std::vector<TracedRay> out;
    for (const TracedRay& r : tracer.SecondaryRays())
      if ((Dot(r.direction, n) * Dot(d, n) > 0) == through) out.push_back(r);
    return out;
  }
};

// Each child ray: one level down, weighing its share, carrying the parent's
// contribution times that share; none carries less than 0.009 of the pixel,
// and no reflection starts from level 6.
TEST_F(SecondaryRaysTest, ChildRaysCarryTheirShareOfThePixel) {
  glass.transparency.refractionIndex = 1;
  glass.transparency.globalTransparency = 0.5f;
  glass.reflection.reflectivity = 0.3f;
  const VECTEUR n{0, 0, 1}, d = Normalized({0.3, 0, -1});
  for (const int level : {1, 3, 5, 6, 7}) {
    for (const float c : {1.0f, 0.5f, 0.03f, 0.02f, 0.01f}) {
      SCOPED_TRACE(testing::Message() << "level " << level << ", contribution " << c);
      tracer.rays.clear();
      Shade(glass, n, d, level, c);
      const bool reflects = level < 6 && c * 0.3f >= 0.009f;
      const bool transmits = level < 6 && c * 0.5f >= 0.009f;
      const auto r = Reflected(n, d), t = Transmitted(n, d);
      ASSERT_EQ(r.size(), reflects ? 1u : 0u);
      ASSERT_EQ(t.size(), transmits ? 1u : 0u);
      for (const TracedRay& ray : tracer.rays) {
        EXPECT_EQ(ray.level, level + 1);
        EXPECT_GE(ray.contribution, 0.009f);
      }
      if (reflects) {
        EXPECT_FLOAT_EQ(r[0].weight, 0.3f);
        EXPECT_FLOAT_EQ(r[0].contribution, c * 0.3f);
      }
      if (transmits) {
        EXPECT_FLOAT_EQ(t[0].weight, 0.5f);
        EXPECT_FLOAT_EQ(t[0].contribution, c * 0.5f);
        EXPECT_EQ(t[0].direction, d) << "an index of 1 goes straight through";
      }
    }
  }
}

// The reflected ray is the mirror image of the incoming one about the normal;
// the transmitted one obeys Snell's law in the plane of incidence, entering
// (eta = 1 / n) and leaving (eta = n) the object.
TEST_F(SecondaryRaysTest, MirrorAndSnellOverAnglesAndIndices) {
  glass.transparency.reflectiveWithAngle = 0;
  glass.reflection.reflectivity = 0.2f;
  const VECTEUR n{0, 0, 1};
  for (const float index : {1.33f, 1.5f, 2.4f}) {
    for (const bool inside : {false, true}) {
      for (int degrees = 0; degrees < 90; degrees += 7) {
        SCOPED_TRACE(testing::Message() << "n " << index << (inside ? " leaving" : " entering") << ", " << degrees);
        glass.transparency.refractionIndex = index;
        const double a = degrees * kDeg;
        const VECTEUR d{std::sin(a), 0, -std::cos(a)};
        tracer.rays.clear();
        Shade(glass, n, d, 1, 1, inside);
        const auto r = Reflected(n, d);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_NEAR(r[0].direction.x, std::sin(a), 1e-12);
        EXPECT_NEAR(r[0].direction.z, std::cos(a), 1e-12);
        const double eta = inside ? index : 1 / index;
        const double sinT = eta * std::sin(a);
        const auto t = Transmitted(n, d);
        if (sinT >= 1) {
          EXPECT_TRUE(t.empty()) << "total internal reflection";
          continue;
        }
        ASSERT_EQ(t.size(), 1u);
        const VECTEUR& dt = t[0].direction;
        EXPECT_NEAR(Length(dt), 1.0, 2e-6);
        EXPECT_NEAR(dt.y, 0.0, 1e-12);
        EXPECT_NEAR(dt.x, sinT, 2e-6);
        EXPECT_LT(dt.z, 0);
      }
    }
  }
}

// Entering glass at a grazing angle turns transmission into reflection, up
// to 0.9 of it, unless the material's angle reflection is 0.
TEST_F(SecondaryRaysTest, GrazingGlassReflectsUpToNineTenths) {
  const VECTEUR n{0, 0, 1};
  for (const float angled : {0.0f, 4.0f, 1.0f}) {
    for (const int degrees : {0, 30, 60, 80, 89}) {
      SCOPED_TRACE(testing::Message() << "reflective with angle " << angled << ", " << degrees << " degrees");
      glass.transparency.reflectiveWithAngle = angled;
      const double a = degrees * kDeg;
      const VECTEUR d{std::sin(a), 0, -std::cos(a)};
      const double w =
          angled == 0 ? 0 : std::clamp(4 * (1 - 1 / 1.5) * (1 - 4 * std::sqrt(std::cos(a)) / (0.01 + angled)), 0.0, 0.9);
      tracer.rays.clear();
      Shade(glass, n, d);
      const auto r = Reflected(n, d), t = Transmitted(n, d);
      ASSERT_EQ(t.size(), 1u);
      EXPECT_NEAR(t[0].weight, 1 - w, 1e-5);
      if (w * 1 < 0.009) {
        EXPECT_TRUE(r.empty());
      } else {
        ASSERT_EQ(r.size(), 1u);
        EXPECT_NEAR(r[0].weight, w, 1e-5);
      }
    }
  }
}

// Leaving glass beyond the critical angle: 0.6 of the transmission is
// reflected and nothing goes through; from level 6 it goes on straight.
TEST_F(SecondaryRaysTest, TotalInternalReflection) {
  const VECTEUR n{0, 0, 1}, d{std::sin(60 * kDeg), 0, -std::cos(60 * kDeg)};
  glass.reflection.reflectivity = 0.1f;
  Shade(glass, n, d, 2, 1, true);
  auto r = Reflected(n, d);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_FLOAT_EQ(r[0].weight, 0.1f + 0.6f);
  EXPECT_TRUE(Transmitted(n, d).empty());

  tracer.rays.clear();
  Shade(glass, n, d, 6, 1, true);
  EXPECT_TRUE(Reflected(n, d).empty());
  const auto t = Transmitted(n, d);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].direction, d);
}

// Child rays start just off the surface: a transmitted one on the side it
// goes to, a reflected one on the side it comes from, whichever way the
// query's normal faces (it is never flipped).
TEST_F(SecondaryRaysTest, ChildRaysStartOnTheirOwnSideOfTheSurface) {
  glass.transparency.refractionIndex = 1;
  glass.transparency.globalTransparency = 0.5f;
  glass.reflection.reflectivity = 0.5f;
  const VECTEUR d = Normalized({0.2, 0.1, -1});
  for (const double nz : {1.0, -1.0}) {
    SCOPED_TRACE(nz);
    const VECTEUR n{0, 0, nz};
    tracer.rays.clear();
    Shade(glass, n, d);
    ASSERT_EQ(tracer.rays.size(), 2u);
    for (const TracedRay& r : tracer.rays) {
      const bool through = r.direction.z < 0;
      EXPECT_NEAR(r.origin.z, through ? -1e-5 : 1e-5, 1e-12) << (through ? "transmitted" : "reflected");
    }
  }
}

// A straight glass ray through a sphere and a finite plane, traced for real:
// the sphere is in the inside list between its two surfaces and gone after;
// a finite plane never enters it.
TEST_F(SecondaryRaysTest, InsideListThroughASphereAndAFinitePlane) {
  glass.transparency.refractionIndex = 1;
  materials.Add(&glass);
  Sph ball;
  TPlane sheet;
  sheet.center = {0, 0, -3};
  NearestHitTracer real;
  real.objects = {&ball, &sheet};
  real.Attach(global);
  Ray camera = RayFrom({0, 0, 5}, {0, 0, -1});
  CLRINT colour;
  TraceRayByMode(&camera, &info, 200000, colour, &global);
  ASSERT_EQ(real.rays.size(), 4u);
  EXPECT_TRUE(real.rays[0].inside.empty());
  EXPECT_EQ(real.rays[1].inside, (std::vector<TObject3D*>{&ball}));
  EXPECT_NEAR(real.rays[1].origin.z, 1 - 1e-5, 1e-12);
  EXPECT_TRUE(real.rays[2].inside.empty()) << "out of the sphere";
  EXPECT_NEAR(real.rays[2].origin.z, -1 - 1e-5, 1e-12);
  EXPECT_TRUE(real.rays[3].inside.empty()) << "through the plane";
  EXPECT_NEAR(real.rays[3].origin.z, -3 - 1e-5, 1e-12);
}

// "Trace transparency" off: a simple material turns opaque; a mix keeps its
// transparency, going straight through where its index is 1 and showing its
// fade colour in place of what lies behind elsewhere.
TEST_F(SecondaryRaysTest, TraceTransparencyOff) {
  Quality().transparency = 0;
  const VECTEUR n{0, 0, 1}, d{0, 0, -1};
  EXPECT_EQ(Shade(glass, n, d), 0.0f);
  EXPECT_TRUE(tracer.rays.empty());

  Texture mixed;
  mixed.kind = Texture::KindMixed;
  mixed.material1 = new Texture(glass);
  mixed.material2 = new Texture(glass);
  mixed.mixThreshold = -1;  // every distribution value inside the strip
  mixed.mixStripWidth = 3;
  mixed.mixingMethod = 1;
  mixed.transparency.fadeOutColour = Rgb(11, 22, 33);
  CLRINT colour;
  EXPECT_FLOAT_EQ(Shade(mixed, n, d, 1, 1, false, &colour), 1.0f);
  EXPECT_TRUE(tracer.rays.empty());
  EXPECT_EQ(colour.r, 11);
  EXPECT_EQ(colour.g, 22);
  EXPECT_EQ(colour.b, 33);

  mixed.material1->transparency.refractionIndex = mixed.material2->transparency.refractionIndex = 1;
  Shade(mixed, n, d);
  ASSERT_EQ(tracer.rays.size(), 1u);
  EXPECT_EQ(tracer.rays[0].direction, d);
}

// Shadow rays: a surface that casts no shadow lets the probe pass unchanged;
// an opaque one stops it; a transparent one lets its share through, coloured
// by the surface when it colours transmitted light.
TEST_F(SecondaryRaysTest, ShadowRaysPassAreStoppedOrTinted) {
  const VECTEUR n{0, 0, 1}, d{0, 0, -1};
  tracer.answer = {250, 200, 100};
  const auto probe = [&](Texture& m, CLRINT& out) {
    ImpactInfo hit;
    hit.worldNormal = hit.objectNormal = n;
    Ray ray = RayFrom({0, 0, 5}, d);
    ray.shadowRay = true;
    tracer.rays.clear();
    return m.ExtraireAspect(hit, 5, &ray, out, &global, &info, &object, 0.01f);
  };
  CLRINT out;
  Texture ghost(glass);
  ghost.castShadows = 0;
  EXPECT_EQ(probe(ghost, out), 0.0f);
  ASSERT_EQ(tracer.rays.size(), 1u);
  EXPECT_TRUE(tracer.rays[0].shadowRay);
  EXPECT_EQ(tracer.rays[0].direction, d);
  EXPECT_NEAR(tracer.rays[0].origin.z, -1e-5, 1e-12);
  EXPECT_EQ(out.r, 250);
  EXPECT_EQ(out.g, 200);
  EXPECT_EQ(out.b, 100);

  Texture opaque;
  MakeOneColour(opaque, Rgb(1, 2, 3));
  EXPECT_EQ(probe(opaque, out), 0.0f);
  EXPECT_TRUE(tracer.rays.empty());
  EXPECT_EQ(out.r + out.g + out.b, 0);

  for (const bool coloured : {false, true}) {
    SCOPED_TRACE(coloured);
    glass.transparency.globalTransparency = 0.5f;
    glass.colourTransmittedLight = coloured;
    EXPECT_FLOAT_EQ(probe(glass, out), 0.5f);
    ASSERT_EQ(tracer.rays.size(), 1u);
    // Coloured light is taken through the surface colour twice: by the
    // colour switch and by the tint with it.
    const auto through = [&](double light, double surface) {
      if (!coloured) return std::floor(light * 0.5);
      const double once = std::floor(surface / 255 * light);
      return std::floor(std::floor(surface * 255 * once / 65025) * 0.5);
    };
    EXPECT_NEAR(out.r, through(250, 200), 1.0);
    EXPECT_NEAR(out.g, through(200, 100), 1.0);
    EXPECT_NEAR(out.b, through(100, 50), 1.0);
  }
}

// A fuzzy sphere lets through its own transparency plus 1 - f, where f is
// the depth crossed over 2 x clearness x size: a thin one more, a thick one
// less (down to nothing).
TEST_F(SecondaryRaysTest, FuzzyObjectsThinAndThick) {
  Sph ball;
  ball.size = 10;
  Texture fog(glass);
  fog.fuzzy = 1;
  fog.transparency.refractionIndex = 1;
  fog.transparency.globalTransparency = 0.2f;
  for (const double f : {0.25, 0.5, 1.0, 1.5}) {
    SCOPED_TRACE(f);
    fog.transparency.clearness = static_cast<float>(2.0 / (2 * f * 10));  // crossing the diameter 2
    ImpactInfo hit;
    hit.worldPoint = hit.objectPoint = {0, 0, 1};
    hit.worldNormal = hit.objectNormal = {0, 0, 1};
    Ray ray = RayFrom({0, 0, 5}, {0, 0, -1});
    CLRINT out;
    tracer.rays.clear();
    const float t = fog.ExtraireAspect(hit, 4, &ray, out, &global, &info, &ball, 0.01f);
    const double expected = std::clamp(1 - f + 0.2, 0.0, 1.0);
    EXPECT_NEAR(t, expected, 1e-4);
    EXPECT_EQ(tracer.SecondaryRays().size(), expected >= 0.009 ? 1u : 0u);
  }
}

// Light inside a transparent object fades towards its fade colour over the
// distance; one-sided materials, childless combinations and bad material
// indices fade nothing.
TEST_F(SecondaryRaysTest, FadingInsideTransparentObjects) {
  Texture wall;
  MakeOneColour(wall, Rgb(200, 200, 200));
  Texture water(glass);
  water.transparency.clearness = 0.01f;
  water.transparency.fadeOutColour = Rgb(0, 100, 250);
  Texture oneSided(water);
  oneSided.oneSided = 1;
  materials.Add(&wall);
  materials.Add(&water);
  materials.Add(&oneSided);
  TestObj inWater(1), inOneSided(2), badIndex(77);
  TCSGUnion empty;
  const auto shade = [&](TObject3D* inside, float t) {
    ImpactInfo hit;
    hit.worldNormal = hit.objectNormal = {0, 0, 1};
    Ray ray = RayFrom({0, 0, t}, {0, 0, -1});
    if (inside) InsideListAdd(ray, inside);
    CLRINT out;
    wall.ExtraireAspect(hit, t, &ray, out, &global, &info, &object, 0.01f);
    return out;
  };
  for (const float t : {10.0f, 50.0f, 200.0f}) {
    SCOPED_TRACE(t);
    const CLRINT clear = shade(nullptr, t);
    const double f = std::min(1.0, t * 0.01);
    const CLRINT faded = shade(&inWater, t);
    EXPECT_NEAR(faded.r, std::floor(0 * f + clear.r * (1 - f)), 1.0);
    EXPECT_NEAR(faded.g, std::floor(100 * f + clear.g * (1 - f)), 1.0);
    EXPECT_NEAR(faded.b, std::floor(250 * f + clear.b * (1 - f)), 1.0);
    for (TObject3D* none : {static_cast<TObject3D*>(&inOneSided), static_cast<TObject3D*>(&badIndex),
                            static_cast<TObject3D*>(&empty)}) {
      const CLRINT same = shade(none, t);
      EXPECT_EQ(same.r, clear.r);
      EXPECT_EQ(same.b, clear.b);
    }
  }
}

// The shadow rays of a hit leave out the fuzzy objects the ray is inside
// (their light is already counted); an entry whose material cannot be read
// counts as not fuzzy.
TEST_F(SecondaryRaysTest, ShadowRaysLeaveOutFuzzyMedia) {
  TDirectionLight sun;
  sun.normal = {0, 0, -1};
  lights.Add(&sun);
  Texture wall, mist, clear;
  MakeOneColour(wall, Rgb(100, 100, 100));
  mist.fuzzy = 1;
  materials.Add(&wall);
  materials.Add(&mist);
  materials.Add(&clear);
  TestObj inMist(1), inClear(2), badIndex(99);
  ImpactInfo hit;
  hit.worldNormal = hit.objectNormal = {0, 0, 1};
  Ray ray = RayFrom({0, 0, 5}, {0, 0, -1});
  for (TObject3D* o : {&inMist, &inClear, &badIndex}) InsideListAdd(ray, o);
  CLRINT out;
  wall.ExtraireAspect(hit, 5, &ray, out, &global, &info, &object, 0.01f);
  const auto shadows = tracer.ShadowRays();
  ASSERT_EQ(shadows.size(), 1u);
  EXPECT_EQ(shadows[0].inside, (std::vector<TObject3D*>{&inClear, &badIndex}));
  EXPECT_EQ(shadows[0].level, 2);
  EXPECT_FLOAT_EQ(shadows[0].weight, 1.0f);
  EXPECT_FLOAT_EQ(shadows[0].contribution, 1.0f);
}

// A material's transparency at a hit, whatever the render settings: a mix
// blends its two along the smoothed strip.
TEST_F(SecondaryRaysTest, TransparencyAtAHit) {
  Quality().subRays = Quality().transparency = 0;
  Texture mixed;
  mixed.kind = Texture::KindMixed;
  mixed.material1 = new Texture;
  mixed.material2 = new Texture;
  mixed.material1->transparency.globalTransparency = 0.2f;
  mixed.material2->transparency.globalTransparency = 0.8f;
  FNCT& layer = mixed.colourFunction[mixed.colourFunction.LowerBound()];
  layer.noiseCode = 17;
  layer.amplitude = 0.3f;
  mixed.mixStripWidth = 0.2f;
  ImpactInfo hit;
  hit.worldNormal = hit.objectNormal = {0, 0, 1};
  const float f = ExtraireFiltre(mixed.colourFunction.ExtraireFonction(VECTEUR{}, hit.worldNormal, &object, true) *
                                     10000.0f,
                                 &mixed.colourFilter);
  EXPECT_FLOAT_EQ(glass.ExtraireTransparence(hit, &object), 1.0f);
  for (const double m : {-0.5, 0.0, 0.3, 0.7, 1.5}) {
    SCOPED_TRACE(m);
    mixed.mixThreshold = static_cast<float>(f - m * 0.2);
    const double s = m <= 0 ? 0 : m >= 1 ? 1 : m * m * (3 - 2 * m);
    EXPECT_NEAR(mixed.ExtraireTransparence(hit, &object), 0.2 * (1 - s) + 0.8 * s, 1e-5);
  }
  // A mix lacking a sub-material answers with the one it has.
  Texture* second = mixed.material2;
  mixed.material2 = nullptr;
  EXPECT_FLOAT_EQ(mixed.ExtraireTransparence(hit, &object), 0.2f);
  mixed.material2 = second;
}

// An index outside what the editor allows is held to 0.01..1000, and NaN
// counts as 1 (straight through).
TEST_F(SecondaryRaysTest, RefractionIndexOutsideTheEditorsRange) {
  glass.transparency.reflectiveWithAngle = 0;
  const VECTEUR n{0, 0, 1}, d = Normalized({0.3, 0, -1});
  // The secondary rays, as (direction, weight) pairs.
  const auto children = [&](float index) {
    glass.transparency.refractionIndex = index;
    tracer.rays.clear();
    Shade(glass, n, d);
    std::vector<std::pair<VECTEUR, float>> out;
    for (const TracedRay& r : tracer.SecondaryRays()) out.emplace_back(r.direction, r.weight);
    return out;
  };
  const auto straight = children(std::nanf(""));
  ASSERT_EQ(straight.size(), 1u);
  EXPECT_EQ(straight[0].first, d);
  EXPECT_EQ(children(5000), children(1000));
  EXPECT_EQ(children(1e30f), children(1000));
  EXPECT_EQ(children(0.0001f), children(0.01f));
  EXPECT_EQ(children(-3), children(0.01f));
  EXPECT_NE(children(1000), children(2));
}

// The distance travelled from the eye: reflected and transmitted rays carry
// the parent's, a ray passing a surface adds the distance to it, and shadow
// rays start afresh, whatever ray of the pool they borrowed last.
TEST_F(SecondaryRaysTest, TravelledDistance) {
  TDirectionLight sun;
  sun.normal = {0, 0, -1};
  lights.Add(&sun);
  glass.transparency.refractionIndex = 1;
  glass.transparency.globalTransparency = 0.5f;
  glass.reflection.reflectivity = 0.5f;
  Texture oneSided(glass);
  oneSided.oneSided = 1;
  for (Texture* m : {&glass, &oneSided}) {
    const bool passes = m == &oneSided;
    SCOPED_TRACE(passes ? "passing through" : "reflected and transmitted");
    ImpactInfo hit;
    hit.worldNormal = hit.objectNormal = {0, 0, 1};
    Ray ray = RayFrom({0, 0, 5}, {0, 0, -1});
    ray.travelled = 7;
    if (passes) InsideListAdd(ray, &object);
    CLRINT out;
    tracer.rays.clear();
    m->ExtraireAspect(hit, 5, &ray, out, &global, &info, &object, 0.01f);
    ASSERT_EQ(tracer.SecondaryRays().size(), passes ? 1u : 2u);
    for (const TracedRay& r : tracer.SecondaryRays()) EXPECT_FLOAT_EQ(r.travelled, passes ? 12.0f : 7.0f);
    for (const TracedRay& r : tracer.ShadowRays()) EXPECT_EQ(r.travelled, 0.0f);
    EXPECT_EQ(tracer.ShadowRays().size(), passes ? 0u : 1u);
  }
}

// A shadow ray's light skips the surface colour wherever ShadowLightTakesColour
// says it does not take it: there the colouring leaves the light as it was,
// whatever the colour, so the skipped work could not have changed it. The
// test may say "takes" where no colour shows (a blend whose switches are both
// off), never the other way round.
TEST_F(SecondaryRaysTest, ShadowLightSkipsOnlyAColourItWouldNotTake) {
  Texture first, second;
  struct Case {
    const char* what;
    bool inside, ownSwitch, blended, firstSwitch, secondSwitch;
    float m;
    bool shows;
  };
  const Case cases[] = {
      {"plain", false, false, false, false, false, 0, false},
      {"plain, inside", true, false, false, false, false, 0, false},
      {"own switch", false, true, false, false, false, 0, true},
      {"own switch, inside", true, true, false, false, false, 0, false},
      {"blend at the first material", false, false, true, true, true, 0, false},
      {"blend inside the strip", false, false, true, true, false, 0.4f, true},
      {"blend, switches off", false, false, true, false, false, 0.4f, false},
      {"blend at the second material", false, false, true, false, true, 1, true},
      {"blend, inside", true, false, true, true, true, 0.6f, false},
      {"blend with the own switch", false, true, true, false, false, 0, true},
  };
  const CLRINT surfaces[] = {{0, 0, 0}, {255, 128, 7}, {30, 255, 255}};
  const CLRINT tints[] = {{255, 255, 255}, {90, 200, 10}};
  const CLRINT lights[] = {{0, 0, 0}, {255, 255, 255}, {17, 300, 65535}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    glass.colourTransmittedLight = c.ownSwitch;
    first.colourTransmittedLight = c.firstSwitch;
    second.colourTransmittedLight = c.secondSwitch;
    ImpactInfo hit;
    Ray ray = RayFrom({0, 0, 5}, {0, 0, -1});
    ShadingState s(hit, 5, &ray, &global, &info, &object, EngineEnvironment());
    s.inside = c.inside;
    s.blended = c.blended;
    s.m = c.m;
    s.first = c.blended ? &first : nullptr;
    s.second = c.blended ? &second : nullptr;
    const bool takes = ShadowLightTakesColour(glass, s);
    bool shows = false;
    for (const CLRINT& tint : tints)
      for (const CLRINT& light : lights) {
        CLRINT seen[3];
        for (int k = 0; k < 3; ++k) {
          s.S = surfaces[k];
          seen[k] = light;
          ColourShadowLight(glass, s, tint, seen[k]);
          if (!takes) {
            EXPECT_EQ(seen[k].r, light.r);
            EXPECT_EQ(seen[k].g, light.g);
            EXPECT_EQ(seen[k].b, light.b);
          }
        }
        shows = shows || seen[0].r != seen[1].r || seen[0].g != seen[2].g || seen[1].b != seen[2].b;
      }
    EXPECT_EQ(shows, c.shows);
    EXPECT_TRUE(takes || !shows);
  }
  // A white surface and tint pass the brightest light whole (the product of
  // the three once overflowed an int), a coloured one scales it.
  glass.colourTransmittedLight = 1;
  ImpactInfo hit;
  Ray ray = RayFrom({0, 0, 5}, {0, 0, -1});
  ShadingState s(hit, 5, &ray, &global, &info, &object, EngineEnvironment());
  s.S = {255, 255, 128};
  CLRINT light{65535, 40000, 65535};
  ColourShadowLight(glass, s, CLRINT{255, 255, 200}, light);
  EXPECT_EQ(light.r, 65535);
  EXPECT_EQ(light.g, 40000);
  // The switch colours the light by the surface, then by surface and tint:
  // 65535 x 128 / 255 = 32896, then 32896 x 128 x 200 / 65025 = 12950.07.
  EXPECT_EQ(light.b, 12950);
}

}  // namespace
