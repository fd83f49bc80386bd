/*
 * Checks materials as trees of owned objects, as records to compare, and as values that a render
 * scales and later gives back. The fixture connects a counting deleter to the engine link around
 * each test, and small builders assemble the trees that the tests copy, assign, break and release.
 * Most tests run a table of cases, many with lambdas that alter a material, through one shared
 * loop of checks. The preparation tests flatten a whole tree into snapshots before Preparer and
 * compare them again after DePreparer. The last tests cover the altitude range gathered from scene
 * objects and the ramp from shadow to light.
 */
#include "engine/materials/texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/foundation/dib24.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/group.h"
#include "engine/materials/material_options.h"
#include "engine/test_support/borrowed_lists.h"
#include "engine/test_support/test_obj.h"

namespace {

// Releases made through CountingDeleter since the last reset. SetUp zeroes it, and a test that
// counts several operations resets it in between. A material destroyed with a plain delete is not
// counted, though the materials it owns are.
int released = 0;
void CountingDeleter(Texture* m) {
  ++released;
  delete m;
}

// Connects only a material deleter and passes null for the rest of the link. Null for d is valid
// too: the ownership test runs its cases that way as well.
void ConnectMaterialDeleter(MaterialDeleter d) {
  TEnvironment* env = nullptr;
  Connect(env, nullptr, nullptr, nullptr, nullptr, d, nullptr);
}

// The deleter is state shared through the engine link, so TearDown disconnects it rather than
// leave CountingDeleter in place for whatever runs next.
class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    released = 0;
    ConnectMaterialDeleter(CountingDeleter);
  }
  void TearDown() override { ConnectMaterialDeleter(nullptr); }
};

// The caller owns the result until it is handed to a holder or released.
Texture* Named(const char* name) {
  auto* m = new Texture();
  m->SetName(name);
  return m;
}

// Gives m the two sub-materials a and b.
void MakeMixed(Texture& m, Texture* a, Texture* b) {
  // m takes ownership of both. The old pointers are overwritten without a release, so m must not
  // hold sub-materials yet, and neither a nor b may be null.
  m.kind = Texture::KindMixed;
  m.material1 = a;
  m.material2 = b;
  a->owner = b->owner = &m;
}

// m takes ownership of u, which must not be null. As in MakeMixed, an underlying material already
// there would be lost, not released.
void GiveUnderlying(Texture& m, Texture* u) {
  m.transparency.underlyingMaterial = u;
  u->owner = &m;
}

// Every owned material points back at its holder and every transparency
// block at its material.
::testing::AssertionResult WebIsRight(const Texture& m, const Texture* holder) {
  // The root of a tree is checked with a null holder, since nothing owns it.
  if (m.owner != holder) return ::testing::AssertionFailure() << m.name << ": wrong owner";
  if (m.transparency.ownerMaterial != &m) return ::testing::AssertionFailure() << m.name << ": block owner";
  // A mix needs both sub-materials, and a simple material must not keep a pair from an earlier
  // life as a mix.
  if ((m.kind == Texture::KindMixed) != (m.material1 && m.material2))
    return ::testing::AssertionFailure() << m.name << ": kind and sub-materials disagree";
  // Goes down depth first with m as the expected holder and stops at the first failure. In
  // BuildTree's result, Rock is checked against Top and Moss against Rock.
  for (const Texture* sub : {m.material1, m.material2, m.transparency.underlyingMaterial})
    if (sub) {
      auto r = WebIsRight(*sub, &m);
      if (!r) return r;
    }
  return ::testing::AssertionSuccess();
}

// "Top" mixes "Rock" (which shows "Moss" through it) and "Snow" (itself a mix
// of "Ice" and "Powder").
Texture* BuildTree() {
  // The caller releases the returned root, which takes the five others with it. Rock's diffuse of
  // 0.3 differs from the default 0.6, so the comparison can tell a copied Rock from a fresh
  // material. Snow's threshold does not count in a comparison while environmentDistribution is
  // off.
  Texture* top = Named("Top");
  Texture* rock = Named("Rock");
  GiveUnderlying(*rock, Named("Moss"));
  rock->diffuse = 0.3f;
  Texture* snow = Named("Snow");
  MakeMixed(*snow, Named("Ice"), Named("Powder"));
  snow->mixThreshold = 0.7f;
  MakeMixed(*top, rock, snow);
  return top;
}

TEST_F(TextureTest, NewMaterialIsTheDefaultSimpleOne) {
  Texture m;
  EXPECT_STREQ(m.name, "Material");
  EXPECT_EQ(m.kind, Texture::KindSimple);
  EXPECT_EQ(m.preview.Width(), 100);
  EXPECT_EQ(m.preview.Height(), 100);
  ASSERT_TRUE(m.preview.HasPixels());
  {
    // The inner block ends the pixel access before the material is copied and compared below.
    AccesDib24 pixels(m.preview);
    const std::uint8_t* bits = pixels.GetBits();
    int lit = 0;
    // Height times stride covers whole rows, so padding bytes must be zero as well as the pixels.
    for (int i = 0; i < m.preview.Height() * m.preview.Stride(); ++i) lit += bits[i] != 0;
    EXPECT_EQ(lit, 0);
  }
  ASSERT_EQ(m.colourMap.GetItemsInContainer(), 2);
  EXPECT_EQ(m.colourMap[0], (VALCLR{0, CLR{0, 0, 0}}));
  EXPECT_EQ(m.colourMap[1], (VALCLR{10000, CLR{255, 255, 255}}));
  // Exact equality holds although 0.8f lies slightly above 0.8: its reciprocal still rounds to the
  // float 1.25.
  EXPECT_EQ(m.shadowSlope, 1.0f / m.shadowThreshold);
  EXPECT_TRUE(WebIsRight(m, nullptr));
  EXPECT_EQ(m, Texture(m));
  EXPECT_FALSE(m.IsPrepared());
}

