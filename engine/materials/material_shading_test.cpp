#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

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

// The bumped normal, read back from the mirror direction of the reflected
// ray: N lies along M - D.
class BumpedNormalTest : public MaterialShadingTest {
 protected:
  BumpedNormalTest() {
    lights.Flush();
    material.reflection.reflectivity = 1;
  }
  VECTEUR NormalSeen(Texture& m, VECTEUR n0, TObject3D* obj) {
    tracer.rays.clear();
    Shade(m, n0, obj);
    const auto r = tracer.SecondaryRays();
    EXPECT_EQ(r.size(), 1u);
    return r.empty() ? VECTEUR{} : Normalized(r[0].direction - VECTEUR{0, 0, -1});
  }
  FNCT& BumpLayer(Texture& m) { return m.bumpFunction[m.bumpFunction.LowerBound()]; }
};

// A bumped normal within 0.9999 of straight up is straight up; an unbumped
// one is left as the query gave it.
TEST_F(BumpedNormalTest, NearlyVerticalBumpedNormalsAreVertical) {
  const VECTEUR n0 = Normalized({0.01, 0, 1});
  ASSERT_GT(n0.z, 0.9999);
  const VECTEUR plain = NormalSeen(material, n0, &object);
  EXPECT_NEAR(plain.x, n0.x, 1e-9);
  BumpLayer(material).noiseCode = 17;  // a bump of the same height everywhere: no slope
  const VECTEUR flat = NormalSeen(material, n0, &object);
  EXPECT_NEAR(flat.x, 0, 1e-9);
  EXPECT_NEAR(flat.z, 1, 1e-12);
  const VECTEUR tilted = Normalized({0.1, 0, 1});
  EXPECT_NEAR(NormalSeen(material, tilted, &object).x, tilted.x, 1e-9) << "not near vertical: unchanged";
}

// A bump gain of 0 shows no bumps once prepared; a preview shape (no object)
// tilts its normal along the slope, an object against it.
TEST_F(BumpedNormalTest, GainZeroAndTheSideOfTheTilt) {
  BumpLayer(material).noiseCode = 1;
  BumpLayer(material).scale = {0.3f, 0.3f, 0.3f};
  const VECTEUR n0{0, 0, 1};
  Texture noGain(material);
  noGain.bumpGain = 0;
  ASSERT_TRUE(noGain.Preparer(&scene, nullptr, 1));
  const VECTEUR none = NormalSeen(noGain, n0, &object);
  EXPECT_NEAR(none.x, 0, 1e-12);
  EXPECT_NEAR(none.y, 0, 1e-12);
  noGain.DePreparer(1);

  material.bumpGain = 0.05f;
  const VECTEUR onObject = NormalSeen(material, n0, &object);
  const VECTEUR onPreview = NormalSeen(material, n0, nullptr);
  ASSERT_GT(std::fabs(onObject.x) + std::fabs(onObject.y), 1e-4) << "the bumps tilt the normal";
  EXPECT_LT(onObject.x * onPreview.x, 0);
  EXPECT_LT(onObject.y * onPreview.y, 0);
}

