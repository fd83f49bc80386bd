#include "engine/geometry/light_contribution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/geometry/light_directional.h"
#include "engine/geometry/light_laser.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/light_spot.h"
#include "engine/geometry/scratch_ray.h"
#include "engine/materials/texture.h"
#include "engine/test_support/shading_test_support.h"
#include "engine/test_support/test_obj.h"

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

}  // namespace