// Each operation on a web of owned materials leaves every back pointer right
// and the expected content; the sanitizer build checks that nothing is used
// after release, released twice or leaked, with the deleter and without.
TEST_F(TextureTest, OwnershipWebSurvivesEveryAssignment) {
  // run may put another material in root, but must then release the old one, since the loop
  // releases only what root holds at the end. expected is a deep copy of its own, so later changes
  // to the tree do not reach it.
  struct Case {
    const char* what;
    // Runs the operation on the tree and says what the root must now equal.
    std::function<void(Texture*& root, Texture& expected)> run;
  } cases[] = {
      {"copy", [](Texture*& root, Texture& expected) {
         Texture* copy = new Texture(*root);
         expected = *root;
         // Shared sub-materials would be released twice, once with each holder, so the copy must
         // have its own at both depths.
         EXPECT_NE(copy->material1, root->material1);
         EXPECT_NE(copy->material1->transparency.underlyingMaterial,
                   root->material1->transparency.underlyingMaterial);
         // Releasing the source before the loop's checks shows that the copy does not lean on it.
         ReleaseMaterial(root);
         root = copy;
       }},
      {"simple onto mixed", [](Texture*& root, Texture& expected) {
         Texture simple;
         simple.SetName("Plain");
         *root = simple;
         expected = simple;
         // The pointers must be cleared along with the change of kind; a stale one would be
         // released again with the root.
         EXPECT_EQ(root->material1, nullptr);
         EXPECT_EQ(root->material2, nullptr);
       }},
      {"mixed onto simple", [](Texture*& root, Texture& expected) {
         // Allocated with new because it becomes the root, which the loop hands to
         // ReleaseMaterial.
         Texture* simple = Named("Plain");
         *simple = *root;
         expected = *root;
         EXPECT_NE(simple->material1, root->material1);
         ReleaseMaterial(root);
         root = simple;
       }},
      {"mixed onto mixed keeps the sub-materials", [](Texture*& root, Texture& expected) {
         Texture other;
         MakeMixed(other, Named("A"), Named("B"));
         GiveUnderlying(*other.material2, Named("Below"));
         // Assigning a mix to a mix writes into the sub-materials already there, so a pointer to
         // one of them held elsewhere stays valid.
         Texture* first = root->material1;
         *root = other;
         expected = other;
         EXPECT_EQ(root->material1, first);
       }},
      {"collapse onto a simple sub-material", [](Texture*& root, Texture& expected) {
         // The source belongs to the destination and goes away during the assignment, so expected
         // has to be taken first. Releasing the old sub-materials before copying from the source
         // would read freed memory.
         expected = *root->material1;
         *root = *root->material1;
       }},
      {"collapse onto a mixed sub-material", [](Texture*& root, Texture& expected) {
         // Harder than the case above, because the source is itself a mix: Ice and Powder must
         // reach the root as its own sub-materials although Snow, their holder, disappears.
         expected = *root->material2;
         *root = *root->material2;
       }},
      {"a sub-material from its own underlying material", [](Texture*& root, Texture& expected) {
         Texture* rock = root->material1;
         // Kept beforehand because the assignment destroys the original Moss, which Rock owns.
         // Moss shows nothing through itself, so Rock ends without an underlying material.
         const Texture moss(*rock->transparency.underlyingMaterial);
         *rock = *rock->transparency.underlyingMaterial;
         EXPECT_EQ(*rock, moss);
         EXPECT_STREQ(rock->name, "Moss");
         // Taken after the change, so the loop's equality check says little here; the back
         // pointers and the checks above carry this case.
         expected = *root;
       }},
      {"a sub-material from its holder", [](Texture*& root, Texture& expected) {
         // The destination lies inside the source, so the assignment alters what it copies from.
         // Snow must end up as the whole tree as it was before, not as a half-changed one or an
         // endless nesting.
         Texture before(*root);
         *root->material2 = *root;
         EXPECT_EQ(*root->material2, before);
         expected = *root;
       }},
      {"replace a sub-material and an underlying material", [](Texture*& root, Texture& expected) {
         Texture water;
         water.SetName("Water");
         GiveUnderlying(water, Named("Sand"));
         *root->material2 = water;
         // Assigns the transparency block alone, without its material. The block must still name
         // Rock as its owner, and the copied Sand must point back at Rock, not at water;
         // WebIsRight checks both.
         root->material1->transparency = water.transparency;
         expected = *root;
         EXPECT_EQ(*root->material2, water);
         EXPECT_EQ(*root->material1->transparency.underlyingMaterial, *water.transparency.underlyingMaterial);
       }},
      {"self", [](Texture*& root, Texture& expected) {
         expected = *root;
         // Self-assignment must not release and rebuild the sub-materials, so the pointer is
         // compared and not just the content.
         Texture* first = root->material1;
         *root = *root;
         EXPECT_EQ(root->material1, first);
       }},
  };
  // The cast gives both list entries one type, which the braced list needs to be deduced.
  for (MaterialDeleter deleter : {CountingDeleter, static_cast<MaterialDeleter>(nullptr)}) {
    ConnectMaterialDeleter(deleter);
    for (const Case& c : cases) {
      Texture* root = BuildTree();
      Texture expected;
      c.run(root, expected);
      EXPECT_TRUE(WebIsRight(*root, nullptr)) << c.what;
      EXPECT_EQ(*root, expected) << c.what;
      // Checked apart because the comparison of materials ignores the name.
      EXPECT_STREQ(root->name, expected.name) << c.what;
      ReleaseMaterial(root);
    }
  }
}

