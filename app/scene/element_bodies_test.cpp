// The element codecs against bodies built and parsed by an independent
// script written from the stored form's tables.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>

#include "app/scene/testdata/element_bodies_fixture.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_paths.h"

namespace {

using namespace element_test;

// Reads each golden body into a fresh value and writes that value out again. Comparing bytes
// instead of fields means that a field lost in reading shows up, unless its value is the default
// the fresh object already had.
TEST(ElementBodies, GoldenBodiesReadAndWriteBackTheSameBytes) {
  ProgramFolderFixture home;
  TempFolder work;
  for (const GoldenCase& c : GoldenBodies(work)) {
    SCOPED_TRACE(c.name);
    const KindCodec& codec = Codecs().at(c.kind);
    auto value = codec.make();
    // No body has this length, so a reader that leaves consumed unset fails the comparison below;
    // the equality also rules out bytes left unread at the end.
    std::int32_t consumed = -1;
    ASSERT_TRUE(codec.Read(value.get(), c.bytes, &consumed));
    EXPECT_EQ(consumed, static_cast<std::int32_t>(c.bytes.size()));
    bool ok = false;
    EXPECT_EQ(codec.Write(value.get(), &ok), c.bytes);
    EXPECT_TRUE(ok);
  }
}

// Ties the defaults of a freshly made value to the stored form: an object straight from make, with
// no body read into it, has to give the bytes of the golden case named after its kind plus _new.
// Changing a stored default therefore breaks this test.
TEST(ElementBodies, NewValuesWriteTheGoldenNewBodies) {
  ProgramFolderFixture home;
  TempFolder work;
  for (const GoldenCase& c : GoldenBodies(work)) {
    // A lone turbulence record has no defaults of its own: the layer and
    // the material that hold one give it theirs.
    if (c.name != c.kind + "_new" || c.kind == "turbulence") continue;
    SCOPED_TRACE(c.name);
    const KindCodec& codec = Codecs().at(c.kind);
    auto value = codec.make();
    EXPECT_EQ(codec.Write(value.get()), c.bytes);
  }
}

// Every prefix of a golden body, and the body with any closing byte changed
// to anything but ',' or '.', fails; the target keeps what it held.
TEST(ElementBodies, DamagedBodiesFailAndLeaveTheTargetAsItWas) {
  ProgramFolderFixture home;
  TempFolder work;
  const std::uint8_t replacements[] = {0x00, 0x01, '+', '-', '/', 'A', 0x7f, 0xff};
  for (const GoldenCase& c : GoldenBodies(work)) {
    SCOPED_TRACE(c.name);
    const KindCodec& codec = Codecs().at(c.kind);
    auto target = codec.make();
    // The target's state is compared through its written bytes, taken once before any damage. One
    // target serves all the failing reads of a case, so a decoder that filled it before noticing
    // the damage is caught at that read.
    const Bytes before = codec.Write(target.get());
    auto expectUntouched = [&](const char* what, std::size_t at) {
      EXPECT_EQ(codec.Write(target.get()), before) << what << " at " << at;
    };
    for (std::size_t length = 0; length < c.bytes.size(); ++length) {
      const Bytes prefix(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(length));
      ASSERT_FALSE(codec.Read(target.get(), prefix)) << "prefix of " << length;
      expectUntouched("prefix", length);
    }
    // The script finds the closing bytes, so the codecs under test have no say in where they are.
    // An empty list would let the loop below pass without testing anything.
    const std::vector<std::size_t> closings = ClosingsByScript(work, c.kind, c.bytes);
    EXPECT_FALSE(closings.empty());
    for (std::size_t at : closings) {
      for (std::uint8_t b : replacements) {
        Bytes damaged = c.bytes;
        damaged[at] = b;
        ASSERT_FALSE(codec.Read(target.get(), damaged)) << "byte " << int(b) << " at " << at;
        expectUntouched("closing", at);
      }
    }
  }
}

// The fuzz targets' seeds (our writers' bodies) read, and so do their
// findings once mended or refused: what reads writes a body that reads.
TEST(ElementBodies, FuzzSeedsAndFindingsKeepTheRoundTrip) {
  ProgramFolderFixture home;
  int seeds = 0;
  for (const auto& [kind, codec] : Codecs()) {
    for (const char* set : {"corpus", "regressions"}) {
      const std::filesystem::path folder = std::filesystem::path(SourcePath("fuzz")) / set / (kind + "_body");
      // A kind need not have both folders; the seed count at the end catches a wrong source path,
      // with which every folder would be skipped.
      if (!std::filesystem::is_directory(folder)) continue;
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        const Bytes bytes = ReadFileBytes(entry.path().string());
        RecordingUi ui;  // a missing picture's question answers Cancel
        auto value = codec.make();
        const bool read = codec.Read(value.get(), bytes);
        // Corpus bodies must read. A regression body may be refused, and is followed further only
        // when it reads.
        if (std::string(set) == "corpus") {
          EXPECT_TRUE(read);
          ++seeds;
        }
        if (!read) continue;
        bool ok = false;
        const Bytes again = codec.Write(value.get(), &ok);
        EXPECT_TRUE(ok);
        auto back = codec.make();
        EXPECT_TRUE(codec.Read(back.get(), again));
      }
    }
  }
  EXPECT_GE(seeds, 10);
}

