#include "engine/geometry/light_contribution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/foundation/cloud_layer.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/light_laser.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/light_spot.h"
#include "engine/geometry/scratch_ray.h"
#include "engine/materials/texture.h"
#include "engine/test_support/shading_test_support.h"
#include "engine/test_support/test_obj.h"
#include "runtime/kor_random.h"

namespace {

// A light of each kind one unit of distance 10 above the origin (the spot
// looks straight down), with the light colour it gives at the origin.
struct LightCase {
  const char* name;
  std::unique_ptr<TLight> light;
  VECFLOAT lit;  // GetLightColour at the origin; all 0 for the laser
};

std::vector<LightCase> LightCases() {
  std::vector<LightCase> cases;
  auto sun = std::make_unique<TDirectionLight>();
  sun->normal = {0, 0, -1};
  sun->colour = {1, 0.5f, 0.25f};
  cases.push_back({"directional", std::move(sun), {1, 0.5f, 0.25f}});
  auto point = std::make_unique<TPointLight>();
  point->center = {0, 0, 10};
  point->colour = {0.5f, 1, 1};
  cases.push_back({"point", std::move(point), {0.5f * 50 * 0.1f, 50 * 0.1f, 50 * 0.1f}});
  auto spot = std::make_unique<TSpotLight>();
  spot->center = {0, 0, 10};
  spot->normal = {0, 0, -1};
  cases.push_back({"spot", std::move(spot), {100 * 0.1f, 100 * 0.1f, 100 * 0.1f}});
  cases.push_back({"laser", std::make_unique<TLaserLight>(), {0, 0, 0}});
  return cases;
}

// What the shading hands a light for the point at the origin.
float InverseDistanceOf(const TLight& light) {
  return light.type == BasicObject::TypeDirectionalLight ? 1e-8f : 0.1f;
}

class LightContributionTest : public ShadingTest {
 protected:
  Ray ShadowRay() {
    Ray r = RayFrom({0, 0, 0}, {0, 0, 1});
    r.shadowRay = true;
    r.level = 2;
    return r;
  }
  Texture material;
  TestObj object;
};

TEST_F(LightContributionTest, ASurfaceTurnedAwayGetsNothingAndTracesNothing) {
  for (const float size : {0.0f, 0.2f}) {
    for (LightCase& c : LightCases()) {
      for (const VECTEUR normal : {VECTEUR{0, 0, -1}, VECTEUR{1, 0, 0}, VECTEUR{0.8, 0, -0.6}}) {
        SCOPED_TRACE(testing::Message() << c.name << " size " << size << " normal.z " << normal.z);
        c.light->size = size;
        tracer.rays.clear();
        Ray ray = ShadowRay();
        VECTEUR n = normal;
        VECFLOAT out{9, 9, 9};
        EXPECT_FALSE(c.light->ComputeLightContribution(&material, 0, &ray, false, n, InverseDistanceOf(*c.light),
                                                       out, &global, &info, &object));
        EXPECT_EQ(out, (VECFLOAT{0, 0, 0}));
        EXPECT_TRUE(tracer.rays.empty());
      }
    }
  }
}

// A hard shadow: the light colour times the transition, times the light the
// shadow ray brings back; the shadow ray starts just off the surface, keeps
// the caller's ray and stops at the light.
TEST_F(LightContributionTest, HardShadowTracesOneShadowRayToTheLight) {
  TestObj other;
  tracer.answer = {255, 51, 0};
  const VECTEUR normal{0, 0.6, 0.8};  // cosine 0.8: the transition is 1
  for (LightCase& c : LightCases()) {
    SCOPED_TRACE(c.name);
    tracer.rays.clear();
    Ray ray = ShadowRay();
    InsideListAdd(ray, &object);
    InsideListAdd(ray, &other);
    VECTEUR n = normal;
    VECFLOAT out;
    const bool lit = c.light->ComputeLightContribution(&material, 0, &ray, false, n, InverseDistanceOf(*c.light),
                                                       out, &global, &info, &object);
    if (c.light->type == BasicObject::TypeLaserLight) {
      EXPECT_FALSE(lit);
      EXPECT_TRUE(tracer.rays.empty());
      continue;
    }
    ASSERT_EQ(tracer.rays.size(), 1u);
    const TracedRay& r = tracer.rays[0];
    EXPECT_NEAR(r.origin.y, 0.6e-5, 1e-12);
    EXPECT_NEAR(r.origin.z, 0.8e-5, 1e-12);
    EXPECT_EQ(r.direction, ray.direction);
    EXPECT_TRUE(r.shadowRay);
    EXPECT_EQ(r.level, 2);
    EXPECT_FLOAT_EQ(r.maxDistance, 1.0f / InverseDistanceOf(*c.light));
    EXPECT_EQ(r.inside, (std::vector<TObject3D*>{&object, &other}));
    EXPECT_TRUE(lit);
    EXPECT_NEAR(out.x, c.lit.x * 1.0, 1e-5);
    EXPECT_NEAR(out.y, c.lit.y * 0.2, 1e-5);
    EXPECT_EQ(out.z, 0.0f);
  }
}

TEST_F(LightContributionTest, NoShadowRayWithoutCastShadowsSubRaysOrAnObject) {
  struct Case {
    bool subRays, castShadows, object, traced;
  } const cases[] = {{true, true, true, true},
                     {false, true, true, false},
                     {true, false, true, false},
                     {false, false, true, false},
                     {true, true, false, false}};
  tracer.answer = {0, 0, 0};  // an occluder everywhere
  for (const Case& c : cases) {
    for (LightCase& l : LightCases()) {
      if (l.light->type == BasicObject::TypeLaserLight) continue;
      SCOPED_TRACE(testing::Message() << l.name << " sub-rays " << c.subRays << " shadows " << c.castShadows
                                      << " object " << c.object);
      Quality().subRays = c.subRays;
      Quality().castShadows = c.castShadows;
      tracer.rays.clear();
      Ray ray = ShadowRay();
      VECTEUR n{0, 0, 1};
      VECFLOAT out;
      const bool lit = l.light->ComputeLightContribution(&material, 0, &ray, false, n, InverseDistanceOf(*l.light),
                                                         out, &global, &info, c.object ? &object : nullptr);
      EXPECT_EQ(tracer.rays.size(), c.traced ? 1u : 0u);
      EXPECT_EQ(lit, !c.traced);
      if (!c.traced) {
        EXPECT_NEAR(out.x, l.lit.x, 1e-6);
      }
    }
  }
}

// The transition to shadow against its closed form: full light from the
// threshold up, a straight fall to 0 at cosine 0 below it; a mix blends its
// two sub-materials' transitions, and a mix missing one uses the other.
TEST_F(LightContributionTest, TransitionToShadowFollowsTheMaterialsThreshold) {
  Quality().castShadows = 0;
  TDirectionLight sun;
  sun.normal = {0, 0, -1};
  const auto closedForm = [](float threshold, double c) {
    return c >= threshold ? 1.0 : std::max(0.0, c / threshold);
  };
  Texture mixed;
  mixed.kind = Texture::KindMixed;
  mixed.material1 = new Texture;
  mixed.material2 = new Texture;
  mixed.material1->SetShadowThreshold(0.3f);
  mixed.material2->SetShadowThreshold(0.9f);
  mixed.SetShadowThreshold(0.6f);
  Texture halfMixed;
  halfMixed.kind = Texture::KindMixed;
  halfMixed.material2 = new Texture;
  halfMixed.material2->SetShadowThreshold(0.5f);
  for (int degrees = 0; degrees <= 180; degrees += 5) {
    const double a = degrees * M_PI / 180, c = std::cos(a);
    for (const float mix : {0.0f, 0.25f, 1.0f}) {
      SCOPED_TRACE(testing::Message() << degrees << " degrees, mix " << mix);
      const double expected =
          mix == 0 ? closedForm(0.6f, c) : (1 - mix) * closedForm(0.3f, c) + mix * closedForm(0.9f, c);
      Ray ray = ShadowRay();
      VECTEUR n{std::sin(a), 0, c};
      VECFLOAT out;
      sun.ComputeLightContribution(&mixed, mix, &ray, false, n, 1e-8f, out, &global, &info, &object);
      EXPECT_NEAR(out.x, expected, 2e-6);
      const double half = mix == 0 ? closedForm(0.8f, c) : closedForm(0.5f, c);
      sun.ComputeLightContribution(&halfMixed, mix, &ray, false, n, 1e-8f, out, &global, &info, &object);
      EXPECT_NEAR(out.x, half, 2e-6);
    }
  }
}

// Soft shadows without an occluder match the hard light up to the
// truncations of the 16-bit samples, whatever the cone.
TEST_F(LightContributionTest, SoftLightWithoutOccluderMatchesTheHardLight) {
  for (LightCase& c : LightCases()) {
    if (c.light->type != BasicObject::TypeDirectionalLight && c.light->type != BasicObject::TypePointLight) continue;
    for (const float size : {0.05f, 0.3f}) {
      for (const VECTEUR normal : {VECTEUR{0, 0, 1}, VECTEUR{0, 0.8, 0.6}}) {
        SCOPED_TRACE(testing::Message() << c.name << " size " << size << " normal.z " << normal.z);
        KorSrand(5);
        c.light->size = 0;
        Ray ray = ShadowRay();
        VECTEUR n = normal;
        VECFLOAT hard, soft;
        c.light->ComputeLightContribution(&material, 0, &ray, false, n, 0.1f, hard, &global, &info, &object);
        c.light->size = size;
        c.light->ComputeLightContribution(&material, 0, &ray, false, n, 0.1f, soft, &global, &info, &object);
        EXPECT_NEAR(soft.x, hard.x, 3 / 255.0);
        EXPECT_NEAR(soft.y, hard.y, 3 / 255.0);
        EXPECT_NEAR(soft.z, hard.z, 3 / 255.0);
      }
    }
  }
}

// An occluder over one half of the cone (its edge along an axis of the
// sampling frame): the mean lit fraction is one half.
TEST_F(LightContributionTest, HalfTheConeOccludedLightsHalf) {
  TDirectionLight sun;
  sun.normal = {0, 0, -1};
  sun.size = 0.2f;
  tracer.answerFor = [](const Ray& r) { return r.direction.x > 0 ? CLRINT{0, 0, 0} : CLRINT{255, 255, 255}; };
  KorSrand(2024);
  double sum = 0;
  const int calls = 400;
  for (int i = 0; i < calls; ++i) {
    Ray ray = ShadowRay();
    VECTEUR n{0, 0, 1};
    VECFLOAT out;
    sun.ComputeLightContribution(&material, 0, &ray, false, n, 1e-8f, out, &global, &info, &object);
    sum += out.x;
  }
  EXPECT_NEAR(sum / calls, 0.5, 0.04);
}

// How many shadow rays a soft light takes: one jittered sample without super-
// sampling or soft shadows; one pass when the samples agree; up to 25 while
// they disagree; a pass of fewer than one sample counts as one (and one
// sample never disagrees with itself). A light of
// size 0 takes the exact direction and draws no random number.
TEST_F(LightContributionTest, SoftShadowSampleBudget) {
  TDirectionLight sun;
  sun.normal = {0, 0, -1};
  tracer.answerFor = [](const Ray& r) { return r.direction.x > 0 ? CLRINT{0, 0, 0} : CLRINT{255, 255, 255}; };
  struct Case {
    float size;
    bool superSampling, soft;
    int perPass;
    float threshold;
    std::size_t rays;
  } const cases[] = {{0.2f, false, true, 3, 0, 1},    {0.2f, true, false, 3, 0, 1},  {0.2f, true, true, 3, 1e9f, 3},
                     {0.2f, true, true, 9, 1e9f, 9},  {0.2f, true, true, 3, 0, 25},  {0.2f, true, true, 0, 1e9f, 1},
                     {0.2f, true, true, -4, 0, 1},   {0, true, true, 3, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " super " << c.superSampling << " soft " << c.soft
                                    << " per pass " << c.perPass << " threshold " << c.threshold);
    sun.size = c.size;
    Quality().superSampling = c.superSampling;
    Quality().softShadows = c.soft;
    Quality().samplesPerPass = c.perPass;
    Quality().threshold = c.threshold;
    tracer.rays.clear();
    KorSrand(77);
    Ray ray = ShadowRay();
    VECTEUR n{0, 0, 1};
    VECFLOAT out;
    sun.ComputeLightContribution(&material, 0, &ray, false, n, 1e-8f, out, &global, &info, &object);
    EXPECT_EQ(tracer.rays.size(), c.rays);
    if (c.size == 0) {
      EXPECT_EQ(kor::RandomState(), 77u);
      ASSERT_EQ(tracer.rays.size(), 1u);
      EXPECT_EQ(tracer.rays[0].direction, ray.direction);
    } else {
      for (const TracedRay& r : tracer.rays) EXPECT_GT(Dot(r.direction, n), 0) << "kept above the surface";
    }
  }
}

// The sun's shadow from cloud layers, straight up from the origin: the ray
// meets a layer at altitude A at distance A, where the layer lets through
// its transparency v, weighed by its thickness near the horizon.
class CloudShadowTest : public LightContributionTest {
 protected:
  CloudShadowTest() = default;
  CloudLayer& AddLayer(float altitude, float transparency, float thickness = 3) {
    auto* layer = new CloudLayer;
    layer->altitude = altitude;
    layer->horizonThickness = thickness;
    layer->material = new Texture;
    layer->material->transparency.globalTransparency = transparency;
    layers.Add(layer);
    return *layer;
  }
  float Shadow() {
    Ray ray = ShadowRay();
    return ComputeCloudShadow(&ray, &global, &info);
  }
  TArray<CloudLayer*>& layers = *scene.cloudLayers;  // the scene's own: it deletes them
};

TEST_F(CloudShadowTest, StraightUpThroughOneLayer) {
  for (const float f : {1.0f, 0.8f}) {
    for (const float altitude : {500.0f, 2000.0f}) {
      for (const float thickness : {0.1f, 0.5f, 3.0f}) {
        for (const float v : {0.0f, 0.5f}) {
          SCOPED_TRACE(testing::Message() << "f " << f << ", A " << altitude << ", thickness " << thickness
                                          << ", v " << v);
          for (CloudLayer* l : layers) delete l;
          layers.Flush();
          AddLayer(altitude, v, thickness);
          scene.sunMaskedByClouds = f;
          tracer.rays.clear();
          double a = thickness / (0.0005 * altitude);
          a = a < 1 ? a * a : 1;
          a = std::min(1.0, a * (1.5 * f - 0.0005 * altitude));
          const double passed = 1 - (1 - v) * a;
          EXPECT_NEAR(Shadow(), 1 - (1 - passed) * f, 1e-6);
          if (v == 0) continue;
          // The layer's shadow shading sends the probe on from the layer
          // point (scaled as the sky scales it): it met the layer at t = A.
          ASSERT_EQ(tracer.rays.size(), 1u);
          EXPECT_NEAR(tracer.rays[0].origin.z, 0.0005 * altitude + 1e-5, 1e-9);
          EXPECT_TRUE(tracer.rays[0].shadowRay);
        }
      }
    }
  }
}

// No masking, no layers met or none that can shade: the sun stays whole.
// Layers too high for the masking, without a material or casting no shadow
// are passed over; a sky darkened below 0.009 stops at full shadow.
TEST_F(CloudShadowTest, LayersPassedOverAndFullShadow) {
  AddLayer(1000, 0);
  scene.sunMaskedByClouds = 0;
  EXPECT_EQ(Shadow(), 1.0f);
  scene.sunMaskedByClouds = 0.3f;  // highest shadowing layer at 900
  EXPECT_EQ(Shadow(), 1.0f);
  scene.sunMaskedByClouds = 1;
  layers[0]->material->castShadows = 0;
  EXPECT_EQ(Shadow(), 1.0f);
  ReleaseMaterial(layers[0]->material);
  layers[0]->material = nullptr;
  EXPECT_EQ(Shadow(), 1.0f);
  AddLayer(100, 0, 1000);
  AddLayer(200, 0.5f, 1000);
  tracer.rays.clear();
  EXPECT_EQ(Shadow(), 0.0f);
  EXPECT_TRUE(tracer.rays.empty()) << "the sky beyond a full shadow is not shaded";
}

// The sun's light at a point is its transition times what the clouds let through.
TEST_F(CloudShadowTest, TheSunsContributionCarriesTheCloudShadow) {
  Quality().castShadows = 0;
  AddLayer(1000, 0.25f, 3);
  scene.sunMaskedByClouds = 0.5f;
  const float shadow = Shadow();
  ASSERT_LT(shadow, 1.0f);
  TDirectionLight sun;
  sun.normal = {0, 0, -1};
  for (const bool clouds : {false, true}) {
    Ray ray = ShadowRay();
    VECTEUR n{0, 0, 1};
    VECFLOAT out;
    sun.ComputeLightContribution(&material, 0, &ray, clouds, n, 1e-8f, out, &global, &info, &object);
    EXPECT_NEAR(out.x, clouds ? shadow : 1.0f, 1e-6);
  }
}

}  // namespace