TEST_F(TextureTest, ReleasesGoThroughTheDeleter) {
  Texture* tree = BuildTree();  // Top, Rock, Moss, Snow, Ice, Powder
  Texture simple;
  *tree = simple;  // Rock with Moss, Snow with Ice and Powder
  EXPECT_EQ(released, 5);
  // The root goes by plain delete and, now simple, owns nothing, so the count stays at 5.
  delete tree;
  EXPECT_EQ(released, 5);
  released = 0;
  delete BuildTree();
  EXPECT_EQ(released, 5);  // all but the root
  released = 0;
  Texture m;
  // No owner is set here, as the material exists only to be replaced. Assigning a block without an
  // underlying material must release it through the deleter, hence one release.
  m.transparency.underlyingMaterial = Named("Old");
  m.transparency = Texture().transparency;
  EXPECT_EQ(released, 1);
}

TEST_F(TextureTest, ComparisonFollowsTheKindOfMaterial) {
  // What both materials start from, besides the default simple one.
  enum Base { kSimple, kNoBumps, kProcedural, kMixed, kMixedByEnvironment };
  // change is applied to a copy of the base material, and equal says whether the two must still
  // compare equal.
  struct Case {
    const char* what;
    Base base;
    bool equal;
    std::function<void(Texture&)> change;
  } cases[] = {
      {"name", kSimple, true, [](Texture& m) { m.SetName("Other"); }},
      {"preview", kSimple, true, [](Texture& m) { m.previewRows = 0; m.preview.Blanc(); }},
      {"bump function without bumps", kNoBumps, true,
       [](Texture& m) {
         // A bumpGain of 0 in both materials switches bumps off, so differences in the bump
         // function, and in the filter below, must not count. The same added layer does count in
         // the case with the default gain of 1.
         m.bumpFunction.Add(FNCT());
       }},
      {"bump filter without bumps", kNoBumps, true,
       [](Texture& m) {
         m.bumpFilter.smooth = 1;
       }},
      {"bump function with bumps", kSimple, false, [](Texture& m) { m.bumpFunction.Add(FNCT()); }},
      {"function scale within 0.00001", kSimple, true, [](Texture& m) { m.functionScale.y += 5e-6f; }},
      {"function scale past 0.00001", kSimple, false, [](Texture& m) { m.functionScale.y += 2e-5f; }},
      {"scale within 0.00001", kSimple, true, [](Texture& m) { m.scale += 5e-6f; }},
      {"bump gain past 0.00001", kSimple, false, [](Texture& m) { m.bumpGain += 2e-5f; }},
      {"mapping in procedural mode", kProcedural, true,
       [](Texture& m) {
         // Mapping fields count in picture mode only. The colour map is different: cases further
         // down and above show that it counts in both modes.
         m.mappingMode = 2;
         m.mirrorX = 1;
       }},
      {"mapping in picture mode", kSimple, false, [](Texture& m) { m.mappingMode = 2; }},
      {"colour map in picture mode", kSimple, false, [](Texture& m) { m.colourMap[1].position = 9000; }},
      {"colour filter", kSimple, false, [](Texture& m) { m.colourFilter.smooth = 1; }},
      {"rotation while switched off", kSimple, false, [](Texture& m) { m.rotation.m[0][1] = 0.5f; }},
      {"shadow threshold", kSimple, false, [](Texture& m) { m.SetShadowThreshold(0.5f); }},
      {"transparency", kSimple, false, [](Texture& m) { m.transparency.clearness = 0.1f; }},
      {"mixing fields of a simple material", kSimple, true,
       [](Texture& m) {
         // These fields have a say only in a mix, so a simple material with other values stays
         // equal.
         m.mixThreshold = 0.2f;
         m.mixingMethod = 3;
       }},
      {"one sided", kSimple, false, [](Texture& m) { m.oneSided = 1; }},
      {"colour filter of a mix", kMixed, true, [](Texture& m) { m.colourFilter.smooth = 1; }},
      {"lighting of a mix", kMixed, true,
       [](Texture& m) {
         // A mix is compared through its sub-materials, not its own lighting. A later case changes
         // the diffuse of Snow, a mix inside the mix, to show that the rule holds at depth too.
         m.diffuse = 0.1f;
         m.specular.SetSpecularParams(0.9f, 0.9f, true);
       }},
      {"sub-material", kMixed, false, [](Texture& m) { m.material1->diffuse = 0.1f; }},
      {"lighting of a mixed sub-material", kMixed, true, [](Texture& m) { m.material2->diffuse = 0.1f; }},
      {"colour map in procedural mode", kProcedural, false, [](Texture& m) { m.colourMap[0].colour.g = 9; }},
      {"underlying material of a sub-material", kMixed, false,
       [](Texture& m) { m.material1->transparency.underlyingMaterial->ambient = 0.9f; }},
      {"mixing method", kMixed, false, [](Texture& m) { m.mixingMethod = 1; }},
      {"threshold without environment", kMixed, true, [](Texture& m) { m.mixThreshold = 0.3f; }},
      {"threshold with environment", kMixedByEnvironment, false,
       [](Texture& m) {
         // The same change from 0.449 to 0.3 is ignored in the case before, where
         // environmentDistribution is off.
         m.mixThreshold = 0.3f;
       }},
      {"influence within 0.00001 with environment", kMixedByEnvironment, true,
       [](Texture& m) {
         // The step of 5e-6 is half the tolerance of 0.00001, so it must pass unnoticed even where
         // the field counts.
         m.slopeInfluence += 5e-6f;
       }},
      {"distribution function", kMixed, false, [](Texture& m) { m.colourFunction.combination = 4; }},
  };
  for (const Case& c : cases) {
    Texture a;
    // The base is set on a before b is copied from it, so the case's change is the sole difference
    // between the two.
    if (c.base == kNoBumps) a.bumpGain = 0;
    if (c.base == kProcedural) a.colourMode = Texture::ColourProcedural;
    if (c.base == kMixed || c.base == kMixedByEnvironment) {
      Texture* tree = BuildTree();
      // a receives its own deep copy, so the tree can be released at once.
      a = *tree;
      ReleaseMaterial(tree);
      a.environmentDistribution = c.base == kMixedByEnvironment;
    }
    Texture b(a);
    c.change(b);
    EXPECT_EQ(a == b, c.equal) << c.what;
    // Compared both ways round, since a check that looked only at the left operand's kind or
    // switches could give two answers.
    EXPECT_EQ(b == a, c.equal) << c.what;
  }
}

