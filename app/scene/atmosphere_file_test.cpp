// Atmosphere files: the settings and cloud layers read back, the sun light
// handed to the inserter, failed reads changing nothing.
#include "app/scene/atmosphere_file.h"

#include <gtest/gtest.h>

#include "app/scene/testdata/element_bodies_fixture.h"
#include "app/scene/testdata/kind_files_fixture.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace {

using namespace element_test;
using namespace kind_test;

// The picture is fixed and no name or description is given, so two results differ only through the
// scene or the sun. The tests use these bytes as a fingerprint of a scene.
Bytes AtmosphereOf(TPaysage& scene, BasicObject* sun) {
  const TDib24 preview = BlockPicture(20, 10, 1);
  return Written([&](TPaysage& s, TDataStream& stream) {
    return WriteAtmosphereFile(s, sun, stream, preview, nullptr, nullptr);
  }, scene);
}

// The two layers take the writer through both of its material branches. The settings are exact
// binary fractions, so they can be compared with EXPECT_EQ even after scaling: -0.5 is stored as
// -1.5 and read back as -0.5.
void FillAtmosphere(TPaysage& scene) {
  auto* layer = new CloudLayer();
  layer->altitude = 1500;
  layer->material = new Texture();
  scene.cloudLayers->Add(layer);
  scene.cloudLayers->Add(new CloudLayer());  // no material: stored with a default one
  scene.AltitudeFogFalloff = -0.5f;
  scene.HazeDensity = 0.25f;
  scene.SkyMapSunDistortion = 0.5f;
  scene.exposure = 1.5f;
  scene.SunGlowThreshold = 0.75f;
}

// Plays the scene's part in taking over a sun: accepted objects are owned here and released at the
// end. A refused one is not recorded, because the reader releases it and a second release would
// follow. The inserter captures this, so the object must stay in place and outlive the read.
struct Inserted {
  std::vector<BasicObject*> objects;
  bool accept = true;
  ~Inserted() {
    for (BasicObject* o : objects) ReleaseObject(o);
  }
  SunInserter Inserter() {
    return [this](BasicObject* o) {
      if (accept) objects.push_back(o);
      return accept;
    };
  }
};

TEST(AtmosphereFile, SettingsCloudsAndTheSunReadBack) {
  ProgramFolderFixture home;
  TPaysage scene;
  FillAtmosphere(scene);
  TDirectionLight sun;
  sun.pointsAtCamera = 0;
  const Bytes bytes = AtmosphereOf(scene, &sun);
  const std::uint8_t saved = EngineEnvironment().pointsAtCamera;
  // The opposite of the 0 written with the sun, so the 1 expected below can only come from the
  // environment.
  EngineEnvironment().pointsAtCamera = 1;
  TPaysage back;
  // A layer that the read must replace: the count below is 2, not 3.
  back.cloudLayers->Add(new CloudLayer());
  Inserted inserted;
  ASSERT_TRUE(ReadFrom([&](TPaysage& s, TDataStream& st) { return ReadAtmosphereFile(s, inserted.Inserter(), st, nullptr, nullptr); },
                       back, bytes));
  EngineEnvironment().pointsAtCamera = saved;
  ASSERT_EQ(back.cloudLayers->Count(), 2);
  EXPECT_EQ((*back.cloudLayers)[0]->altitude, 1500);
  // This layer was written without a material; the default one in the file comes back as a real
  // object.
  EXPECT_NE((*back.cloudLayers)[1]->material, nullptr);
  EXPECT_EQ(back.AltitudeFogFalloff, -0.5f);
  EXPECT_EQ(back.HazeDensity, 0.25f);
  EXPECT_EQ(back.SkyMapSunDistortion, 0.5f);
  EXPECT_EQ(back.exposure, 1.5f);
  EXPECT_EQ(back.SunGlowThreshold, 0.75f);
  ASSERT_EQ(inserted.objects.size(), 1u);
  EXPECT_EQ(static_cast<TDirectionLight*>(inserted.objects[0])->pointsAtCamera, 1);
  // Everything the file holds comes back the same (the sun's flag aside).
  static_cast<TDirectionLight*>(inserted.objects[0])->pointsAtCamera = 0;
  EXPECT_EQ(AtmosphereOf(back, inserted.objects[0]), bytes);
}

// An empty scene writes a layer count of 0 and a sun flag of 0. Reading that must drop the
// target's two layers and never call the inserter.
TEST(AtmosphereFile, NoSunLeavesTheLightsAndNoLayersEmptyTheScenes) {
  ProgramFolderFixture home;
  TPaysage empty;
  const Bytes bytes = AtmosphereOf(empty, nullptr);
  TPaysage target;
  FillAtmosphere(target);
  Inserted inserted;
  ASSERT_TRUE(ReadFrom([&](TPaysage& s, TDataStream& st) { return ReadAtmosphereFile(s, inserted.Inserter(), st, nullptr, nullptr); },
                       target, bytes));
  EXPECT_EQ(target.cloudLayers->Count(), 0);
  EXPECT_TRUE(inserted.objects.empty());
}

