/*
 * Tests the equality of layers and functions, the value each combination mode gives, and that
 * preparing, copying and releasing functions keep the user's values and parts intact. The fixture
 * sets up the noise once for the suite and reconnects the engine link after each test. Offset and
 * Value build and sample layers whose result is known in advance, while MixedFunction supplies
 * layers for the different branches of Preparer and ExpectSameLayers compares the outcome bit for
 * bit.
 */
#include "engine/materials/fonction3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/materials/noise_tables.h"

namespace {

int deletions = 0;
// Stands in for the engine link's function deleter. It still has to delete, because the function's
// owner leaves that to the deleter.
void CountingDelete(Fonction3D* f) {
  ++deletions;
  delete f;
}

class Functions : public testing::Test {
 protected:
  // The evaluating tests depend on this, so a failure here stops the suite.
  static void SetUpTestSuite() { ASSERT_TRUE(InitNoise()); }
  void TearDown() override {
    TEnvironment* env = nullptr;
    // Connects null entries again, so that CountingDelete does not stay in place for the next
    // test; the count restarts for the same reason.
    Connect(env, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    deletions = 0;
  }
};

// Noise 17 gives the amplitude itself at the test point, so the layer's value is amplitude +
// offset: Offset(0.3f, 0.2f) is worth 0.5.
FNCT Offset(float amplitude, float offset = 0) {
  FNCT l;
  l.noiseCode = 17;
  l.amplitude = amplitude;
  l.offset = offset;
  return l;
}

float Value(const Fonction3D& f) { return f.ExtraireFonction(0.5f, 1.5f, -2, VECTEUR{0, 0, 1}, nullptr, false); }

TEST_F(Functions, LayerEquality) {
  const FNCT base;
  EXPECT_TRUE(base == FNCT());
  struct Change {
    const char* what;
    void (*apply)(FNCT&);
    bool equal;
  };
  // Each entry alters a default layer, and equal tells whether the comparison should overlook the
  // change. An entry that also sets kind or noiseCode does so to bring its field into play.
  const Change changes[] = {
      {"picture offset of a procedural layer", [](FNCT& l) { l.pictureOffsetX = 4; }, true},
      {"origin x without a noise", [](FNCT& l) { l.origin.x = 2; }, true},
      {"scale x without a noise", [](FNCT& l) { l.scale.x = 2; }, true},
      {"origin z without a noise", [](FNCT& l) { l.origin.z = 2; }, false},
      {"origin x with a noise", [](FNCT& l) { l.noiseCode = 1, l.origin.x = 2; }, false},
      {"scale x within the tolerance", [](FNCT& l) { l.noiseCode = 1, l.scale.x += 0.000004f; }, true},
      {"rotation while switched off", [](FNCT& l) { l.rotation.m[0][1] = 0.5f; }, false},
      {"turbulence while switched off", [](FNCT& l) { l.turbulence.octaves = 4; }, false},
      {"picture offset of a picture layer",
       [](FNCT& l) { l.kind = 1, l.pictureOffsetX = 4; }, false},
      {"picture of a picture layer", [](FNCT& l) { l.kind = 1, l.picture.SetName("rock.bmp"); }, false},
      {"picture of a procedural layer", [](FNCT& l) { l.picture.SetName("rock.bmp"); }, true},
      {"octaves of a picture layer", [](FNCT& l) { l.kind = 1, l.octaves = 9; }, true},
      {"filter", [](FNCT& l) { l.filter.identity = 0; }, false},
      {"offset", [](FNCT& l) { l.offset = 0.1f; }, false},
      {"extra value", [](FNCT& l) { l.extraB = 2; }, false},
  };
  for (const Change& c : changes) {
    FNCT a, b;
    c.apply(b);
    // The kind and noise code are carried over to a, so that only the field under test can decide
    // the result.
    if (b.kind == 1) a.kind = 1;
    if (b.noiseCode) a.noiseCode = b.noiseCode;
    EXPECT_EQ(a == b, c.equal) << c.what;
    FNCT copy;
    // Assignment must carry the changed field too, including those that make b differ from a
    // default layer.
    copy = b;
    EXPECT_TRUE(copy == b) << c.what;
  }
}

TEST_F(Functions, OptionsDefaults) {
  const Options o;
  EXPECT_EQ(o.previewObject, 1);
  EXPECT_EQ(o.backgroundType, 3);
  // The counts are asserted rather than expected because the lines below index both lists.
  ASSERT_EQ(o.backgroundColours.Count(), 2);
  ASSERT_EQ(o.secondColourMap.Count(), 2);
  EXPECT_EQ(o.backgroundColours[0].position, 0);
  EXPECT_EQ(o.backgroundColours[0].colour.r, 149);
  EXPECT_EQ(o.backgroundColours[0].colour.g, 191);
  EXPECT_EQ(o.backgroundColours[0].colour.b, 255);
  EXPECT_EQ(o.backgroundColours[1].position, 10000);
  EXPECT_EQ(o.secondColourMap[0].colour, CLR{});
  EXPECT_EQ(o.secondColourMap[1].colour.g, 255);
}

TEST_F(Functions, CombinationModes) {
  const float inf = std::numeric_limits<float>::infinity();
  // Layer values 0.5 (0.3 + offset 0.2) and -0.25, combined by each mode.
  const struct {
    // Modes 3, 12 and -3 have no enumerator and must sum like 0 and 1: 0.5 - 0.25 = 0.25, mapped
    // to 0.625. Modes 4 and 6 pick 0.5, giving 0.75; modes 5 and 7 pick -0.25, giving 0.375.
    int mode;
    float withLayers, withoutLayers;
  } cases[] = {{0, 0.625f, 0.5f},      {1, 0.625f, 0.5f},   {2, 0.5625f, 0.5f},  {3, 0.625f, 0.5f},
               {4, 0.75f, 0},          {5, 0.375f, 1},      {6, 0.75f, 0.5f},    {7, 0.375f, 1},
               {8, 0.59828125f, 0.5f}, {9, 0.64375f, 0.5f}, {12, 0.625f, 0.5f}, {-3, 0.625f, 0.5f}};
  for (const auto& c : cases) {
    Fonction3D f;
    f.combination = c.mode;
    // Removes the default layer, so the next check sees the mode's start value alone.
    f.Flush();
    EXPECT_EQ(Value(f), c.withoutLayers) << c.mode;
    f.Add(Offset(0.3f, 0.2f));
    f.Add(Offset(-0.25f));
    // A tolerance is needed here, as 0.3 + 0.2 and the roughness weights round in float.
    EXPECT_NEAR(Value(f), c.withLayers, 1e-6) << c.mode;
    // Layers that all give 0 sit in the middle of the range.
    Fonction3D zero;
    zero.combination = c.mode;
    // Joins the default layer, so two layers without a noise are combined.
    zero.Add(FNCT());
    EXPECT_EQ(Value(zero), 0.5f) << c.mode;
  }
  Fonction3D f;
  // Sums beyond -1..1 are cut to the ends of the range, infinity included.
  f[0] = Offset(-1.5f);
  EXPECT_EQ(Value(f), 0);
  f[0] = Offset(1.5f);
  EXPECT_EQ(Value(f), 1);
  f[0] = Offset(inf);
  EXPECT_EQ(Value(f), 1);
  f[0] = FNCT();
  f[0].noiseCode = 25;  // NaN at a NaN point, through an identity filter
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The NaN reaches the accumulated sum and must come out as 0, not as NaN.
  EXPECT_EQ(f.ExtraireFonction(nan, 0, 0, VECTEUR{}, nullptr, false), 0);
  // The three entry points agree.
  f[0].noiseCode = 1;
  // This call also passes a default normal where Value passes 0, 0, 1, so the match relies on
  // noise 1 giving the same value for both.
  EXPECT_EQ(f.ExtraireFonction(VECTEUR{0.5, 1.5, -2}, VECTEUR{}, nullptr, false), Value(f));
  EXPECT_EQ(f.ExtraireFonction(0.5f, 1.5f, -2, 0, 0, 1, nullptr, false), Value(f));
}

// Every field that Preparer may touch, bit for bit.
void ExpectSameLayers(const Fonction3D& a, const Fonction3D& b, const char* what) {
  // Stops this helper on a mismatch, since the loop indexes both functions by the count of a.
  ASSERT_EQ(a.Count(), b.Count()) << what;
  // Comparing bytes is stricter than ==: it tells -0 from 0 and lets a NaN match one with the same
  // bits.
  EXPECT_EQ(std::memcmp(&a.amplitudeNorm, &b.amplitudeNorm, sizeof(float)), 0) << what;
  for (int i = 0; i < a.Count(); ++i) {
    const FNCT &x = a[i], &y = b[i];
    // Gathers the eight floats into plain arrays, so that one memcmp covers them and nothing else
    // of the layer.
    const float fx[] = {x.origin.x, x.origin.y, x.origin.z, x.scale.x, x.scale.y, x.scale.z, x.amplitude,
                        x.turbulence.frequency};
    const float fy[] = {y.origin.x, y.origin.y, y.origin.z, y.scale.x, y.scale.y, y.scale.z, y.amplitude,
                        y.turbulence.frequency};
    EXPECT_EQ(std::memcmp(fx, fy, sizeof fx), 0) << what << " layer " << i;
  }
}

// The layers are, by index: 0 plain noise with turbulence, 1 a blended fractal, 2 no noise, and 3
// to 5 picture layers of mapping modes 0, 2 and 3. The tests rely on this order.
Fonction3D MixedFunction(int combination, float norm) {
  Fonction3D f;
  f.combination = combination;
  f.amplitudeNorm = norm;
  f.Flush();
  FNCT a;
  a.noiseCode = 1;
  a.origin = {1, 2, 3};
  a.scale = {1, 2, 4};
  a.turbulenceOn = 1;
  FNCT b = a;
  // Negative, so that the weights only come out right when they use the magnitude.
  b.amplitude = -3;
  b.fractalOn = 1;
  b.fractalMode = 0;
  FNCT none;  // counts for the weights only when it has a noise
  none.amplitude = 5;
  FNCT flat;
  flat.kind = 1;
  flat.mappingMode = 0;
  flat.origin = {0.3f, 0.7f, 0.1f};
  flat.scale = {1e19f, 0.37f, 1};  // the editor's zero scale overflows once prepared
  FNCT cylinder = flat;
  cylinder.mappingMode = 2;
  cylinder.scale = {0.3f, 3.3f, 1};
  FNCT sphere = flat;
  // Mode 3 is in neither mapping branch of Preparer, so this layer's scale must stay as it is.
  sphere.mappingMode = 3;
  for (const FNCT& l : {a, b, none, flat, cylinder, sphere}) f.Add(l);
  return f;
}

TEST_F(Functions, PreparerComputesTheRenderValues) {
  Fonction3D f = MixedFunction(0, 1);
  // Makes the prepared size 6, 3, 0; the zero in z leads to the branch for a flat axis.
  f.Preparer(VECFLOAT{2, 1, 0}, 3);
  EXPECT_EQ(f.preparedSize, (VECFLOAT{6, 3, 0}));
  const FNCT& a = f[0];
  EXPECT_EQ(a.origin, (VECFLOAT{3, 6, 9}));
  // x is 1 * 1.5 * 6 and y is 2 * 1.5 * 3, both 9; the flat z multiplies 4 by 1e19.
  EXPECT_EQ(a.scale, (VECFLOAT{9, 9, 4e19f}));
  EXPECT_FLOAT_EQ(a.turbulence.frequency, 0.5f / 3);
  // Blend: |1| + |-3| = 4 shares the norm 1; the fractal layer also divides
  // by its weight sum 1 + 0.5 + 0.25.
  EXPECT_FLOAT_EQ(f.amplitudeNorm, 0.25f);
  EXPECT_FLOAT_EQ(a.amplitude, 0.25f);
  EXPECT_FLOAT_EQ(f[1].amplitude, -3 / 1.75f * 0.25f);
  // Scaled by the shared weight, 5 * 0.25, although it was not counted in the sum of 4.
  EXPECT_FLOAT_EQ(f[2].amplitude, 1.25f);
  EXPECT_FLOAT_EQ(f[3].scale.x, 1e19f * 10 * 9);
  EXPECT_FLOAT_EQ(f[3].scale.y, 0.37f * 10 * 4.5f);
  EXPECT_FLOAT_EQ(f[3].origin.y, 2.1f - 0.37f * 10 * 4.5f / 2);
  // Origin z is first 0.1 * 3, then moves back by half the y scale: 148.5 / 2 = 74.25.
  EXPECT_FLOAT_EQ(f[4].origin.z, 0.3f - 3.3f * 10 * 4.5f / 2);
  EXPECT_EQ(f[5].scale, (VECFLOAT{1e19f, 0.37f, 1}));

  // A fractal Blend layer is divided by the weight sum of the octaves the
  // evaluator really adds: the count clamped to 0..32.
  const struct {
    int octaves;
    float factor;
  } counts[] = {{-3, 0.5f}, {0, 0.5f}, {2, -0.5f}, {5, 1}, {40, 0.9f}};
  for (const auto& c : counts) {
    Fonction3D g;
    // With one layer of amplitude 1 and norm 1 the blend weight is 1, so the prepared amplitude is
    // just 1 divided by the weight sum.
    g[0].noiseCode = 1;
    g[0].fractalOn = 1;
    g[0].fractalMode = 0;
    g[0].octaves = c.octaves;
    g[0].amplitudeFactor = c.factor;
    g.Preparer(VECFLOAT{1, 1, 1}, 1);
    double sum = 0, w = 1;
    // Adds the weights term by term to check the closed form: -0.5 with 2 octaves gives 1.75 and 1
    // with 5 octaves gives 6. Counts -3 and 40 act as 0 and 32.
    for (int k = 0; k <= std::clamp(c.octaves, 0, 32); ++k, w *= std::fabs(c.factor)) sum += w;
    EXPECT_NEAR(g[0].amplitude, 1 / sum, 1e-6) << c.octaves;
  }

  // Factor 0 leaves the origin and the turbulence alone; the sizes are 0.
  Fonction3D still = MixedFunction(1, 1);
  still.Preparer(VECFLOAT{2, 1, 0}, 0);
  EXPECT_EQ(still[0].origin, (VECFLOAT{1, 2, 3}));
  EXPECT_EQ(still[0].turbulence.frequency, 0.5f);
  // Every axis has size 0 here, so scales 1, 2 and 4 are each multiplied by 1e19.
  EXPECT_EQ(still[0].scale, (VECFLOAT{1e19f, 2e19f, 4e19f}));

  // Blend and Add differ by that normalisation.
  Fonction3D blend, add;
  blend[0] = add[0] = Offset(0.4f);
  blend.Add(Offset(0.4f));
  add.Add(Offset(0.4f));
  add.combination = 1;
  // Before preparing, both modes sum 0.4 + 0.4 = 0.8 and give 0.9.
  EXPECT_FLOAT_EQ(Value(blend), Value(add));
  blend.Preparer(VECFLOAT{1, 1, 1}, 1);
  add.Preparer(VECFLOAT{1, 1, 1}, 1);
  // Blend scales each amplitude by 1 / 0.8 to 0.5, so the sum reaches 1; Add multiplies by the
  // norm 1 and stays at 0.9.
  EXPECT_FLOAT_EQ(Value(blend), 1);
  EXPECT_FLOAT_EQ(Value(add), 0.9f);
}

TEST_F(Functions, DePreparerRestoresExactly) {
  // The cases cover a norm of 0, flat and uneven sizes, factor 0, factors below the turbulence
  // limit of 1e-8, and a size of 1e30 times 1e10, which overflows to infinity and could not be
  // divided back.
  const struct {
    int combination;
    float norm;
    VECFLOAT size;
    float factor;
  } cases[] = {{0, 1, {1, 1, 1}, 3},      {1, 2.5f, {7, 0.3f, 11}, 3}, {0, 0, {1, 1, 1}, 3},
               {0, 1, {0, 0, 0}, 3},      {2, 1, {5, 5, 5}, 0},        {0, 0.7f, {3, 2, 1}, -1e-9f},
               {9, 1, {1, 2, 3}, 1e-20f}, {0, 1, {1e30f, 1, 1}, 1e10f}};
  for (const auto& c : cases) {
    const Fonction3D user = MixedFunction(c.combination, c.norm);
    Fonction3D f = user;
    f.Preparer(c.size, c.factor);
    f.Preparer(c.size, c.factor);  // a second prepare does nothing
    // The material code switches a bump layer's noise during a render.
    f[0].noiseCode = 0;
    f[1].fractalMode = 3;
    Fonction3D copy = f;  // a copy of a prepared function holds the user's values
    f.DePreparer(c.size, c.factor);
    // Preparer does not save the noise code or the fractal mode, so the test resets both itself
    // before comparing.
    f[0].noiseCode = 1;
    f[1].fractalMode = 0;
    ExpectSameLayers(f, user, "restored");
    EXPECT_TRUE(f == user);
    EXPECT_FALSE(copy.IsPrepared());
    // The copy was taken while these two fields were changed, and it carries the changed values.
    copy[0].noiseCode = 1;
    copy[1].fractalMode = 0;
    ExpectSameLayers(copy, user, "copy");
    f.DePreparer(c.size, c.factor);  // an undo without prepare does nothing
    ExpectSameLayers(f, user, "undone twice");
    // Many renders in a row do not drift.
    for (int i = 0; i < 50; ++i) {
      f.Preparer(c.size, c.factor);
      f.DePreparer(c.size, c.factor);
    }
    ExpectSameLayers(f, user, "after renders");
  }
  Fonction3D idle;
  const Fonction3D before = idle;
  // If this wrote back the empty saved state, amplitudeNorm would become 0.
  idle.DePreparer(VECFLOAT{1, 1, 1}, 3);
  ExpectSameLayers(idle, before, "never prepared");
}

TEST_F(Functions, CombinedFunctionsPrepareTheirParts) {
  Fonction3D f = MixedFunction(0, 1);
  f.kind = 1;
  f.subFunction1 = new Fonction3D(MixedFunction(1, 2));
  f.subFunction2 = new Fonction3D(MixedFunction(0, 1));
  // Only one filter is set, which is enough to count as a missing part.
  f.subFilter1 = new FiltreNumerique;
  const Fonction3D user = f;
  // A part is missing: nothing but the size changes, and the undo restores that.
  f.Preparer(VECFLOAT{1, 2, 3}, 3);
  // The early return must come before either sub-function is touched; otherwise they would stay
  // prepared with no flag to undo them.
  EXPECT_FALSE(f.subFunction1->IsPrepared());
  ExpectSameLayers(f, user, "missing part");
  f.DePreparer(VECFLOAT{1, 2, 3}, 3);
  EXPECT_TRUE(f == user);

  f.subFilter2 = new FiltreNumerique;
  // Taken while nothing is prepared, as the reference for the copy and the undo below.
  const Fonction3D whole = f;
  f.Preparer(VECFLOAT{1, 2, 3}, 3);
  EXPECT_TRUE(f.subFunction1->IsPrepared());
  // The outer function multiplies by 3 to get 3, 6, 9, and the sub-function multiplies that by 3
  // again.
  EXPECT_EQ(f.subFunction2->preparedSize, (VECFLOAT{9, 18, 27}));  // P handed on with the same factor
  EXPECT_FALSE(*f.subFunction1 == *whole.subFunction1);
  const Fonction3D copy = f;  // the parts of the copy hold the user's values too
  ExpectSameLayers(copy, whole, "copy");
  ExpectSameLayers(*copy.subFunction1, *whole.subFunction1, "copy of the first part");
  EXPECT_FALSE(copy.subFunction1->IsPrepared());
  f.DePreparer(VECFLOAT{1, 2, 3}, 3);
  ExpectSameLayers(*f.subFunction1, *whole.subFunction1, "first part");
  ExpectSameLayers(*f.subFunction2, *whole.subFunction2, "second part");
  EXPECT_TRUE(f == whole);
}

TEST_F(Functions, AssignmentCopiesBeforeReleasing) {
  TEnvironment* env = nullptr;
  // The last argument installs the counting deleter. Sub-functions in this test must therefore
  // come from new.
  Connect(env, nullptr, nullptr, nullptr, nullptr, nullptr, &CountingDelete);
  Fonction3D f = MixedFunction(4, 1);
  f.kind = 1;
  f.subFunction1 = new Fonction3D(MixedFunction(5, 2));
  f.subFunction1->Add(Offset(0.25f));
  f.subFunction2 = new Fonction3D;
  f.subFilter1 = new FiltreNumerique;
  const Fonction3D before = f;
  const int layers = f.Count();
  // Counting starts after the set-up, so that only the assignments below show.
  deletions = 0;

  Fonction3D& alias = f;
  // The assignment must return before it copies or releases anything, hence no deletions.
  f = alias;  // self-assignment keeps every layer and part
  EXPECT_EQ(f.Count(), layers);
  EXPECT_TRUE(f == before);
  EXPECT_EQ(deletions, 0);

  // Copied beforehand, because the original no longer exists once the next line has run.
  const Fonction3D part = *f.subFunction1;
  f = *f.subFunction1;  // the source is released by this very assignment
  EXPECT_TRUE(f == part);
  EXPECT_EQ(f.Count(), part.Count());
  // The source had no parts of its own, so f ends with none, not with its old ones.
  EXPECT_EQ(f.subFunction1, nullptr);
  EXPECT_EQ(f.subFilter1, nullptr);
  EXPECT_EQ(deletions, 2);  // both old sub-functions, through the deleter
  EXPECT_FLOAT_EQ(Value(f), Value(part));

  {
    // Leaving this block destroys the owner, whose two sub-functions bring the running count from
    // 2 to 4.
    Fonction3D owner;
    owner.subFunction1 = new Fonction3D;
    owner.subFunction2 = new Fonction3D;
  }
  EXPECT_EQ(deletions, 4);  // the destructor too

  f.Add(FNCT());
  EXPECT_FALSE(f == part);
  // Must remove the added layer and bring every compared setting back to its default.
  f.RAZ();
  EXPECT_EQ(f.Count(), 1);
  EXPECT_TRUE(f == Fonction3D());
}


// EvaluatesAs lets the shading share one evaluation between two functions:
// a copy matches and gives the same value to the bit; every field a
// procedural layer may read, changed alone (0 to -0 included), breaks it, and
// so does a picture layer.
TEST_F(Functions, EvaluatesAsOnlyWhenEveryFieldMatchesToTheBit) {
  // Two different noise layers under kMax, so that the changes below can be made to either layer
  // and to the mode.
  Fonction3D base;
  base[0].noiseCode = 1;
  base[0].fractalOn = 1;
  base[0].scale = {0.7f, 0.8f, 0.9f};
  FNCT second;
  second.noiseCode = 10;
  second.turbulenceOn = 1;
  base.Add(second);
  base.combination = kMax;
  const Fonction3D copy(base);
  // Asserted in both directions, as every later check presumes that an unchanged copy matches.
  ASSERT_TRUE(copy.EvaluatesAs(base));
  ASSERT_TRUE(base.EvaluatesAs(copy));
  for (const float p : {-3.7f, 0.0f, 0.25f, 11.5f})
    EXPECT_EQ(copy.ExtraireFonction(p, 2 * p, -p, VECTEUR{0, 0, 1}, nullptr, false),
              base.ExtraireFonction(p, 2 * p, -p, VECTEUR{0, 0, 1}, nullptr, false));

  struct Change {
    const char* what;
    void (*apply)(Fonction3D&);
  };
  // Every entry is applied alone to a fresh copy, so a field that SameProceduralLayer fails to
  // compare shows up under its own name. The scale entry moves by a single float step, which a
  // tolerance would let through.
  const Change changes[] = {
      {"combination", [](Fonction3D& f) { f.combination = kAdd; }},
      {"one more layer", [](Fonction3D& f) { f.Add(FNCT()); }},
      {"noise code", [](Fonction3D& f) { f[1].noiseCode = 9; }},
      {"origin 0 to -0", [](Fonction3D& f) { f[0].origin.y = -0.0f; }},
      {"scale", [](Fonction3D& f) { f[0].scale.z = std::nextafter(0.9f, 1.0f); }},
      {"amplitude", [](Fonction3D& f) { f[0].amplitude = 0.5f; }},
      {"offset 0 to -0", [](Fonction3D& f) { f[1].offset = -0.0f; }},
      {"fractal switch", [](Fonction3D& f) { f[1].fractalOn = 1; }},
      {"octaves", [](Fonction3D& f) { f[0].octaves = 3; }},
      {"fractal mode", [](Fonction3D& f) { f[0].fractalMode = 2; }},
      {"frequency factor", [](Fonction3D& f) { f[0].frequencyFactor = 2.5f; }},
      {"amplitude factor", [](Fonction3D& f) { f[0].amplitudeFactor = 0.4f; }},
      {"rotation switch", [](Fonction3D& f) { f[0].rotationOn = 1; }},
      {"rotation element", [](Fonction3D& f) { f[0].rotation.m[2][1] = 0.25f; }},
      {"turbulence switch", [](Fonction3D& f) { f[0].turbulenceOn = 1; }},
      {"turbulence amplitude", [](Fonction3D& f) { f[1].turbulence.amplitude = 0.3f; }},
      {"turbulence frequency", [](Fonction3D& f) { f[1].turbulence.frequency = 0.6f; }},
      {"turbulence gain", [](Fonction3D& f) { f[1].turbulence.gain = 0.6f; }},
      {"turbulence octaves", [](Fonction3D& f) { f[1].turbulence.octaves = 3; }},
      {"turbulence noise", [](Fonction3D& f) { f[1].turbulence.noise = 14; }},
      {"turbulence combination", [](Fonction3D& f) { f[1].turbulence.combination = 2; }},
      {"filter identity", [](Fonction3D& f) { f[0].filter.identity = 0; }},
      {"filter smoothing", [](Fonction3D& f) { f[0].filter.smooth = 1; }},
      {"filter key", [](Fonction3D& f) { f[0].filter[0].point.y = 9000; }},
      {"filter cubic", [](Fonction3D& f) { f[0].filter[0].smooth.c = 0.5f; }},
      {"filter keys", [](Fonction3D& f) { f[0].filter.Add(f[0].filter[0]); }},
      {"mapping mode", [](Fonction3D& f) { f[0].mappingMode = 2; }},
      {"picture layer", [](Fonction3D& f) { f[1].kind = 1; }},
  };
  for (const Change& c : changes) {
    Fonction3D changed(base);
    c.apply(changed);
    EXPECT_FALSE(changed.EvaluatesAs(base)) << c.what;
    // The answer must not depend on which of the two functions is asked.
    EXPECT_FALSE(base.EvaluatesAs(changed)) << c.what;
  }
  Fonction3D pictures(base);
  pictures[1].kind = 1;
  // Compared with its own copy, so only the layer's kind can be the reason for the refusal.
  EXPECT_FALSE(pictures.EvaluatesAs(Fonction3D(pictures))) << "a picture layer never matches, even itself";
}

}  // namespace