TEST_F(TextureTest, FindsMaterialsInsideOthers) {
  Texture* tree = BuildTree();
  Texture* rock = tree->material1;
  Texture* moss = rock->transparency.underlyingMaterial;
  Texture* snow = tree->material2;
  Texture* powder = snow->material2;
  Texture stranger;
  // The search runs downwards only: Rock holds Moss but Moss does not hold Rock, and Snow does not
  // find Moss in the neighbouring branch. A null first argument finds nothing.
  const struct {
    Texture *a, *b;
    bool found;
  } cases[] = {
      {tree, tree, true},    {tree, moss, true},   {tree, powder, true}, {snow, powder, true},
      {rock, moss, true},    {snow, moss, false},  {moss, rock, false},  {tree, &stranger, false},
      {nullptr, tree, false},
  };
  for (const auto& c : cases) EXPECT_EQ(FoundThisTexture(c.a, c.b), c.found) << (c.a ? c.a->name : "null");

  TPaysage scene;
  const BorrowedLists borrowed(scene);
  TArray<Texture*>& list = *scene.materials;
  Texture first;
  list.Add(&first);
  list.Add(tree);
  list.Add(snow);  // found through the tree first
  EXPECT_EQ(FindMaterialIndexInScene(&scene, &first), 0);
  EXPECT_EQ(FindMaterialIndexInScene(&scene, tree), 1);
  // Powder lies within entry 1 and entry 2, and the lower index wins.
  EXPECT_EQ(FindMaterialIndexInScene(&scene, powder), 1);
  // 0 is also the index of the first entry, so the result alone does not tell a miss from a hit
  // there.
  EXPECT_EQ(FindMaterialIndexInScene(&scene, &stranger), 0);  // none: 0
  EXPECT_EQ(FindMaterialIndexInScene(nullptr, tree), 0);
  // Releases snow as well, which the tree owns although it has its own entry in the list.
  ReleaseMaterial(tree);
}

// The record's own prepared values, compared bit for bit.
struct Snapshot {
  // These five must stay first, together and of type float: the comparison reads them as one block
  // starting at scale. Another float added here needs the count in operator== raised, or it is
  // never compared.
  float scale, frequency, bumpGain, altitudeInfluence, refraction;
  VECFLOAT functionScale, mappingOrigin;
  int bumpCode;
  std::vector<float> layers;  // every function's layers and norms