double Number(const std::string& text) {
  // from_chars leaves v alone when it finds no number, and NaN equals nothing, so a text such as
  // "Glass" fails the comparison in ExpectFields. Unlike strtod it ignores the locale.
  double v = std::nan("");
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

struct Field {
  const char* path;
  double value;
};

void ExpectFields(const std::map<std::string, std::string>& parsed, std::initializer_list<Field> fields) {
  for (const Field& f : fields) {
    auto it = parsed.find(f.path);
    // ASSERT leaves only this helper: the remaining fields of the list are skipped, but the
    // calling test goes on.
    ASSERT_NE(it, parsed.end()) << f.path;
    // Exact equality works because the expected fractions, such as 0.625 and 0.375, are sums of
    // powers of two and pass through float unchanged.
    EXPECT_EQ(Number(it->second), f.value) << f.path << " is " << it->second;
  }
}

// A falling line with points (0, 10000), (3000, 7000) and (10000, 0). The other members get
// made-up values so that the stored form has something to show for them: xPrevious is x - 1, hence
// the 9999 expected for point 2.
FiltreNumerique ThreePointFilter() {
  FiltreNumerique f;
  // Flushed before adding, so the first added point is point 0 and the one at 3000 is point 1, as
  // the checks expect.
  f.Flush();
  for (std::int16_t x : {0, 3000, 10000}) {
    FILTRE p;
    p.point = {x, static_cast<std::int16_t>(10000 - x)};
    p.readable.xPrevious = static_cast<std::int16_t>(x - 1);
    p.extra = {7, 0.5f};
    p.smooth = {x, 0.25f, 0.5f, 0.75f, 1.0f};
    f.Add(p);
  }
  f.smooth = 1;
  f.identity = 0;
  f.flag3 = 9;
  return f;
}

// Writes values built in memory and lets the script parse them, since a layout error shared by our
// writers and readers would survive a round trip. It covers a combined function, a procedural
// material and a mixed one, checked through the script's field names.
TEST(ElementBodies, OurWritersBytesParseToTheValuesWritten) {
  ProgramFolderFixture home;
  TempFolder work;

  Fonction3D combined;
  combined.kind = 1;
  combined.combination = 5;
  combined.amplitudeNorm = 0.625f;
  combined.subFunction1 = new Fonction3D();
  combined.subFunction2 = new Fonction3D();
  // Only the second sub-function gets this value, so swapping the two in the writer would show
  // under combined.sub2.
  combined.subFunction2->amplitudeNorm = 3.5f;
  combined.subFilter1 = new FiltreNumerique(ThreePointFilter());
  combined.subFilter2 = new FiltreNumerique();
  combined.mixParameters[3] = 0.125f;
  combined.mixDirection = {0, 0, 1};
  combined.mixFlags[0] = 1;
  FNCT picture;
  picture.kind = 1;
  picture.mappingMode = 4;
  picture.overSampling = 2;
  picture.mirrorY = 1;
  picture.noiseCode = 12;
  picture.turbulence = {0.5f, 1.5f, 0.25f, 4, 6, 2};
  picture.extraA = 0.75f;
  picture.picture.SetName(home.PicturePath().c_str());
  // The checks address this layer as index 1, in the parsed text as in combined[1], so index 0
  // belongs to the layer a new Fonction3D already has.
  combined.Add(picture);
  auto parsed = ParseWithScript(work, "function", Written(WriteFunction, combined));
  ASSERT_TRUE(parsed);
  ExpectFields(*parsed, {{"kind", 1},
                         {"combination", 5},
                         {"amplitudeNorm", 0.625},
                         {"combined.sub2.amplitudeNorm", 3.5},
                         {"combined.filter1.smooth", 1},
                         {"combined.filter1.flag3", 9},
                         {"combined.filter1.points.1.x", 3000},
                         {"combined.filter1.points.1.y", 7000},
                         {"combined.filter1.points.2.readable.0", 9999},
                         {"combined.filter1.points.2.extra.1", 0.5},
                         {"combined.filter1.points.2.segment.4", 1.0},
                         {"combined.mixParameters.3", 0.125},
                         {"combined.mixDirection.2", 1},
                         {"combined.mixFlags.0", 1},
                         {"layers.1.kind", 1},
                         {"layers.1.noiseCode", 12},
                         {"layers.1.mappingMode", 4},
                         {"layers.1.overSampling", 2},
                         {"layers.1.mirrorY", 1},
                         {"layers.1.extraA", 0.75},
                         {"layers.1.turbulence.noise", 6},
                         {"layers.1.turbulence.combination", 2},
                         {"layers.1.turbulence.octaves", 4}});
  EXPECT_EQ(parsed->at("layers.1.path"), kGoldenPicture);  // made relative
  // Writing alters the value it is given: the layer was set to the fixture's own path and now
  // holds the relative one in memory too.
  EXPECT_STREQ(combined[1].picture.name, kGoldenPicture);   // in place

  Texture glass;
  glass.SetName("Glass");
  glass.colourMode = Texture::ColourProcedural;
  // Looked up as colourMap.2, where column 0 is the position 5000 and column 3 the last colour
  // component, 3.
  glass.colourMap.Add(VALCLR{5000, CLR{1, 2, 3}});
  glass.castShadows = 0;
  glass.fuzzy = 1;
  glass.cyclingOn = 1;
  glass.cycling = {0.25f, 0.5f};
  glass.diffuse = 0.75f;
  glass.shadowThreshold = 0.5f;
  glass.shadowSlope = 2.0f;
  glass.colourTransmittedLight = 1;
  glass.specular.SetSpecularParams(0.625f, 0.25f, true);
  glass.specular.colour = {0.5f, 0.25f, 1};
  glass.transparency.refractionIndex = 1.5f;
  glass.transparency.fadeOutColour = {10, 20, 30};
  glass.transparency.spareValue = 0.375f;
  glass.transparency.variable = 1;
  glass.transparency.variableMode = 1;
  // The underlying material is a material body of its own, nested one level down; the name "Rock"
  // tells its fields from those of "Glass".
  glass.transparency.underlyingMaterial = new Texture();
  glass.transparency.underlyingMaterial->SetName("Rock");
  glass.transparency.underlyingMaterial->scale = 4;
  glass.reflection.variable = 1;
  glass.reflection.reflectivity = 0.25f;
  glass.turbulence.noise = 3;
  parsed = ParseWithScript(work, "material", Written(WriteMaterial, glass));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->at("name"), "Glass");
  EXPECT_EQ(parsed->at("transparency.underlying.name"), "Rock");
  EXPECT_EQ(parsed->at("tail"), "new");
  ExpectFields(*parsed, {{"colourMode", 0},
                         {"colourMap.2.0", 5000},
                         {"colourMap.2.3", 3},
                         {"castShadows", 0},
                         {"fuzzy", 1},
                         {"cyclingOn", 1},
                         {"cyclingAmount", 0.25},
                         {"cyclingScale", 0.5},
                         {"diffuse", 0.75},
                         {"shadowThreshold", 0.5},
                         {"shadowSlope", 2},
                         {"colourTransmittedLight", 1},
                         {"specular.intensity", 0.625},
                         {"specular.size", 0.25},
                         {"specular.metallic", 1},
                         {"specular.colour.1", 0.25},
                         {"transparency.refractionIndex", 1.5},
                         {"transparency.fadeOut.2", 30},
                         {"transparency.spareValue", 0.375},
                         {"transparency.variable", 1},
                         {"transparency.part.mode", 1},
                         {"transparency.underlying.scale", 4},
                         {"reflection.variable", 1},
                         {"reflection.reflectivity", 0.25},
                         {"turbulence.noise", 3}});

  Texture mix;
  mix.kind = Texture::KindMixed;
  // Different names on the two materials reveal a swap between material1 and material2.
  mix.material1 = new Texture();
  mix.material1->SetName("Grass");
  mix.material2 = new Texture();
  mix.material2->SetName("Snow");
  mix.mixThreshold = 0.75f;
  mix.orientationInfluence = 0.25f;
  mix.atHighAltitudes = 0;
  mix.environmentDistribution = 1;
  mix.mixingMethod = 4;
  mix.functionScale = {2, 3, 4};
  // The same filter as in the function above, here stored as a part of the material; point 1 is
  // again at 3000.
  mix.colourFilter = ThreePointFilter();
  parsed = ParseWithScript(work, "material", Written(WriteMaterial, mix));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->at("mix.material1.name"), "Grass");
  EXPECT_EQ(parsed->at("mix.material2.name"), "Snow");
  ExpectFields(*parsed, {{"kind", 1},
                         {"mix.mixThreshold", 0.75},
                         {"mix.orientationInfluence", 0.25},
                         {"mix.atHighAltitudes", 0},
                         {"mix.distribution", 1},
                         {"mix.mixingMethod", 4},
                         {"functionScale.2", 4},
                         {"colourFilter.points.1.x", 3000}});
}

}  // namespace
