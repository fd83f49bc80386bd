/*
 * Tests the three material blocks directly, without shading a scene. The highlight tests recompute
 * the table and its look-ups from the formula, the variable-block test compares answers with the
 * function's own value, and the comparison test changes one group of fields at a time. The
 * ownership test counts releases through a deleter that the fixture installs, so its expected
 * counts are running totals and depend on the order of its steps.
 */
#include "engine/materials/material_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/materials/texture.h"
#include "engine/test_support/float_limits.h"

namespace {


int released = 0;
void CountingDeleter(Texture* m) {
  ++released;
  delete m;
}

// Routes material releases through CountingDeleter for the length of one test. The counter is a
// file-wide variable, so SetUp clears it.
class MaterialParams : public ::testing::Test {
 protected:
  void SetUp() override {
    released = 0;
    TEnvironment* env = nullptr;
    Connect(env, nullptr, nullptr, nullptr, nullptr, CountingDeleter, nullptr);
  }
  void TearDown() override {
    TEnvironment* env = nullptr;
    Connect(env, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
};

// A filter curve through (0, 0), (5000, 10000), (10000, 0): not the identity.
FiltreNumerique Tent() {
  FiltreNumerique f;
  // A new filter may already hold keys, so they are cleared before the tent's three are added.
  f.Flush();
  for (auto [x, y] : {std::pair<int, int>{0, 0}, {5000, 10000}, {10000, 0}}) {
    FILTRE k;
    k.point = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    f.Add(k);
  }
  f.identity = 0;
  return f;
}

TEST_F(MaterialParams, HighlightTableFollowsIntensityAndSize) {
  const struct {
    float intensity, size;
  } cases[] = {{0.4f, 0.35f}, {1, 0}, {1, 1}, {0.25f, 0.1f}, {0, 0.5f}, {0.999f, 0.7f}};
  for (const auto& c : cases) {
    SpecularParams s;
    s.SetSpecularParams(c.intensity, c.size, true);
    // Rounded to float as CreateValueTable does, so both sides raise to the same power.
    const double e = static_cast<float>(std::exp(6.0 * c.size));
    for (int i = 0; i < SpecularParams::kTableSize; ++i) {
      const double expected = std::floor(std::pow(i / 250.0, e) * c.intensity * 255);
      // The table steps by 0.004 in double; allow the one unit its rounding can cost.
      EXPECT_NEAR(s.valueTable[i], expected, 1.0) << c.intensity << " " << c.size << " " << i;
    }
    // The exponent e^(6 size) is positive, so 0 to that power is 0 even at size 0, where the
    // exponent is 1.
    EXPECT_EQ(s.valueTable[0], 0);
    // 1 to any power is 1, so the last entry is the truncated peak whatever the size, the same
    // number ExtraireBrill1 gives.
    EXPECT_EQ(s.valueTable[250], static_cast<int>(c.intensity * 255.0f));
    EXPECT_EQ(s.ExtraireBrill1(), static_cast<int>(c.intensity * 255.0f));
    EXPECT_FLOAT_EQ(s.ExtraireBrill2(), std::exp(c.size * 6.0f));
  }
  SpecularParams fresh;
  EXPECT_EQ(fresh.valueTable[0], 0);
  // The default intensity gives 0.4 x 255 = 102; the constructor builds the table without a setter
  // call.
  EXPECT_EQ(fresh.valueTable[250], 102);
}

TEST_F(MaterialParams, UniformHighlightReadsTheTableWithinItsEnds) {
  SpecularParams s;
  // This is 102 at the default intensity, so the row with cosine 1 and boost 1 expects 102 x 358 /
  // 103, truncated to 354.
  const int top = s.valueTable[250];
  const struct {
    float k, boost;
    int expected;
  } cases[] = {
      {0, 0, 0},
      {-0.5f, 0, 0},
      {kNaN, 0, 0},
      {-kInf, 1, 0},
      {1, 0, top},
      {0.5f, 0, s.valueTable[125]},
      {0.9999f, 0, s.valueTable[249]},
      // Past the end of the table: the last entry, never beyond it.
      {1.004f, 0, top},
      {1.5f, 0, top},
      {kInf, 0, top},
      // A boost scales toward 255 x boost over the table's top + 1.
      {1, 1, static_cast<int>(top * (255.0f + top + 1) / (top + 1))},
      {0.5f, 0.5f, static_cast<int>(s.valueTable[125] * (127.5f + top + 1) / (top + 1))},
      {1.5f, 0.2f, static_cast<int>(top * (51.0f + top + 1) / (top + 1))},
  };
  // A uniform block does not read the point or the normal, so their values are arbitrary.
  const VECTEUR p{1, 2, 3}, n{0, 0, 1};
  for (const auto& c : cases) EXPECT_EQ(s.ExtraireBrillance(p, n, c.k, nullptr, true, c.boost), c.expected) << c.k;
}

// With identity filters a variable block follows its function: the uniform
// values are the maxima of the variable ones.
TEST_F(MaterialParams, VariableBlocksScaleTheFunctionValue) {
  TransparencyParams t;
  t.variable = 1;
  t.globalTransparency = 0.7f;
  t.blur = 0.3f;
  ReflexionParams r;
  r.variable = 1;
  r.reflectivity = 0.45f;
  r.blur = 0.2f;
  SpecularParams s;
  s.variable = 1;
  s.SetSpecularParams(0.8f, 0.3f, false);
  for (const VECTEUR& p : {VECTEUR{0.1, 0.2, 0.3}, VECTEUR{3.7, -1.25, 8}, VECTEUR{-12.5, 4, 0.01}}) {
    const VECTEUR n{0, 0.6, 0.8};
    const float ft = t.function.ExtraireFonction(p, n, nullptr, true);
    // Starts at -1 so that a call that left the blur unwritten would show.
    float blur = -1;
    EXPECT_NEAR(t.ExtraireTransparence(p, n, blur, nullptr, true), ft * 0.7f, 1e-5f);
    EXPECT_NEAR(blur, ft * 0.3f, 1e-5f);
    const float fr = r.function.ExtraireFonction(p, n, nullptr, true);
    EXPECT_NEAR(r.ExtraireReflexion(p, n, blur, nullptr, true), fr * 0.45f, 1e-5f);
    EXPECT_NEAR(blur, fr * 0.2f, 1e-5f);
    const float fs = s.function.ExtraireFonction(p, n, nullptr, true);
    for (float k : {0.3f, 0.9f, 1.0f}) {
      const int peak = static_cast<int>(fs * 255 * 0.8f);
      // The 0.5 is the boost passed below; it joins the peak after truncation, in the same order
      // as ExtraireBrillance.
      const double expected = std::pow(k, std::exp(fs * 6 * 0.3)) * (peak + 0.5);
      EXPECT_NEAR(s.ExtraireBrillance(p, n, k, nullptr, true, 0.5f), expected, 1.0);
    }
  }
  // Back to uniform: the same blocks now return their stored numbers, so the point no longer
  // matters and the comparison needs no tolerance.
  t.variable = r.variable = 0;
  float blur = -1;
  EXPECT_EQ(t.ExtraireTransparence({}, {}, blur, nullptr, true), 0.7f);
  EXPECT_EQ(blur, 0.3f);
  EXPECT_EQ(r.ExtraireReflexion({}, {}, blur, nullptr, true), 0.45f);
  EXPECT_EQ(blur, 0.2f);
}

// Filters and function count only while the block is variable; the other
// fields always do.
TEST_F(MaterialParams, ComparisonsLookAtTheVariablePartOnlyWhenVariable) {
  // One change applied to the second of two equal sets of blocks. variableOnly marks changes that
  // a uniform block ignores; reflection is false where the change leaves the reflection block
  // alone.
  struct Case {
    const char* what;
    bool variableOnly;
    bool reflection;  // the change touches the reflection block too
    void (*change)(SpecularParams&, TransparencyParams&, ReflexionParams&);
  } cases[] = {
      {"first filter", true, true,
       [](SpecularParams& s, TransparencyParams& t, ReflexionParams& r) {
         s.intensityFilter = Tent();
         t.transparencyFilter = Tent();
         r.reflectivityFilter = Tent();
       }},
      {"second filter", true, true,
       [](SpecularParams& s, TransparencyParams& t, ReflexionParams& r) {
         s.sizeFilter = Tent();
         t.blurFilter = Tent();
         r.blurFilter = Tent();
       }},
      {"function", true, true,
       [](SpecularParams& s, TransparencyParams& t, ReflexionParams& r) {
         s.function.Add(FNCT());
         t.function.Add(FNCT());
         r.function.Add(FNCT());
       }},
      {"function scale", false, true,
       [](SpecularParams& s, TransparencyParams& t, ReflexionParams& r) {
         s.functionScale.z = 2;
         t.functionScale.z = 2;
         r.functionScale.z = 2;
       }},
      {"main value", false, true,
       [](SpecularParams& s, TransparencyParams& t, ReflexionParams& r) {
         // Goes through the setter so that intensity and table stay in step; the size is passed
         // back unchanged.
         s.SetSpecularParams(0.41f, s.size, false);
         t.globalTransparency = 0.5f;
         r.reflectivity = 0.5f;
       }},
      {"blur or size", false, true,
       [](SpecularParams& s, TransparencyParams& t, ReflexionParams& r) {
         s.SetSpecularParams(s.intensity, 0.36f, false);
         t.blur = 0.1f;
         r.blur = 0.1f;
       }},
      {"one more field", false, true,
       [](SpecularParams& s, TransparencyParams& t, ReflexionParams& r) {
         s.colour.y = 0.5f;
         t.lightColour.g = 1;
         r.variableMode = 1;
       }},
      {"metallic and spare value", false, false, [](SpecularParams& s, TransparencyParams& t, ReflexionParams&) {
         s.metallic = 1;
         t.spareValue = 1;
       }},
  };
  for (const Case& c : cases) {
    for (int variable : {0, 1}) {
      SpecularParams s1, s2;
      TransparencyParams t1, t2;
      ReflexionParams r1, r2;
      s1.variable = s2.variable = t1.variable = t2.variable = r1.variable = r2.variable = variable;
      c.change(s2, t2, r2);
      // Equality is expected in one case: the change lies in the filters or function and the
      // blocks are uniform. The "first filter" row thus expects equal at variable 0 and different
      // at variable 1.
      const bool equal = c.variableOnly && !variable;
      EXPECT_EQ(s1 == s2, equal) << c.what << " " << variable;
      EXPECT_EQ(t1 == t2, equal) << c.what << " " << variable;
      // An untouched reflection block stays equal whatever the variable flag.
      EXPECT_EQ(r1 == r2, c.reflection ? equal : true) << c.what << " " << variable;
    }
  }
  CycleParams a, b;
  EXPECT_EQ(a, b);
  b.scale = 0.5f;
  EXPECT_FALSE(a == b);
}

TEST_F(MaterialParams, UnderlyingMaterialIsCopiedAfreshAndTheOldOneReleased) {
  Texture holder;
  TransparencyParams& target = holder.transparency;
  target.underlyingMaterial = new Texture();
  // The owner is set by hand here; assigning a whole block sets it from ownerMaterial.
  target.underlyingMaterial->owner = &holder;
  Texture* old = target.underlyingMaterial;

  TransparencyParams source;
  source.underlyingMaterial = new Texture();
  source.underlyingMaterial->SetName("Glass");
  source.clearness = 0.25f;
  target = source;
  EXPECT_EQ(released, 1);  // the old one, through the deleter
  ASSERT_NE(target.underlyingMaterial, nullptr);
  EXPECT_NE(target.underlyingMaterial, old);
  EXPECT_NE(target.underlyingMaterial, source.underlyingMaterial);
  EXPECT_STREQ(target.underlyingMaterial->name, "Glass");
  EXPECT_EQ(target.underlyingMaterial->owner, &holder);
  EXPECT_EQ(target.ownerMaterial, &holder);
  EXPECT_TRUE(target == source);
  // The source's material changes after the copy was made, so the blocks now differ: target kept
  // its own.
  source.underlyingMaterial->SetName("Water");
  source.underlyingMaterial->diffuse = 0.1f;
  EXPECT_FALSE(target == source);

  // Assigning a block to itself changes nothing.
  Texture* kept = target.underlyingMaterial;
  target = target;
  EXPECT_EQ(target.underlyingMaterial, kept);
  EXPECT_EQ(released, 1);

  // From the block of our own underlying material: copied before released.
  kept->transparency.underlyingMaterial = new Texture();
  kept->transparency.underlyingMaterial->SetName("Deep");
  kept->transparency.globalTransparency = 0.6f;
  target = kept->transparency;
  // One earlier release plus two here: deleting kept runs its block's destructor, which releases
  // the nested material through the same deleter.
  EXPECT_EQ(released, 3);  // kept and the one it held
  ASSERT_NE(target.underlyingMaterial, nullptr);
  EXPECT_STREQ(target.underlyingMaterial->name, "Deep");
  EXPECT_EQ(target.underlyingMaterial->owner, &holder);
  EXPECT_EQ(target.globalTransparency, 0.6f);

  // To none: released.
  target = TransparencyParams();
  EXPECT_EQ(target.underlyingMaterial, nullptr);
  // The temporary holds no material, so its own destruction adds nothing; the fourth release is
  // target's copy of "Deep".
  EXPECT_EQ(released, 4);
}

}  // namespace