  // An empty bump function gives the code -1, which no unsigned 8-bit noise code can equal, so
  // losing the first layer is not mistaken for a code of 0.
  explicit Snapshot(const Texture& m)
      : scale(m.scale),
        frequency(m.turbulence.frequency),
        bumpGain(m.bumpGain),
        altitudeInfluence(m.altitudeInfluence),
        refraction(m.transparency.refractionIndex),
        functionScale(m.functionScale),
        mappingOrigin(m.mappingOrigin),
        bumpCode(m.bumpFunction.IsEmpty() ? -1 : m.bumpFunction[0].noiseCode) {
    // The order is fixed so that equal materials give equal lists. A function with n layers adds 1
    // + 9n values: its norm, then for each layer two vectors of three, the amplitude, the
    // turbulence frequency and the noise code.
    for (const Fonction3D* f : {&m.colourFunction, &m.bumpFunction, &m.specular.function, &m.transparency.function,
                                &m.reflection.function}) {
      layers.push_back(f->amplitudeNorm);
      for (const FNCT& l : *f)
        for (float v : {l.origin.x, l.origin.y, l.origin.z, l.scale.x, l.scale.y, l.scale.z, l.amplitude,
                        l.turbulence.frequency, static_cast<float>(l.noiseCode)})
          layers.push_back(v);
    }
  }
  bool operator==(const Snapshot& o) const {
    // The block of five is compared as bytes, so 0 and -0 differ and a NaN equals itself. The
    // layer values go by float comparison, where a NaN would make two snapshots unequal.
    return std::memcmp(&scale, &o.scale, sizeof(float) * 5) == 0 && functionScale == o.functionScale &&
           mappingOrigin == o.mappingOrigin && bumpCode == o.bumpCode && layers == o.layers;
  }
};

// Both snapshots of a material and of every material it holds.
void SnapshotTree(const Texture& m, std::vector<Snapshot>& out) {
  // The material comes first, then its sub-materials and its underlying material, depth first.
  // Trees of the same shape therefore line up index by index, and a lost material shortens the
  // list.
  out.emplace_back(m);
  for (const Texture* sub : {m.material1, m.material2, m.transparency.underlyingMaterial})
    if (sub) SnapshotTree(*sub, out);
}
std::vector<Snapshot> SnapshotTree(const Texture& m) {
  std::vector<Snapshot> out;
  SnapshotTree(m, out);
  return out;
}

// The three scales differ (0.25 gives 0.25, 0.5 and about 0.083) and so do the origins, so axes
// that were swapped or not restored show up. code must fit in 8 bits.
FNCT Noise(int code, float scale) {
  FNCT l;
  l.noiseCode = static_cast<std::uint8_t>(code);
  l.scale = {scale, scale * 2, scale / 3};
  l.origin = {0.1f, 0.2f, 0.3f};
  l.amplitude = 0.7f;
  return l;
}

