#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/impact_info.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/light_point.h"
#include "engine/materials/filter_evaluation.h"
#include "engine/materials/texture.h"
#include "engine/test_support/shading_materials.h"
#include "engine/test_support/shading_test_support.h"
#include "engine/test_support/test_obj.h"

namespace {

ImpactInfo HitAt(VECTEUR point, VECTEUR normal) {
  ImpactInfo h;
  h.worldPoint = h.objectPoint = point;
  h.worldNormal = h.objectNormal = normal;
  return h;
}

class MaterialShadingTest : public ShadingTest {
 protected:
  MaterialShadingTest() {
    scene.ambientLightColour = {1, 0.5f, 0.25f};
    scene.ambientLightBalance = 0.75f;
    sun.normal = {0, 0, -1};
    lights.Add(&sun);
    global.sun = &sun;
    MakeOneColour(material, Rgb(200, 100, 50));
  }

  // Shades the point at the origin with normal n, seen straight down.
  CLRINT Shade(Texture& m, VECTEUR n, TObject3D* obj, float* result = nullptr, float d = 0.01f) {
    ImpactInfo hit = HitAt({0, 0, 0}, n);
    Ray ray = RayFrom({0, 0, 10}, {0, 0, -1});
    CLRINT out{1, 2, 3};
    const float r = m.ExtraireAspect(hit, 10, &ray, out, &global, &info, obj, d);
    if (result) *result = r;
    return out;
  }
  // The light arrives at angle a (radians) from the normal (0, 0, 1).
  void SunAt(double a) { sun.normal = {-std::sin(a), 0, -std::cos(a)}; }