// Light seen through a transparent surface near the light's direction: a
// flare growing from the span to the light, none at a span of 1 or more.
TEST_F(MaterialShadingTest, FlareTowardsTheLight) {
  material.transparency.globalTransparency = 0.5f;
  material.transparency.refractionIndex = 1;
  material.transparency.flareIntensity = 8;
  tracer.answer = {0, 0, 0};
  const auto shadeLookingAt = [&](double a) {
    sun.normal = {-std::sin(a), 0, std::cos(a)};  // the light lies along D turned by a
    return Shade(material, {0, 0, 1}, &object);
  };
  material.transparency.flareSpan = 0.9f;
  for (const double a : {0.0, 0.2, 0.4, 0.5}) {
    SCOPED_TRACE(a);
    material.transparency.flareIntensity = 0;
    const CLRINT without = shadeLookingAt(a);
    material.transparency.flareIntensity = 8;
    const CLRINT with = shadeLookingAt(a);
    const double e = std::cos(a);
    const double flare = e > 0.9 ? 25.5 * 8 * ((e - 0.9) / (1 - 0.9)) * 0.5 * 0.5 : 0;
    EXPECT_NEAR(with.r - without.r, std::floor(flare * 1.0), 1.0);
  }
  for (const float span : {1.0f, 1.5f}) {
    material.transparency.flareSpan = span;
    material.transparency.flareIntensity = 0;
    const CLRINT without = shadeLookingAt(0);
    material.transparency.flareIntensity = 8;
    const CLRINT with = shadeLookingAt(0);
    EXPECT_EQ(with.r, without.r) << span;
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

namespace {

// A mix of a red and a blue material over a constant distribution value.
class MixedShadingTest : public MaterialShadingTest {
 protected:
  MixedShadingTest() {
    mixed.kind = Texture::KindMixed;
    mixed.material1 = new Texture;
    mixed.material2 = new Texture;
    MakeOneColour(*mixed.material1, Rgb(240, 0, 20));
    MakeOneColour(*mixed.material2, Rgb(0, 60, 250));
    mixed.specular.SetSpecularParams(0, 0.35f, false);  // its own highlight shows where m is 0
    MakeOneColour(first, Rgb(240, 0, 20));
    MakeOneColour(second, Rgb(0, 60, 250));
    FNCT& layer = mixed.colourFunction[mixed.colourFunction.LowerBound()];
    layer.noiseCode = 17;  // the layer's amplitude everywhere
    layer.amplitude = 0.3f;
    mixed.mixStripWidth = 0.2f;
    SunAt(0.4);
  }
  // The distribution value the mix reads at the shaded point.
  float Distribution(VECTEUR n = {0, 0, 1}) {
    return ExtraireFiltre(mixed.colourFunction.ExtraireFonction(VECTEUR{}, n, &object, true) * 10000.0f,
                          &mixed.colourFilter);
  }
  static void ExpectSame(const CLRINT& a, const CLRINT& b) {
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(a.g, b.g);
    EXPECT_EQ(a.b, b.b);
  }

  Texture mixed;
  Texture first, second;  // the two sub-materials shaded alone
};

// Below the strip the first material shows alone, from its end the second
// (but the colour-and-lighting blend keeps blending); at the threshold the
// blend has weight 0, which "Cover" turns into the second material's colour.
TEST_F(MixedShadingTest, EachEndOfTheStrip) {
  const float f = Distribution();
  ASSERT_GT(f, 0.3f);
  float atEnd = f - mixed.mixStripWidth;
  while (atEnd + mixed.mixStripWidth > f) atEnd = std::nextafter(atEnd, 0.0f);
  ASSERT_TRUE(f >= atEnd + mixed.mixStripWidth);
  const CLRINT alone1 = Shade(first, {0, 0, 1}, &object);
  const CLRINT alone2 = Shade(second, {0, 0, 1}, &object);
  for (int method = 0; method <= 4; ++method) {
    SCOPED_TRACE(testing::Message() << "method " << method);
    mixed.mixingMethod = method;
    mixed.mixThreshold = f + 0.01f;
    ExpectSame(Shade(mixed, {0, 0, 1}, &object), alone1);
    mixed.mixThreshold = f;
    ExpectSame(Shade(mixed, {0, 0, 1}, &object), method == 3 ? alone2 : alone1);
    if (method == 4) continue;  // it keeps blending, with m = 1 up to rounding
    mixed.mixThreshold = atEnd;
    ExpectSame(Shade(mixed, {0, 0, 1}, &object), alone2);
  }
}

// Above the strip "Color && lighting blend only" takes the second material's
// colour and lighting but the first one's reflection.
TEST_F(MixedShadingTest, ColourAndLightingBlendAboveTheStripKeepsTheFirstReflection) {
  mixed.mixingMethod = 4;
  mixed.mixThreshold = Distribution() - 0.5f;
  mixed.material1->reflection.reflectivity = 0.5f;
  second.reflection.reflectivity = 0.5f;
  tracer.answer = {90, 90, 90};
  const CLRINT expected = Shade(second, {0, 0, 1}, &object);
  ASSERT_EQ(tracer.SecondaryRays().size(), 1u);
  tracer.rays.clear();
  ExpectSame(Shade(mixed, {0, 0, 1}, &object), expected);
  const std::vector<TracedRay> reflected = tracer.SecondaryRays();
  ASSERT_EQ(reflected.size(), 1u);
  EXPECT_FLOAT_EQ(reflected[0].weight, 0.5f);
}

// The surface colour of each blend inside the strip (read in bake mode),
// against the closed forms of the weight m = (F - threshold) / width, with
// F moved by the slope of an environment spread.
TEST_F(MixedShadingTest, BlendWeightsInsideTheStrip) {
  EngineEnvironment().BakeMode = 1;
  mixed.environmentDistribution = 1;
  mixed.slopeInfluence = 0.5f;
  mixed.altitudeInfluence = 0;
  mixed.orientationInfluence = 0;
  const double c1[3] = {240, 0, 20}, c2[3] = {0, 60, 250};
  for (const double nz : {1.0, 0.8}) {
    const VECTEUR n{std::sqrt(1 - nz * nz), 0, nz};
    const float f = Distribution(n) + static_cast<float>(0.5 * nz);
    for (const double m : {0.1, 0.5, 0.85}) {
      mixed.mixThreshold = static_cast<float>(f - m * mixed.mixStripWidth);
      for (int method = 1; method <= 4; ++method) {
        SCOPED_TRACE(testing::Message() << "n.z " << nz << ", m " << m << ", method " << method);
        mixed.mixingMethod = method;
        const double w = method == 2 ? m * m * (3 - 2 * m) : method == 3 ? 1.0 : m;
        const CLRINT out = Shade(mixed, n, &object);
        EXPECT_NEAR(out.r, std::floor((1 - w) * c1[0] + w * c2[0]), 1.0);
        EXPECT_NEAR(out.g, std::floor((1 - w) * c1[1] + w * c2[1]), 1.0);
        EXPECT_NEAR(out.b, std::floor((1 - w) * c1[2] + w * c2[2]), 1.0);
      }
    }
  }
}

// The plain blend shades both materials in full and mixes the results.
TEST_F(MixedShadingTest, SimpleBlendMixesTheTwoShadedColours) {
  mixed.mixingMethod = 0;
  const CLRINT c1 = Shade(first, {0, 0, 1}, &object);
  const CLRINT c2 = Shade(second, {0, 0, 1}, &object);
  for (const double m : {0.25, 0.5, 0.75}) {
    SCOPED_TRACE(m);
    mixed.mixThreshold = static_cast<float>(Distribution() - m * mixed.mixStripWidth);
    const CLRINT out = Shade(mixed, {0, 0, 1}, &object);
    EXPECT_NEAR(out.r, std::floor(c2.r * m + c1.r * (1 - m)), 1.0);
    EXPECT_NEAR(out.g, std::floor(c2.g * m + c1.g * (1 - m)), 1.0);
    EXPECT_NEAR(out.b, std::floor(c2.b * m + c1.b * (1 - m)), 1.0);
  }
}

// A mix read from a damaged file may lack a sub-material: the one it has
// shades it; without either it shades as a simple material; a strip of no
// width is a step at the threshold.
TEST_F(MixedShadingTest, MissingSubMaterialsAndAStripOfNoWidth) {
  mixed.mixingMethod = 1;
  mixed.mixThreshold = Distribution() - 0.05f;
  Texture* keep2 = mixed.material2;
  mixed.material2 = nullptr;
  ExpectSame(Shade(mixed, {0, 0, 1}, &object), Shade(first, {0, 0, 1}, &object));
  mixed.material2 = keep2;
  Texture* keep1 = mixed.material1;
  mixed.material1 = nullptr;
  ExpectSame(Shade(mixed, {0, 0, 1}, &object), Shade(second, {0, 0, 1}, &object));
  mixed.material2 = nullptr;
  MakeOneColour(mixed, Rgb(10, 20, 30));
  Texture own;
  MakeOneColour(own, Rgb(10, 20, 30));
  ExpectSame(Shade(mixed, {0, 0, 1}, &object), Shade(own, {0, 0, 1}, &object));
  mixed.material1 = keep1;
  mixed.material2 = keep2;

  mixed.mixStripWidth = 0;
  mixed.mixThreshold = Distribution();
  ExpectSame(Shade(mixed, {0, 0, 1}, &object), Shade(second, {0, 0, 1}, &object));
  mixed.mixThreshold = std::nextafter(Distribution(), 1.0f);
  ExpectSame(Shade(mixed, {0, 0, 1}, &object), Shade(first, {0, 0, 1}, &object));
}

// A bump function without any layer counts as the null noise: no bumps on a
// simple material, the neutral 0.5 in a mix.
TEST_F(MixedShadingTest, BumpFunctionWithoutLayersIsTheNullNoise) {
  material.reflection.reflectivity = 1;
  const VECTEUR n = Normalized({0.3, 0.1, 1});
  Shade(material, n, &object);
  material.bumpFunction.Flush();
  Shade(material, n, &object);
  mixed.mixingMethod = 1;
  mixed.mixThreshold = Distribution() - 0.1f;
  mixed.material1->reflection.reflectivity = mixed.material2->reflection.reflectivity = 1;
  Shade(mixed, n, &object);
  mixed.material1->bumpFunction.Flush();
  mixed.material2->bumpFunction.Flush();
  Shade(mixed, n, &object);
  const std::vector<TracedRay> r = tracer.SecondaryRays();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].direction, r[0].direction);
  EXPECT_EQ(r[3].direction, r[2].direction);
}

// A cloud's make: a fractal noise coloured through a two-key map and, through
// a copy of the same function, variably transparent and blurred.
void MakeCloudLike(Texture& m) {
  m.colourMode = Texture::ColourProcedural;
  m.colourFunction[0].noiseCode = 1;
  m.colourFunction[0].fractalOn = 1;
  m.colourFunction[0].scale = {0.3f, 0.3f, 0.3f};
  m.colourMap.Flush();
  m.colourMap.Add(VALCLR{0, Rgb(220, 230, 250)});
  m.colourMap.Add(VALCLR{10000, Rgb(90, 100, 120)});
  TransparencyParams& t = m.transparency;
  t.variable = 1;
  t.globalTransparency = 0.8f;
  t.blur = 0.2f;
  t.refractionIndex = 1;
  t.function = m.colourFunction;
  for (FiltreNumerique* f : {&t.transparencyFilter, &t.blurFilter}) {
    f->Flush();
    for (const auto& [x, y] : {std::pair{0, 10000}, {4500, 10000}, {6000, 1000}, {10000, 0}}) {
      FILTRE key;
      key.point = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
      f->Add(key);
    }
    f->identity = 0;
  }
}

// A transparency function that gives the colour function's value is
// evaluated once for both: the colour, the transparency and the rays sent
// on are those of the same material shaded with the two evaluated apart
// (its transparency layer differs in a field a noise layer never reads).
TEST_F(MaterialShadingTest, SharedColourAndTransparencyFunctionShadesAsTwo) {
  Texture shared, apart;
  MakeCloudLike(shared);
  MakeCloudLike(apart);
  apart.transparency.function[0].mappingMode = 2;
  for (Texture* m : {&shared, &apart}) ASSERT_TRUE(m->Preparer(&scene, nullptr, 1.5f));
  ASSERT_TRUE(shared.TransparencyFollowsColour());
  ASSERT_FALSE(apart.TransparencyFollowsColour());
  Texture opaque;
  MakeCloudLike(opaque);
  opaque.transparency.variable = 0;
  ASSERT_TRUE(opaque.Preparer(&scene, nullptr, 1.5f));
  EXPECT_FALSE(opaque.TransparencyFollowsColour()) << "only a variable transparency reads the function";

  struct Case {
    VECTEUR point, normal;
    bool onObject;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, true},           {{0.37, -1.2, 4.5}, {0, 0, 1}, true},
      {{12.5, 3.25, -0.75}, {0.6, 0, 0.8}, true}, {{-40.1, 77.3, 2}, {0, -1, 0}, true},
      {{0.5, 0.5, 0.5}, {0, 0, 1}, false},    {{1e4, -3e3, 800}, {0, 0.8, 0.6}, false},
      {{-2.2, 0.01, 9.9}, {0, 0, -1}, false}, {{3, 3, 3}, {1, 0, 0}, true},
  };
  int seenTransparencies = 0;
  float lastT = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.point.x << ", " << c.point.y << ", " << c.point.z
                                    << (c.onObject ? " on the object" : " on a preview"));
    CLRINT colours[2];
    float results[2];
    std::vector<TracedRay> sent[2];
    Texture* pair[2] = {&shared, &apart};
    for (int i = 0; i < 2; ++i) {
      tracer.rays.clear();
      ImpactInfo hit = HitAt(c.point, c.normal);
      Ray ray = RayFrom(c.point + VECTEUR{0, 0, 10}, {0, 0, -1});
      colours[i] = CLRINT{1, 2, 3};
      results[i] = pair[i]->ExtraireAspect(hit, 10, &ray, colours[i], &global, &info,
                                           c.onObject ? &object : nullptr, 0.01f);
      sent[i] = tracer.rays;
    }
    EXPECT_EQ(colours[0].r, colours[1].r);
    EXPECT_EQ(colours[0].g, colours[1].g);
    EXPECT_EQ(colours[0].b, colours[1].b);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(results[0]), std::bit_cast<std::uint32_t>(results[1]));
    ASSERT_EQ(sent[0].size(), sent[1].size());
    for (std::size_t k = 0; k < sent[0].size(); ++k) {
      EXPECT_EQ(sent[0][k].blur, sent[1][k].blur);
      EXPECT_EQ(sent[0][k].contribution, sent[1][k].contribution);
      EXPECT_EQ(sent[0][k].direction.x, sent[1][k].direction.x);
    }
    if (results[0] != lastT) ++seenTransparencies;
    lastT = results[0];
  }
  EXPECT_GE(seenTransparencies, 3) << "the points must see several transparencies";
  for (Texture* m : {&shared, &apart, &opaque}) m->DePreparer(1.5f);
  EXPECT_FALSE(shared.TransparencyFollowsColour());
}

}  // namespace