TEST_F(TextureTest, PreparedValuesFollowTheRulesAndComeBackExactly) {
  // Expected where a picture scale is 0. The flat case multiplies it further, to 2e20, which a
  // float still holds.
  const float huge = 1e19f;
  struct Case {
    const char* what;
    // Multiplies the material's own scale. A product of 0, from either side, becomes 100000, but
    // larger products are not capped: 7 times 20000 gives 140000.
    float factor;
    // setup runs before the snapshot of the user's values; during looks at the material while it
    // is prepared.
    std::function<void(Texture&)> setup;
    std::function<void(const Texture&)> during;
  } cases[] = {
      {"default", 3.7f, [](Texture&) {},
       [](const Texture& m) {
         EXPECT_EQ(m.scale, 3.7f);
         EXPECT_EQ(m.preparedScale, (VECFLOAT{3.7f, 3.7f, 3.7f}));
         // Written as the product itself, about 5.55, because the check is exact and a rounded
         // literal could miss by a bit.
         EXPECT_EQ(m.bumpGain, 1.0f * 1.5f * 3.7f);
       }},
      {"scale 0", 2, [](Texture& m) { m.scale = 0; }, [](const Texture& m) { EXPECT_EQ(m.scale, 100000.0f); }},
      {"prepared scale past 100000", 20000, [](Texture& m) { m.scale = 7; },
       [](const Texture& m) { EXPECT_EQ(m.scale, 140000.0f); }},
      {"factor 0", 0, [](Texture& m) { m.scale = 2.5f; }, [](const Texture& m) { EXPECT_EQ(m.scale, 100000.0f); }},
      {"flat picture", 2,
       [](Texture& m) {
         m.mappingMode = 0;
         m.functionScale = {3, 0, 1};
         m.mappingOrigin = {5, 6, 7};
       },
       [huge](const Texture& m) {
         // 3 x 2 x 1.5 x 10 = 90, which centres the picture with an origin of -45 in x and z. Both
         // come from the x scale, and the user's origin {5, 6, 7} must be back after DePreparer.
         const float x = 3.0f * 2 * 1.5f * 10;
         EXPECT_EQ(m.functionScale.x, x);
         EXPECT_EQ(m.functionScale.y, 2 * huge * 10);
         EXPECT_EQ(m.mappingOrigin, (VECFLOAT{-x / 2, 0, -x / 2}));
       }},
      {"cylindrical picture", 2,
       [](Texture& m) {
         m.mappingMode = 2;
         m.functionScale = {0, 4, 1};
       },
       [huge](const Texture& m) {
         // A zero scale becomes huge without the other factors here, unlike in the flat case. The
         // height gives 4 x 2 x 1.5 x 10 = 120, so the origin starts at -60 in z.
         EXPECT_EQ(m.functionScale.x, huge);
         EXPECT_EQ(m.functionScale.y, 4.0f * 2 * 1.5f * 10);
         EXPECT_EQ(m.mappingOrigin.z, -(4.0f * 2 * 1.5f * 10) / 2);
       }},
      {"spherical picture with a zero scale", 2,
       [](Texture& m) {
         m.mappingMode = 3;
         m.functionScale = {0, 0, 1};
       },
       [huge](const Texture& m) { EXPECT_EQ(m.functionScale, (VECFLOAT{huge, huge, 1})); }},
      {"procedural colours", 2,
       [](Texture& m) {
         m.colourMode = Texture::ColourProcedural;
         m.functionScale = {0, 4, 1};
         m.colourFunction.Add(Noise(5, 2));
       },
       [](const Texture& m) {
         // The zero survives, since the replacement by a huge value is for picture mode; here the
         // colour function is prepared instead.
         EXPECT_EQ(m.functionScale, (VECFLOAT{0, 4, 1}));
         EXPECT_TRUE(m.colourFunction.IsPrepared());
       }},
      {"no bumps", 2,
       [](Texture& m) {
         m.bumpGain = 0;
         m.bumpFunction[0] = Noise(44, 1.5f);
         m.bumpFunction.Add(Noise(3, 2));
         m.bumpFunction[0].fractalOn = 1;
         m.bumpFunction[0].fractalMode = 0;
       },
       [](const Texture& m) {
         // While prepared, the first layer's code 44 gives way to 0 and the gain becomes 45, one
         // more than that code, x 1e8 x 1.5 x 2 = 1.35e10. Both fields must come back, to 44 and
         // 0. A user's gain can be past 1e8 too, as the case with 3e8 shows, so its size alone
         // does not tell the two situations apart.
         EXPECT_EQ(m.bumpFunction[0].noiseCode, 0);
         EXPECT_EQ(m.bumpGain, 45 * 1e8f * 1.5f * 2);
       }},
      {"no bumps and no bump layers", 2,
       [](Texture& m) {
         m.bumpGain = 0;
         // Without a first layer there is no code to replace, so the gain stays 0.
         m.bumpFunction.Flush();
       },
       [](const Texture& m) { EXPECT_EQ(m.bumpGain, 0.0f); }},
      {"a huge bump gain", 0.5f, [](Texture& m) { m.bumpGain = 3e8f; },
       [](const Texture& m) { EXPECT_EQ(m.bumpGain, 3e8f * 1.5f * 0.5f); }},
      {"fuzzy", 1,
       [](Texture& m) {
         m.fuzzy = 1;
         // Any index other than 1 would do: it is forced to 1 during the render and must return as
         // 1.33.
         m.transparency.refractionIndex = 1.33f;
       },
       [](const Texture& m) { EXPECT_EQ(m.transparency.refractionIndex, 1.0f); }},
      {"turbulence", 4,
       [](Texture& m) {
         // The frequency is divided by the prepared scale: 0.5 / (0.3 x 4) is about 0.417.
         m.turbulenceOn = 1;
         m.scale = 0.3f;
       },
       [](const Texture& m) { EXPECT_EQ(m.turbulence.frequency, 0.5f / (0.3f * 4)); }},
      {"mix with an environment", 3,
       [](Texture& m) {
         // The sub-materials take the mix's prepared scale, 2 x 3 = 6, as their factor. Snow gets
         // 1 x 6, while Rock's 0 x 6 falls under the zero rule and gives 100000.
         Texture* rock = Named("Rock");
         rock->scale = 0;
         rock->turbulenceOn = 1;
         GiveUnderlying(*rock, Named("Moss"));
         rock->transparency.underlyingMaterial->bumpGain = 0;
         MakeMixed(m, rock, Named("Snow"));
         m.scale = 2;
         m.environmentDistribution = 1;
         m.altitudeInfluence = 0.25f;
       },
       [](const Texture& m) {
         // Without a scene or render list the range defaults to 0..1, so half the height is 0.5
         // and the influence becomes 0.25 / 0.5 = 0.5.
         EXPECT_EQ(m.altitudeMin, 0.0f);
         EXPECT_EQ(m.altitudeMax, 1.0f);
         EXPECT_EQ(m.halfHeight, 0.5f);
         EXPECT_EQ(m.altitudeInfluence, 0.5f);
         EXPECT_EQ(m.material1->scale, 100000.0f);  // 0 x 6
         EXPECT_EQ(m.material2->scale, 6.0f);
         EXPECT_EQ(m.material1->transparency.underlyingMaterial->scale, 100000.0f);
         EXPECT_TRUE(m.material1->transparency.underlyingMaterial->IsPrepared());
       }},
  };
  for (const Case& c : cases) {
    Texture m;
    // Gives the highlight and reflection functions, which no setup touches, layers of their own,
    // so that each case also checks that these are restored.
    m.specular.function.Add(Noise(7, 3));
    m.reflection.function[0] = Noise(12, 0.25f);
    c.setup(m);
    const std::vector<Snapshot> before = SnapshotTree(m);
    const Texture copy(m);

    EXPECT_TRUE(m.Preparer(nullptr, nullptr, c.factor)) << c.what;
    c.during(m);
    const std::vector<Snapshot> prepared = SnapshotTree(m);
    // A second preparation changes nothing more.
    EXPECT_TRUE(m.Preparer(nullptr, nullptr, c.factor)) << c.what;
    // Scaling twice would show at once: the default case would reach 3.7 x 3.7 = 13.69 instead of
    // 3.7.
    EXPECT_TRUE(SnapshotTree(m) == prepared) << c.what;
    // A copy made meanwhile holds the user's values.
    EXPECT_TRUE(SnapshotTree(Texture(m)) == before) << c.what;

    m.DePreparer(c.factor);
    // Exact, so the old values have to be kept and put back. Dividing by the factor would bring
    // rounding errors, and with a scale or factor of 0 there is nothing to divide back to.
    EXPECT_TRUE(SnapshotTree(m) == before) << c.what;
    // Covers compared fields that a snapshot leaves out, such as the colour map and the lighting.
    EXPECT_EQ(m, copy) << c.what;
    EXPECT_FALSE(m.IsPrepared()) << c.what;
    // Undoing again changes nothing.
    m.DePreparer(c.factor);
    EXPECT_TRUE(SnapshotTree(m) == before) << c.what;
  }
}