TEST(AtmosphereFile, DamagedFilesAndOtherSunsChangeNothing) {
  ProgramFolderFixture home;
  TPaysage scene;
  FillAtmosphere(scene);
  TDirectionLight sun;
  const Bytes bytes = AtmosphereOf(scene, &sun);
  TPaysage target;
  target.cloudLayers->Add(new CloudLayer());
  // Taken once, before the failed reads, and compared after each kind of failure; it covers
  // settings and layers together.
  const Bytes before = AtmosphereOf(target, nullptr);
  // Tries each proper prefix, from no bytes up to all but the last. The longest lacks just the
  // closing '.', so its sun has been read completely and still must not reach the inserter.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    Inserted inserted;
    ASSERT_FALSE(ReadFrom([&](TPaysage& s, TDataStream& st) { return ReadAtmosphereFile(s, inserted.Inserter(), st, nullptr, nullptr); },
                          target, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length))));
    ASSERT_TRUE(inserted.objects.empty());
    ASSERT_EQ(AtmosphereOf(target, nullptr), before) << length;
  }
  // A sun that is not a directional light fails the read.
  Sph ball;
  // The writer takes any object as the sun, so the type check under test is the reader's.
  const Bytes withBall = AtmosphereOf(scene, &ball);
  Inserted inserted;
  EXPECT_FALSE(ReadFrom([&](TPaysage& s, TDataStream& st) { return ReadAtmosphereFile(s, inserted.Inserter(), st, nullptr, nullptr); },
                        target, withBall));
  EXPECT_EQ(AtmosphereOf(target, nullptr), before);
  // A refused sun is released, the rest of the file still read.
  inserted.accept = false;
  // The inserter looks up accept when it is called, so it now returns false. The count of 2 shows
  // that the layers were replaced although the sun was turned down.
  EXPECT_TRUE(ReadFrom([&](TPaysage& s, TDataStream& st) { return ReadAtmosphereFile(s, inserted.Inserter(), st, nullptr, nullptr); },
                       target, bytes));
  EXPECT_EQ(target.cloudLayers->Count(), 2);
}

// The walker reads our atmosphere files from the format's tables: the
// caller's picture, the cloud layers (one stored with a default material),
// the settings in the file's order, the fog thickness three times over,
// and the sun with its centre only when there is one.
TEST(AtmosphereFile, TheIndependentWalkFindsLayersSettingsAndTheSun) {
  ProgramFolderFixture home;
  TempFolder folder;
  TPaysage scene;
  FillAtmosphere(scene);
  scene.sunMaskedByClouds = 0.25f;
  scene.FogColor = CLR{10, 20, 30};
  TDirectionLight sun;
  // Three different coordinates, so a swapped axis would show: index 2 must read 3.0.
  sun.center = {1, 2, 3};
  const TDib24 preview = BlockPicture(20, 10, 1);
  // The casts give both list entries one type, which the braced list needs for its element type to
  // be deduced.
  for (BasicObject* given : {static_cast<BasicObject*>(&sun), static_cast<BasicObject*>(nullptr)}) {
    SCOPED_TRACE(given ? "sun" : "no sun");
    const std::string name = "Dusk";
    const Bytes bytes = Written([&](TPaysage& s, TDataStream& stream) {
      return WriteAtmosphereFile(s, given, stream, preview, nullptr, &name);
    }, scene);
    const auto fields = WalkWithScript(folder, bytes);
    ASSERT_TRUE(fields.has_value());
    // Values as stored, not as held by the scene: the fog thickness is -0.5 * 3 = -1.5. The 1000.0
    // is the altitude a new CloudLayer starts with, and 100x100 is the picture of the default
    // material.
    std::map<std::string, std::string> expected = {
        {"kind", "atm"}, {"version", "20"}, {"name", "Dusk"}, {"preview", "20x10"},
        {"body.clouds.0.altitude", "1500.0"}, {"body.clouds.1.altitude", "1000.0"},
        {"body.clouds.1.material.preview", "100x100"}, {"body.sunDistortion", "0.5"}, {"body.exposure", "1.5"},
        {"body.sunMasked", "0.25"}, {"body.fogThicknessStored", "-1.5"}, {"body.hazeThickness", "0.25"},
        {"body.fogColour.0", "10"}, {"body.fogColour.2", "30"}};
    if (given) {
      expected["body.sun.type"] = "15";
      expected["body.sun.centre.2"] = "3.0";
    }
    for (const auto& [path, value] : expected) {
      // Asserted first because at() throws on a missing path.
      ASSERT_EQ(fields->count(path), 1u) << path;
      EXPECT_EQ(fields->at(path), value) << path;
    }
    // Two layers have indices 0 and 1, so an index 2 would mean that the walk found one too many.
    EXPECT_EQ(fields->count("body.clouds.2.altitude"), 0u);
    EXPECT_EQ(fields->count("body.sun.type"), given ? 1u : 0u);
    EXPECT_TRUE(PillowSeesUpsideDown(folder, preview));
  }
}

}  // namespace

namespace {

// The fuzz target's seeds (our writer's files) read, and what reads writes
// a file that reads again.
TEST(AtmosphereFile, FuzzSeedsReadAndWriteAgain) {
  ProgramFolderFixture home;
  auto read = [](TPaysage& scene, Inserted& inserted, const Bytes& bytes) {
    return ReadFrom([&](TPaysage& s, TDataStream& st) {
      return ReadAtmosphereFile(s, inserted.Inserter(), st, nullptr, nullptr);
    }, scene, bytes);
  };
  const int seeds = ForEachFuzzFile("atmosphere_file", [&](const std::string& path, bool seed) {
    SCOPED_TRACE(path);
    TPaysage scene;
    Inserted inserted;
    const bool ok = read(scene, inserted, ReadFileBytes(path));
    // Seeds have to read. Other files may be refused, but one that is accepted must go on to the
    // second round.
    if (seed) {
      EXPECT_TRUE(ok);
    }
    if (!ok) return;
    TPaysage back;
    Inserted reinserted;
    // A file holds at most one sun, so the first object is the only one. It is still owned by
    // inserted while it is written again, and the second read goes into a fresh scene.
    EXPECT_TRUE(read(back, reinserted, AtmosphereOf(scene, inserted.objects.empty() ? nullptr : inserted.objects[0])));
  });
  // Without this the test would pass on a folder with no seeds, since the callback would never
  // check one.
  EXPECT_GE(seeds, 2);
}

}  // namespace
