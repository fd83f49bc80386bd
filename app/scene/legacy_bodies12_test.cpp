// The version 1.2 readers against bodies built by an independent script,
// each beside the current-form body its conversion must give.
#include <gtest/gtest.h>

#include <cmath>

#include "app/scene/legacy_turbulence.h"
#include "app/scene/saved_options.h"
#include "app/scene/testdata/legacy_bodies12_fixture.h"
#include "engine/materials/function_options.h"

namespace {

using namespace element_test;
using namespace legacy_test;

// The prefixes a truncation test reads: all of a small body, a stride
// through a large one (and the last few bytes), so the suite stays fast.
std::vector<std::size_t> PrefixLengths(std::size_t size) {
  // Holds lengths below the full size. The complete body is left out because reading it would
  // succeed.
  std::vector<std::size_t> lengths;
  // A body of 3000 bytes is cut at every length. One of 6000 gets a stride of 10 and so 600 cuts.
  const std::size_t stride = size <= 3000 ? 1 : size / 600;
  for (std::size_t n = 0; n < size; n += stride) lengths.push_back(n);
  // Adds the last eight lengths, where a reader that skips its final check would be caught. The
  // comparison keeps size - 8 from wrapping round for a small body. Lengths already listed are
  // tried twice, which does no harm.
  for (std::size_t n = size > 8 ? size - 8 : 0; n < size; ++n) lengths.push_back(n);
  return lengths;
}

// Reads each good 1.2 body, writes it in the current form and compares it with the script's own
// result, so the conversion is checked against a second implementation and not against itself.
TEST(LegacyBodies, EachConvertsToTheCurrentBodyWorkedOutByTheScript) {
  ProgramFolderFixture home;
  TempFolder work;
  for (const LegacyCase& c : LegacyBodies(work)) {
    if (!c.good) continue;
    SCOPED_TRACE(c.name);
    const KindCodec& codec = Codecs().at(c.kind);
    auto value = codec.make();
    // Starts at -1, which no body length equals, so a reader that leaves it unset fails the check
    // below. The count must match the whole body: a field skipped or read twice would shift it.
    std::int32_t consumed = -1;
    ASSERT_TRUE(Read12(c.kind, value.get(), c.legacy, &consumed));
    EXPECT_EQ(consumed, static_cast<std::int32_t>(c.legacy.size()));
    bool ok = false;
    const Bytes written = codec.Write(value.get(), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(written, c.current);
    // What the current writer made reads back to the same value.
    auto again = codec.make();
    ASSERT_TRUE(codec.Read(again.get(), written));
    EXPECT_EQ(codec.Write(again.get()), written);
  }
}

TEST(LegacyBodies, BadBodiesFailAndChangeNothing) {
  ProgramFolderFixture home;
  TempFolder work;
  const std::vector<LegacyCase> cases = LegacyBodies(work);
  // Keeps the first good case of each kind. A bad case whose kind has no good one makes at() throw
  // below.
  std::map<std::string, Bytes> sample;  // a good current body of each kind
  for (const LegacyCase& c : cases)
    if (c.good && !sample.count(c.kind)) sample[c.kind] = c.current;
  int bad = 0;
  for (const LegacyCase& c : cases) {
    if (c.good) continue;
    ++bad;
    SCOPED_TRACE(c.name);
    const KindCodec& codec = Codecs().at(c.kind);
    auto value = codec.make();
    // The target is filled from a good body first, so a failed read that reset it to defaults
    // would be noticed as well as one that stored half of the new values.
    ASSERT_TRUE(codec.Read(value.get(), sample.at(c.kind)));
    EXPECT_FALSE(Read12(c.kind, value.get(), c.legacy));
    EXPECT_EQ(codec.Write(value.get()), sample.at(c.kind));
  }
  // Without this the test would pass with no bad cases at all.
  EXPECT_GE(bad, 3);
}

TEST(LegacyBodies, TruncatedBodiesFailAndChangeNothing) {
  ProgramFolderFixture home;
  TempFolder work;
  for (const LegacyCase& c : LegacyBodies(work)) {
    if (!c.good) continue;
    SCOPED_TRACE(c.name);
    const KindCodec& codec = Codecs().at(c.kind);
    // The target holds something other than a new value's defaults.
    auto value = codec.make();
    ASSERT_TRUE(codec.Read(value.get(), c.current));
    // Taken once before the cuts. The same value is used for all of them, so it must still write
    // these bytes after each one.
    const Bytes before = codec.Write(value.get());
    for (std::size_t n : PrefixLengths(c.legacy.size())) {
      const Bytes prefix(c.legacy.begin(), c.legacy.begin() + static_cast<std::ptrdiff_t>(n));
      const bool read = Read12(c.kind, value.get(), prefix);
      // For turbulence the result of a cut read is left open. The value is still checked below, as
      // for the other kinds.
      if (c.kind != "turbulence") {
        EXPECT_FALSE(read) << n << " bytes";
      }
      // ASSERT, because the value is shared by the prefixes: once it has changed, the later
      // comparisons would mean nothing.
      ASSERT_EQ(codec.Write(value.get()), before) << n << " bytes";
    }
  }
}

// A stored count that is negative, or whose smallest elements could not fit
// in what is left, fails before anything is allocated.
TEST(LegacyBodies, CountsBeyondTheBodyFail) {
  ProgramFolderFixture home;
  TempFolder work;
  const std::vector<LegacyCase> cases = LegacyBodies(work);
  struct Case {
    const char* name;
    // Together with the case name this ties the test to the script's body layout. If a field is
    // added before the count, the offset must move with it.
    std::size_t countAt;  // the int16 count's offset in the body
  } fields[] = {{"filter_one", 4}, {"colour_map_keys", 0}, {"function_no_layers", 39}, {"options", 4}};
  for (const Case& f : fields) {
    // Two negative counts and two that are too large. A filter point takes at least 46 bytes, so
    // 400 of them would need 18400, far more than a body with one point holds.
    for (std::int16_t count : {std::int16_t(-1), std::int16_t(-32768), std::int16_t(32767), std::int16_t(400)}) {
      SCOPED_TRACE(testing::Message() << f.name << " count " << count);
      const LegacyCase* c = nullptr;
      for (const LegacyCase& each : cases)
        if (each.name == f.name) c = &each;
      ASSERT_NE(c, nullptr);
      Bytes patched = c->legacy;
      // The low byte comes first: 400 is hexadecimal 0190 and is stored as 90 01, while -1 becomes
      // ff ff.
      patched[f.countAt] = static_cast<std::uint8_t>(count & 0xff);
      patched[f.countAt + 1] = static_cast<std::uint8_t>((count >> 8) & 0xff);
      const KindCodec& codec = Codecs().at(c->kind);
      auto value = codec.make();
      ASSERT_TRUE(codec.Read(value.get(), c->current));
      EXPECT_FALSE(Read12(c->kind, value.get(), patched));
      EXPECT_EQ(codec.Write(value.get()), c->current);
    }
  }
}

Bytes CaseBytes(const std::vector<LegacyCase>& cases, const std::string& name) {
  for (const LegacyCase& c : cases)
    if (c.name == name) return c.legacy;
  // Records the failure and returns no bytes, since a function with a result cannot use ASSERT.
  // The caller's read then fails as well.
  ADD_FAILURE() << "no case " << name;
  return {};
}

TEST(LegacyBodies, FilterKeepsItsThirdFlagByte) {
  TempFolder work;
  const Bytes three = CaseBytes(LegacyBodies(work), "filter_three");
  for (std::uint8_t flag3 : {0, 9, 255}) {
    FiltreNumerique filter;
    // The flag is set before the read and must come out the same, so the reader may not overwrite
    // it with a default. Three values show that the match is not luck.
    filter.flag3 = flag3;
    ASSERT_TRUE(ReadFrom(ReadFilter12, filter, three));
    EXPECT_EQ(filter.flag3, flag3);
    EXPECT_EQ(filter.Count(), 3);
    EXPECT_EQ(filter.smooth, 1);  // stored as -2
  }
}

TEST(LegacyBodies, NamedConversionsOfTheOlderForm) {
  ProgramFolderFixture home;
  TempFolder work;
  const std::vector<LegacyCase> cases = LegacyBodies(work);
  {
    TransparencyParams t;
    ASSERT_TRUE(ReadFrom(ReadTransparency12, t, CaseBytes(cases, "transparency_index")));
    EXPECT_EQ(t.refractionIndex, 1.0f);  // stored as 12
  }
  {
    Texture m;
    ASSERT_TRUE(ReadFrom(ReadMaterial12, m, CaseBytes(cases, "material_simple")));
    EXPECT_EQ(m.turbulenceOn, 0);  // the file's flag is set
    EXPECT_EQ(m.shadowThreshold, 0.9f);
    EXPECT_STREQ(m.name, "Granite veined");
  }
  {
    Texture m;
    ASSERT_TRUE(ReadFrom(ReadMaterial12, m, CaseBytes(cases, "material_unnamed")));
    // Compared with a new material's name, so the test holds whatever that default is.
    EXPECT_STREQ(m.name, Texture().name);
  }
  {
    Texture m;
    ASSERT_TRUE(ReadFrom(ReadMaterial12, m, CaseBytes(cases, "material_variable")));
    // The field keeps 23 characters, here "A name longer than the " with its last space, and the
    // rest is cut off.
    EXPECT_EQ(std::string(m.name), std::string("A name longer than the field").substr(0, 23));
    EXPECT_EQ(m.transparency.globalTransparency, 1.0f);
    EXPECT_EQ(m.reflection.reflectivity, 1.0f);
    // 70000 is beyond the int16 limit of 32767, so it survives only if the reader takes four bytes
    // here.
    EXPECT_EQ(m.reflection.variableMode, 70000);  // an int32 among int16s
  }
}

TEST(LegacyBodies, OverrideSavedOptionsKeepsNewPreviewOptions) {
  ProgramFolderFixture home;
  TempFolder work;
  const std::vector<LegacyCase> cases = LegacyBodies(work);
  // The setting is shared by the whole program, so its old value is kept and put back at the end
  // for the tests that follow.
  const std::uint8_t old = OverrideSavedOptions();
  Options functionDefaults = Fonction3D().previewOptions;
  Options materialDefaults = Texture().previewOptions;
  // Options are compared through the bytes they are written as. These come from new objects,
  // before anything is read from a file.
  const Bytes newFunctionOptions = Written(WriteColorMapPair, functionDefaults);
  const Bytes newMaterialOptions = Written(WriteColorMapPair, materialDefaults);
  for (std::uint8_t on : {0, 1}) {
    SetOverrideSavedOptions(on);
    auto function = std::make_unique<Fonction3D>();
    ASSERT_TRUE(ReadFrom(ReadFunction12, *function, CaseBytes(cases, "function_layers")));
    auto material = std::make_unique<Texture>();
    ASSERT_TRUE(ReadFrom(ReadMaterial12, *material, CaseBytes(cases, "material_simple")));
    // Works in both directions: with the setting on, the options must equal the new ones, and with
    // it off they must differ. The stored options therefore have to be unlike the defaults.
    EXPECT_EQ(Written(WriteColorMapPair, function->previewOptions) == newFunctionOptions, on == 1);
    EXPECT_EQ(Written(WriteColorMapPair, material->previewOptions) == newMaterialOptions, on == 1);
    EXPECT_EQ(function->previewOptions.previewObject == -2, on == 0);
  }
  SetOverrideSavedOptions(old);
}

// A layer with turbulence on and the given scale and turbulence.
FNCT TurbulentLayer(VECFLOAT scale, float frequency, float gain, bool on = true) {
  // Fields not set here keep the values of a new layer.
  FNCT layer;
  layer.scale = scale;
  layer.turbulenceOn = on;
  layer.turbulence.frequency = frequency;
  layer.turbulence.gain = gain;
  return layer;
}

TEST(LegacyTurbulence, ConversionCases) {
  struct Layer {
    VECFLOAT scale;
    float frequency, gain;
    bool on;
    // Worked out by hand from the rule: m = sqrt(mean of the squares of the
    // usable scaled sizes), frequency 1 / (f m), gain 1 / g.
    float frequency2, gain2;
    bool on2;
  };
  // Trace of the first case: size 2 x 1 on three axes gives m = 2, frequency 1 / (0.5 x 2) = 1 and
  // gain 1 / 4. With both scales, the sizes are 3, 4 and 0; the zero is left out, so m is the root
  // of (9 + 16) / 2 = 12.5. Converted layers end with turbulence off, and a stop leaves the
  // remaining ones unchanged and on.
  struct Case {
    const char* what;
    VECFLOAT s;
    std::vector<Layer> layers;
  } cases[] = {
      {"scale 2 used with 1", {1, 1, 1}, {{{2, 2, 2}, 0.5f, 4, true, 1.0f, 0.25f, false}}},
      {"a zero scale stops every layer",
       {1, 1, 1},
       {{{0, 0, 0}, 0.5f, 4, true, 0.5f, 4, true}, {{2, 2, 2}, 0.5f, 4, true, 0.5f, 4, true}}},
      {"an off layer is skipped",
       {2, 2, 2},
       {{{0, 0, 0}, 0.5f, 4, false, 0.5f, 4, false}, {{1, 1, 1}, 0.25f, 2, true, 2.0f, 0.5f, false}}},
      {"zeros and huge sizes are left out of the mean",
       {1, 1, 1},
       {{{3, 0, 1e9f}, 1, 8, true, 1.0f / 3, 0.125f, false}}},
      {"a zero frequency and gain stay zero", {1, 1, 1}, {{{4, 4, 4}, 0, 0, true, 0, 0, false}}},
      {"sizes from both scales", {3, 4, 0}, {{{1, 1, 5}, 0.2f, 0.5f, true, 1.0f / (0.2f * std::sqrt(12.5f)), 2, false}}},
      {"a later stop keeps the earlier conversion",
       {1, 1, 1},
       {{{2, 2, 2}, 0.5f, 4, true, 1.0f, 0.25f, false}, {{0, 0, 0}, 0.5f, 4, true, 0.5f, 4, true},
        {{2, 2, 2}, 0.5f, 4, true, 0.5f, 4, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto function = std::make_unique<Fonction3D>();
    // Empties the new function first, so that its layers are exactly those of the case and the
    // indexes agree.
    function->Flush();
    for (const Layer& l : c.layers) function->Add(TurbulentLayer(l.scale, l.frequency, l.gain, l.on));
    ConvertLegacyTurbulence(*function, c.s.x, c.s.y, c.s.z);
    ASSERT_EQ(function->Count(), static_cast<int>(c.layers.size()));
    for (int i = 0; i < function->Count(); ++i) {
      const FNCT& got = (*function)[i];
      const Layer& want = c.layers[static_cast<std::size_t>(i)];
      // The tolerance is relative to the expected value, so for an expected 0 it is 0 and the
      // result must be exact. The gains below are compared exactly because 4, 8, 2 and 0.5 have
      // exact reciprocals in binary.
      EXPECT_NEAR(got.turbulence.frequency, want.frequency2, 1e-6f * std::fabs(want.frequency2)) << i;
      EXPECT_EQ(got.turbulence.gain, want.gain2) << i;
      EXPECT_EQ(got.turbulenceOn != 0, want.on2) << i;
    }
  }
}

}  // namespace