TEST_F(TextureTest, FailedPreparationIsUndoneToo) {
  Texture m;
  // A mix with its first sub-material missing, the simplest way to make Preparer fail.
  m.kind = Texture::KindMixed;
  m.material2 = Named("Alone");
  m.material2->owner = &m;
  m.scale = 0;
  const std::vector<Snapshot> before = SnapshotTree(m);
  EXPECT_FALSE(m.Preparer(nullptr, nullptr, 2));
  // Asking again must repeat the failure: being already prepared does not turn the answer into
  // true.
  EXPECT_FALSE(m.Preparer(nullptr, nullptr, 2));
  EXPECT_FALSE(m.material2->IsPrepared());  // a missing first leaves the second alone
  m.DePreparer(2);
  EXPECT_TRUE(SnapshotTree(m) == before);
  // Partly prepared: the first sub-material is, the broken second one fails.
  Texture* partial = BuildTree();
  // Zero scales at two depths, since a preparation replaces them and no arithmetic could recover
  // them.
  partial->material1->scale = 0;
  partial->material2->material1->scale = 0;
  // Taken out of the tree to break Snow. Nothing owns it from here on, so the test releases it by
  // itself at the end.
  Texture* powder = partial->material2->material2;
  partial->material2->material2 = nullptr;
  const std::vector<Snapshot> partialBefore = SnapshotTree(*partial);
  EXPECT_FALSE(partial->Preparer(nullptr, nullptr, 2));
  // Rock comes before Snow and was prepared by the time Snow failed, so DePreparer has work to do
  // in a tree whose preparation returned false.
  EXPECT_TRUE(partial->material1->IsPrepared());
  EXPECT_FALSE(partial->Preparer(nullptr, nullptr, 2));
  partial->DePreparer(2);
  EXPECT_TRUE(SnapshotTree(*partial) == partialBefore);
  partial->DePreparer(2);
  EXPECT_TRUE(SnapshotTree(*partial) == partialBefore);
  ReleaseMaterial(partial);
  ReleaseMaterial(powder);
  // Never prepared: nothing to undo.
  Texture idle;
  idle.scale = 0;
  idle.DePreparer(2);
  EXPECT_EQ(idle.scale, 0.0f);
}

// An edit assigned to a material during its render is what the user now has:
// the end of the render leaves it as assigned.
TEST_F(TextureTest, AssignmentDuringARenderIsKept) {
  const struct {
    const char* what;
    bool mixed;
  } cases[] = {{"simple", false}, {"mixed", true}};
  for (const auto& c : cases) {
    Texture* m = c.mixed ? BuildTree() : Named("Plain");
    Texture* edit = c.mixed ? BuildTree() : Named("Edit");
    // Both start with bumps off and a bump layer, so preparing m replaces its first noise code as
    // well as its gain; that is the state the assignment has to overwrite.
    for (Texture* t : {m, edit}) {
      t->turbulenceOn = 1;
      t->bumpGain = 0;
      t->bumpFunction[0] = Noise(9, 2);
    }
    // These values differ from those of m, so an undo that put m's old ones back over the edit
    // would show in the snapshots.
    edit->scale = 0.25f;
    edit->bumpGain = 2;
    edit->functionScale = {3, 4, 5};
    edit->turbulence.frequency = 0.7f;
    // The edit also reaches two levels down, to Moss, because the sub-materials keep their own
    // saved values and each must drop them.
    if (c.mixed) edit->material1->transparency.underlyingMaterial->scale = 6;
    const std::vector<Snapshot> wanted = SnapshotTree(*edit);

    ASSERT_TRUE(m->Preparer(nullptr, nullptr, 3)) << c.what;
    *m = *edit;
    // Assigning ends the prepared state, so the DePreparer that closes the render finds nothing to
    // undo.
    EXPECT_FALSE(m->IsPrepared()) << c.what;
    m->DePreparer(3);
    EXPECT_TRUE(SnapshotTree(*m) == wanted) << c.what;
    EXPECT_EQ(*m, *edit) << c.what;
    ReleaseMaterial(m);
    ReleaseMaterial(edit);
  }
}