  TDirectionLight sun;
  Texture material;
  TestObj object;
};

// The lit value minus the value in the dark is the diffuse term of the
// transition to shadow: 1 from the threshold up, falling straight to 0 at a
// grazing light, nothing from behind.
TEST_F(MaterialShadingTest, LitValueFollowsTheTransitionToShadow) {
  const CLR colour = Rgb(200, 100, 50);
  for (const float threshold : {0.2f, 0.5f, 0.8f}) {
    material.SetShadowThreshold(threshold);
    SunAt(M_PI);  // from behind the surface
    const CLRINT dark = Shade(material, {0, 0, 1}, &object);
    for (int degrees = 0; degrees <= 90; degrees += 3) {
      SCOPED_TRACE(testing::Message() << "threshold " << threshold << ", light at " << degrees << " degrees");
      const double a = degrees * M_PI / 180, c = std::cos(a);
      const double e = c >= threshold ? 1.0 : std::max(0.0, c / threshold);
      SunAt(a);
      const CLRINT lit = Shade(material, {0, 0, 1}, &object);
      EXPECT_NEAR(lit.r - dark.r, std::floor(colour.r * e * material.diffuse), 1.0);
      EXPECT_NEAR(lit.g - dark.g, std::floor(colour.g * e * material.diffuse), 1.0);
      EXPECT_NEAR(lit.b - dark.b, std::floor(colour.b * e * material.diffuse), 1.0);
    }
  }
}

// Ambient light: uniform share (1.5 - balance) x ambient, plus a share from
// the sky on surfaces that face up, in the scene's ambient colour.
TEST_F(MaterialShadingTest, AmbientLightFromTheBalanceAndTheSky) {
  lights.Flush();
  for (const float balance : {0.0f, 0.75f, 1.5f}) {
    for (const VECTEUR n : {VECTEUR{0, 0, 1}, VECTEUR{0.6, 0, 0.8}, VECTEUR{0.6, 0, -0.8}, VECTEUR{1, 0, 0}}) {
      SCOPED_TRACE(testing::Message() << "balance " << balance << ", n.z " << n.z);
      scene.ambientLightBalance = balance;
      const double a = (1.5 - balance) * 0.4 + (n.z > 0 ? 2.0 / 3.0 * n.z * balance * 0.6 : 0.0);
      const CLRINT out = Shade(material, n, &object);
      EXPECT_NEAR(out.r, std::floor(1.0 * a * 200), 1.0);
      EXPECT_NEAR(out.g, std::floor(0.5 * a * 100), 1.0);
      EXPECT_NEAR(out.b, std::floor(0.25 * a * 50), 1.0);
    }
  }
}

// Without materials every object is a default grey one, lit as usual; a
// preview shape without an object shows nothing and is fully transparent.
TEST_F(MaterialShadingTest, WithoutMaterialsEveryObjectIsPlainGrey) {
  Texture grey;
  MakeOneColour(grey, Rgb(192, 192, 192));
  MakeOneColour(material, Rgb(10, 200, 30));
  material.diffuse = 0.9f;
  material.ambient = 0.1f;
  material.reflection.reflectivity = 1;
  SunAt(0.3);
  const CLRINT expected = Shade(grey, {0, 0, 1}, &object);
  Quality().applyMaterials = 0;
  const std::size_t before = tracer.rays.size();
  const CLRINT out = Shade(material, {0, 0, 1}, &object);
  EXPECT_EQ(out.r, expected.r);
  EXPECT_EQ(out.g, expected.g);
  EXPECT_EQ(out.b, expected.b);
  EXPECT_EQ(tracer.SecondaryRays().size(), 0u) << "no reflection without materials";
  tracer.rays.resize(before);

  float result = 0;
  const CLRINT none = Shade(material, {0, 0, 1}, nullptr, &result);
  EXPECT_EQ(result, 1.0f);
  EXPECT_EQ(none.r + none.g + none.b, 0);
  EXPECT_EQ(tracer.rays.size(), before);
}

TEST_F(MaterialShadingTest, NoDiffuseLightsNothing) {
  material.diffuse = 0;
  material.specular.SetSpecularParams(1, 0.35f, false);
  SunAt(0);
  const CLRINT lit = Shade(material, {0, 0, 1}, &object);
  EXPECT_TRUE(tracer.rays.empty()) << "no shadow ray";
  lights.Flush();
  const CLRINT dark = Shade(material, {0, 0, 1}, &object);
  EXPECT_EQ(lit.r, dark.r);
  EXPECT_EQ(lit.g, dark.g);
  EXPECT_EQ(lit.b, dark.b);
  EXPECT_GT(dark.r, 0) << "the ambient term stays";
}

// A preview shape is lit by the sun alone; an object by every light.
TEST_F(MaterialShadingTest, WithoutAnObjectOnlyTheSunLights) {
  TPointLight lamp;
  lamp.center = {0, 0, 5};
  lamp.colour = {0.2f, 0.2f, 0.2f};
  lights.Add(&lamp);
  SunAt(1.2);
  const CLRINT both = Shade(material, {0, 0, 1}, &object);
  const CLRINT previewBoth = Shade(material, {0, 0, 1}, nullptr);
  lights.Detach(1);
  const CLRINT sunOnly = Shade(material, {0, 0, 1}, &object);
  const CLRINT previewSun = Shade(material, {0, 0, 1}, nullptr);
  EXPECT_GT(both.r, sunOnly.r);
  EXPECT_EQ(previewBoth.r, previewSun.r);
  EXPECT_EQ(previewBoth.g, previewSun.g);
  EXPECT_EQ(previewSun.r, sunOnly.r) << "the sun lights a preview as it lights an object";
}

// Bake mode hands back the surface colour and writes the bump value at the
// point into the world normal's z; nothing is lit or traced.
TEST_F(MaterialShadingTest, BakeModeGivesColourAndBumpValue) {
  EngineEnvironment().BakeMode = 1;
  material.reflection.reflectivity = 1;
  for (const bool bumped : {false, true}) {
    SCOPED_TRACE(bumped);
    FNCT& layer = material.bumpFunction[material.bumpFunction.LowerBound()];
    layer.noiseCode = bumped ? 1 : 0;
    ImpactInfo hit = HitAt({0.3, 1.7, 2.2}, {0, 0, 1});
    const double expected =
        bumped ? ExtraireFiltre(material.bumpFunction.ExtraireFonction(hit.worldPoint, hit.worldNormal, &object, true) *
                                    10000.0f,
                                &material.bumpFilter)
               : 0.0;
    Ray ray = RayFrom({0, 0, 10}, {0, 0, -1});
    CLRINT out;
    EXPECT_EQ(material.ExtraireAspect(hit, 10, &ray, out, &global, &info, &object, 0.01f), 0.0f);
    EXPECT_EQ(out.r, 200);
    EXPECT_EQ(out.g, 100);
    EXPECT_EQ(out.b, 50);
    EXPECT_FLOAT_EQ(static_cast<float>(hit.worldNormal.z), static_cast<float>(expected));
    if (bumped) {
      EXPECT_NE(expected, 0.0);
    }
    EXPECT_TRUE(tracer.rays.empty());
  }
}

// A light store past the 16-bit channel saturates instead of wrapping.
TEST_F(MaterialShadingTest, AVeryNearLightSaturatesTheChannels) {
  lights.Flush();
  TPointLight lamp;
  lamp.center = {0, 0, 1e-4};
  lamp.power = 100;
  lights.Add(&lamp);
  MakeOneColour(material, Rgb(255, 255, 255));
  const CLRINT out = Shade(material, {0, 0, 1}, &object);
  EXPECT_EQ(out.r, 65535);
  EXPECT_EQ(out.g, 65535);
  EXPECT_EQ(out.b, 65535);
}

}  // namespace