// A scene object whose box spans a height range; records the box flags.
class Slab : public TestObj {
 public:
  // material is the index of a scene material; kind lets the same box pose as a light or a camera.
  Slab(unsigned int material, double low, double high, ObjectType kind = TypeSphere)
      : TestObj(material), low_(low), high_(high) {
    type = kind;
  }
  // The height is the z axis; x and y always span 0 to 1.
  void IncludeObjectInBox(TBoundingBox& box, bool detailed, bool world) override {
    detailedSeen = detailed;
    worldSeen = world;
    box.Include(VECTEUR{0, 0, low_});
    box.Include(VECTEUR{1, 1, high_});
  }
  bool detailedSeen = false, worldSeen = false;

 private:
  double low_, high_;
};

TEST_F(TextureTest, AltitudeRangeComesFromTheSurfacesOfTheMaterial) {
  Texture mix;
  MakeMixed(mix, Named("Grass"), Named("Rock"));
  mix.environmentDistribution = 1;
  Texture other;
  TPaysage scene;
  const BorrowedLists borrowed(scene);
  TArray<Texture*>& materials = *scene.materials;

  // Material 0 gathers its own objects at any depth of groups; lights and
  // cameras carry material 0 too but have no surface.
  Slab top(0, 2, 5);
  ObjectsList inner;
  // One level down it sits two groups deep and sets the expected maximum of 12; the slab in the
  // outer group sets the minimum of -3.
  inner.Add(new Slab(0, 10, 12));
  ObjectsList outer;
  outer.Add(new Slab(0, -3, 0));
  outer.Add(new Group(&inner));
  Group group(&outer);
  // This slab, the lights and the camera reach far beyond -3..12, so counting any of them by
  // mistake would change the range.
  Slab foreign(1, -100, 100);
  Slab sun(0, 1000, 1000, BasicObject::TypeDirectionalLight);
  Slab spot(0, -1000, -1000, BasicObject::TypeSpotLight);
  Slab camera(0, 500, 600, BasicObject::TypeCamera);
  TArray<TObject3D*> list(1, 0, 1);
  for (TObject3D* o : std::initializer_list<TObject3D*>{&top, &group, &foreign, &sun, &spot, &camera}) list.Add(o);
  TArray<TObject3D*> nothingOfIt(1, 0, 1);
  nothingOfIt.Add(&foreign);

  const struct {
    const char* what;
    Texture* firstMaterial;
    TArray<TObject3D*>* list;
    // For -3..12, half is (12 + 3) / 2 = 7.5. A mix missing from the scene gets index 0 and so
    // gathers the same objects. When nothing matches, the range stays inverted at 100000 and
    // -100000, and half is 0.5 instead of a negative number, as the influence is divided by it.
    float min, max, half;
  } cases[] = {
      {"its own objects", &mix, &list, -3, 12, 7.5f},
      {"not in the scene: material 0", &other, &list, -3, 12, 7.5f},
      {"no render list", &mix, nullptr, 0, 1, 0.5f},
      {"no object of the material", &mix, &nothingOfIt, 100000, -100000, 0.5f},
  };
  for (const auto& c : cases) {
    materials.Flush();
    materials.Add(c.firstMaterial);
    materials.Add(&other);
    mix.altitudeInfluence = 0.5f;
    ASSERT_TRUE(mix.Preparer(&scene, c.list, 1)) << c.what;
    EXPECT_EQ(mix.altitudeMin, c.min) << c.what;
    EXPECT_EQ(mix.altitudeMax, c.max) << c.what;
    EXPECT_EQ(mix.halfHeight, c.half) << c.what;
    // The influence is turned into a value per unit of half height: 0.5 / 7.5 is about 0.067.
    EXPECT_EQ(mix.altitudeInfluence, 0.5f / c.half) << c.what;
    mix.DePreparer(1);
    EXPECT_EQ(mix.altitudeInfluence, 0.5f) << c.what;
  }
  EXPECT_TRUE(top.detailedSeen);  // the material's coordinate flag
  EXPECT_TRUE(top.worldSeen);
  EXPECT_EQ(list.GetItemsInContainer(), 6);  // the render list itself is left alone
}

TEST_F(TextureTest, ShadowTransitionStaysWithinItsRange) {
  // Comparisons with a NaN are false, so the limits must be written so that it ends at the lower
  // one, 0.01.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float set, threshold;
  } thresholds[] = {{0.5f, 0.5f}, {0.01f, 0.01f}, {0.9f, 0.9f}, {0, 0.01f}, {-3, 0.01f}, {nan, 0.01f}, {2, 0.9f}};
  for (const auto& c : thresholds) {
    Texture m;
    m.SetShadowThreshold(c.set);
    EXPECT_EQ(m.shadowThreshold, c.threshold) << c.set;
    EXPECT_EQ(m.shadowSlope, 1.0f / c.threshold) << c.set;
    // Fully lit at and above the threshold, a straight ramp below it, never negative.
    for (float x : {-1.0f, 0.0f, 0.005f, 0.3f, 0.6f, 0.85f, 0.9f, 1.0f}) {
      // With a threshold of 0.5, x = 0.3 gives 1 - 0.2 / 0.5 = 0.6, and x = -1 gives -2, which is
      // held at 0. The tolerance is there because Eclairement multiplies by the stored slope where
      // this divides.
      const float ramp = 1 - (c.threshold - x) / c.threshold;
      EXPECT_NEAR(m.Eclairement(x), x >= c.threshold ? 1.0f : std::max(0.0f, ramp), 1e-6f) << c.set << " " << x;
    }
  }
}

}  // namespace
