// The version 1.2 scene body against bodies an independent script builds
// from the format's tables, with the terrain it must give worked out there
// sample by sample.
#include "app/scene/legacy_scene_body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "app/editors/terrain/terrain_settings.h"
#include "app/scene/file_header.h"
#include "app/scene/material12.h"
#include "app/scene/save_file.h"
#include "app/scene/scene_file.h"
#include "app/scene/preview_picture.h"
#include "app/scene/testdata/element_bodies_fixture.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/fixed_name.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/texture.h"
#include "app/test_support/test_paths.h"

namespace {

using element_test::Bytes;
using element_test::ProgramFolderFixture;

const std::string kSceneScript = SourcePath("app/scene/testdata/legacy_scene12.py");

// The bare GIF every 1.2 material carries before its body.
Bytes BarePreviewGif() {
  const Image picture = MakePicture(100, 100, [](int x, int y) {
    return Bgr{static_cast<std::uint8_t>(x < 50 ? 30 : 200), static_cast<std::uint8_t>(y < 50 ? 90 : 10), 60};
  });
  const Bytes sized = element_test::Written(
      [](const Image& p, TDataStream& s) { return WritePreviewPicture(p, s); }, picture);
  return Bytes(sized.begin() + 8, sized.end());
}

struct SceneCase {
  Bytes body;
  std::vector<std::size_t> bounds;
  std::map<std::string, std::size_t> marks;
  std::vector<std::int32_t> grid;  // x fastest; empty without a terrain
};

class LegacyScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work_ = new TempFolder();
    const Bytes gif = BarePreviewGif();
    {
      std::ofstream out(work_->File("preview.gif"), std::ios::binary);
      out.write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
    }
    std::string output;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", kSceneScript, "build", work_->Path(), work_->File("preview.gif")},
                         &output, true),
              0)
        << output;
  }
  static void TearDownTestSuite() {
    delete work_;
    work_ = nullptr;
  }

  static SceneCase Case(const std::string& name) {
    SceneCase c;
    c.body = ReadFileBytes(work_->File(name + ".v12"));
    std::ifstream bounds(work_->File(name + ".bounds"));
    for (std::size_t n; bounds >> n;) c.bounds.push_back(n);
    std::ifstream marks(work_->File(name + ".marks"));
    std::string field;
    for (std::size_t n; marks >> field >> n;) c.marks[field] = n;
    const Bytes grid = ReadFileBytes(work_->File(name + ".grid"));
    for (std::size_t i = 0; i + 4 <= grid.size(); i += 4) {
      std::int32_t v = 0;
      std::memcpy(&v, grid.data() + i, 4);
      c.grid.push_back(v);
    }
    return c;
  }

  ProgramFolderFixture home_;
  static TempFolder* work_;
};

TempFolder* LegacyScene::work_ = nullptr;

bool Read(TPaysage& scene, const Bytes& body, std::int32_t* consumed = nullptr) {
  return element_test::ReadFrom([](TPaysage& s, TDataStream& stream) { return ReadLegacySceneBody(s, stream); },
                                scene, body, consumed);
}

template <class T>
std::vector<T*> ObjectsOf(TPaysage& scene) {
  std::vector<T*> found;
  for (int i = 0; i < scene.objects->Count(); ++i)
    if (auto* o = dynamic_cast<T*>((*scene.objects)[i])) found.push_back(o);
  return found;
}

std::vector<std::string> Names(TPaysage& scene) {
  std::vector<std::string> names;
  for (int i = 0; i < scene.objects->Count(); ++i) names.emplace_back((*scene.objects)[i]->name);
  return names;
}

TEST_F(LegacyScene, WithoutTilesTheSceneHasNoTerrainAndTheFixedObjectsInOrder) {
  const SceneCase c = Case("no_terrain");
  TPaysage scene;
  std::int32_t consumed = 0;
  ASSERT_TRUE(Read(scene, c.body, &consumed));
  EXPECT_EQ(consumed, static_cast<std::int32_t>(c.body.size()));
  EXPECT_TRUE(ObjectsOf<Terrain>(scene).empty());
  ASSERT_EQ(scene.objects->Count(), 3);
  EXPECT_NE(dynamic_cast<InfinitePlane*>((*scene.objects)[0]), nullptr);
  EXPECT_NE(dynamic_cast<TCamera*>((*scene.objects)[1]), nullptr);
  EXPECT_NE(dynamic_cast<TDirectionLight*>((*scene.objects)[2]), nullptr);
  EXPECT_EQ(Names(scene)[0], "Water");
  EXPECT_EQ(Names(scene)[2], "Sun light");
  auto* water = static_cast<InfinitePlane*>((*scene.objects)[0]);
  EXPECT_EQ(water->material, 1);
  EXPECT_FLOAT_EQ(static_cast<float>(water->GetCenter().z), 5.0f);
  // Without a terrain the stored height stands as it is.
  auto* camera = static_cast<TCamera*>((*scene.objects)[1]);
  const VECTEUR at = camera->GetCenter();
  EXPECT_FLOAT_EQ(static_cast<float>(at.x), 40.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(at.y), 60.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(at.z), 2.0f);
}

TEST_F(LegacyScene, TwoTilesGiveTheGridTheScriptWorkedOutSampleBySample) {
  const SceneCase c = Case("two_tiles");
  TPaysage scene;
  ASSERT_TRUE(Read(scene, c.body));
  const std::vector<Terrain*> terrains = ObjectsOf<Terrain>(scene);
  ASSERT_EQ(terrains.size(), 1u);
  Terrain* t = terrains[0];
  ASSERT_EQ(t->width, 256);
  ASSERT_EQ(t->height, 128);
  ASSERT_EQ(c.grid.size(), 256u * 128u);
  EXPECT_EQ(t->material, 0);
  t->Lock();
  int wrong = 0;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 256; ++x)
      if (t->GetAltitude(x, y) != c.grid[static_cast<std::size_t>(y) * 256 + static_cast<std::size_t>(x)]) ++wrong;
  EXPECT_EQ(wrong, 0);
  // The border repeats the edges, whatever the last tiles' samples 128 put there.
  for (int y = 0; y < 128; ++y) {
    ASSERT_EQ(t->GetAltitude(256, y), t->GetAltitude(255, y)) << y;
    ASSERT_EQ(t->GetAltitude(-1, y), t->GetAltitude(0, y)) << y;
  }
  for (int x = 0; x < 256; ++x) ASSERT_EQ(t->GetAltitude(x, 128), t->GetAltitude(x, 127)) << x;
  t->Unlock();
  EXPECT_TRUE(t->HasClusters());
  const VECTEUR centre = t->GetCenter();
  EXPECT_FLOAT_EQ(static_cast<float>(centre.x), 128.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(centre.y), 64.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(centre.z), 0.0f);
}

TEST_F(LegacyScene, TheCameraStandsAboveTheGroundOrTheWaterBelowIt) {
  struct Expect {
    const char* name;
    float z;  // 2 above ground 100 x 0.08 = 8 (the water at 5 is lower), or 2 off the grid
  };
  for (const Expect e : {Expect{"camera_height", 10.0f}, Expect{"camera_off_grid", 2.0f}}) {
    SCOPED_TRACE(e.name);
    TPaysage scene;
    ASSERT_TRUE(Read(scene, Case(e.name).body));
    const std::vector<TCamera*> cameras = ObjectsOf<TCamera>(scene);
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_NEAR(cameras[0]->GetCenter().z, e.z, 1e-5);
  }
}

TEST_F(LegacyScene, EachFogLayerGetsAPlaneAndItsOwnMaterialAtTheEnd) {
  const SceneCase c = Case("two_fog_layers");
  TPaysage scene;
  ASSERT_TRUE(Read(scene, c.body));
  std::vector<InfinitePlane*> fog;
  for (InfinitePlane* p : ObjectsOf<InfinitePlane>(scene))
    if (std::string(p->name) == "Fog layer") fog.push_back(p);
  ASSERT_EQ(fog.size(), 2u);
  // Three role materials, less the cloud layer's, then one for each layer.
  ASSERT_EQ(scene.materials->Count(), 4);
  const struct {
    float z, k;
  } layers[] = {{120.0f, 0.5f}, {300.0f, 2.0f}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fog[static_cast<std::size_t>(i)]->material, 2 + i);
    EXPECT_FLOAT_EQ(static_cast<float>(fog[static_cast<std::size_t>(i)]->GetCenter().z), layers[i].z);
    // Turned over: the plane faces down.
    EXPECT_NEAR(fog[static_cast<std::size_t>(i)]->normal.z, -1.0, 1e-6);
    const Texture* m = (*scene.materials)[2 + i];
    EXPECT_EQ(m->transparency.clearness, 1e-8f);
    EXPECT_EQ(m->fuzzy, 1);
    EXPECT_EQ(m->transparency.refractionIndex, 1.0f);
    EXPECT_STREQ(m->name, i == 0 ? "Fog 120" : "Fog 300");
  }
}

TEST_F(LegacyScene, FogMaterialsTakeTheirFactorOnTheGlobalTransparency) {
  const SceneCase c = Case("two_fog_layers");
  TPaysage scene;
  ASSERT_TRUE(Read(scene, c.body));
  // The fog materials' bodies as the element reader converts them: the last
  // two material bodies, each between a layer's 24 bytes and its '.'.
  // bounds: ..., count, [height, k, 16 bytes, material, '.'] x 2, '.'
  const std::size_t n = c.bounds.size();
  const std::size_t materialEnds[] = {c.bounds[n - 8], c.bounds[n - 3]};
  const std::size_t materialStarts[] = {c.bounds[n - 9], c.bounds[n - 4]};
  const float factors[] = {0.5f, 2.0f};
  for (int i = 0; i < 2; ++i) {
    Texture alone;
    const Bytes body(c.body.begin() + static_cast<std::ptrdiff_t>(materialStarts[i]),
                     c.body.begin() + static_cast<std::ptrdiff_t>(materialEnds[i]));
    ASSERT_TRUE(element_test::ReadFrom(ReadMaterial12, alone, body));
    EXPECT_FLOAT_EQ((*scene.materials)[2 + i]->transparency.globalTransparency,
                    alone.transparency.globalTransparency * factors[i]);
  }
}

TEST_F(LegacyScene, RoleMaterialsCloudLayerAndSettingsAreTakenAsTheBodySays) {
  const SceneCase c = Case("no_terrain");
  TPaysage scene;
  const int cloudsBefore = scene.cloudLayers->Count();
  ASSERT_TRUE(Read(scene, c.body));
  ASSERT_EQ(scene.materials->Count(), 2);
  EXPECT_STREQ((*scene.materials)[0]->name, "Role 0");
  EXPECT_STREQ((*scene.materials)[1]->name, "Role 1");
  EXPECT_EQ((*scene.materials)[0]->previewRows, -1);
  ASSERT_EQ(scene.cloudLayers->Count(), cloudsBefore + 1);
  const CloudLayer* cloud = (*scene.cloudLayers)[cloudsBefore];
  ASSERT_NE(cloud->material, nullptr);
  EXPECT_STREQ(cloud->material->name, "Role 2");
  EXPECT_FLOAT_EQ(cloud->material->transparency.flareSpan, 0.45f);
  EXPECT_FLOAT_EQ(cloud->material->transparency.flareIntensity, 6.5f);
  EXPECT_EQ(cloud->material->transparency.refractionIndex, 1.0f);

  // Material 0's scale a third of what the element reader makes of it.
  Texture alone;
  const std::size_t n = c.bounds.size();
  // bounds: ..., M, [gif, material] x 3, F, '.'
  const Bytes first(c.body.begin() + static_cast<std::ptrdiff_t>(c.bounds[n - 8]),
                    c.body.begin() + static_cast<std::ptrdiff_t>(c.bounds[n - 7]));
  ASSERT_TRUE(element_test::ReadFrom(ReadMaterial12, alone, first));
  EXPECT_FLOAT_EQ((*scene.materials)[0]->scale, alone.scale / 3);

  const struct {
    const char* what;
    double got, want;
  } fields[] = {
      {"cloud altitude", cloud->altitude, 10000},
      {"near horizon", cloud->horizonThickness, 4.0},
      {"boost global", cloud->boostGlobal, 0.7f},
      {"boost near sun", cloud->boostNearSun, 0.9f},
      {"cloud exposure", cloud->exposure, -0.5},
      {"ambient balance", scene.ambientLightBalance, 0.4f},
      {"exposure", scene.exposure, 1.25},
      {"light balance", scene.lightBalance, 0.6f},
      {"sky lowest", scene.SkyMapLowest, 12},
      {"sky height", scene.SkyMapHeight, 34000},
      {"sun size", scene.SunDiscCosine, 0.99f},
      {"sky distortion", scene.SkyMapSunDistortion, 0.33f},
      {"fog density", scene.FogDensity, 0.002f},
      {"fog constant", scene.AltitudeFogDensity, 0.0001f},
      {"altitude fog", scene.AltitudeFogFalloff, -0.75},
      {"fog altitude", scene.AltitudeFogAltitude, 55},
      {"fog colour", scene.FogColor.b + 256.0 * scene.FogColor.g + 65536.0 * scene.FogColor.r,
       10 + 256.0 * 20 + 65536.0 * 30},
      {"light colour", scene.lightColour.x + scene.lightColour.y * 10 + scene.lightColour.z * 100,
       0.9f + 0.8f * 10 + 0.7f * 100},
      {"ambient colour",
       scene.ambientLightColour.x + scene.ambientLightColour.y * 10 + scene.ambientLightColour.z * 100,
       0.3f + 0.4f * 10 + 0.5f * 100},
      {"haze", scene.HazeDensity, 0.004f},
      {"first sky shading", scene.SunGlowIntensity, 0},
      {"seed", static_cast<double>(EngineEnvironment().FractalSeed), -1234},
      {"first amplitude", static_cast<double>(FractalAmplitudes()[0]), -7},
      {"last amplitude", static_cast<double>(FractalAmplitudes()[14]), 7},
  };
  for (const auto& f : fields) EXPECT_NEAR(f.got, f.want, 1e-4 * (1 + std::fabs(f.want))) << f.what;
  EXPECT_EQ(NoiseDistributionFilter().Count(), 3);
  EXPECT_EQ(TerrainAltitudeFilter().Count(), 1);
}

// What a read may touch: the scene's lists and fields and the process's
// fractal options, as bytes and pointers to compare.
struct Snapshot {
  std::vector<const void*> objects, materials, clouds;
  std::vector<unsigned> layers;
  std::uint8_t atmosphere[TPaysage::kAtmosphereSize];
  std::int32_t layerStart[TPaysage::kLayers + 1];
  std::int16_t seed;
  std::vector<std::int16_t> amplitudes;
  FiltreNumerique distribution, altitude;

  explicit Snapshot(TPaysage& s) {
    for (int i = 0; i < s.objects->Count(); ++i) {
      objects.push_back((*s.objects)[i]);
      layers.push_back((*s.objects)[i]->GetLayer());
    }
    for (int i = 0; i < s.materials->Count(); ++i) materials.push_back((*s.materials)[i]);
    for (int i = 0; i < s.cloudLayers->Count(); ++i) clouds.push_back((*s.cloudLayers)[i]);
    s.AtmosphereToBytes(atmosphere);
    std::memcpy(layerStart, s.layerStart, sizeof layerStart);
    seed = EngineEnvironment().FractalSeed;
    amplitudes.assign(FractalAmplitudes(), FractalAmplitudes() + kFractalAmplitudeCount);
    distribution = NoiseDistributionFilter();
    altitude = TerrainAltitudeFilter();
  }
  bool operator==(const Snapshot& o) const {
    return objects == o.objects && materials == o.materials && clouds == o.clouds && layers == o.layers &&
           std::memcmp(atmosphere, o.atmosphere, sizeof atmosphere) == 0 &&
           std::memcmp(layerStart, o.layerStart, sizeof layerStart) == 0 && seed == o.seed &&
           amplitudes == o.amplitudes && distribution == o.distribution && altitude == o.altitude;
  }
};

// A scene that is not a new one: an object on layer 3, a material, settings
// and process-wide options the body would change.
void Populate(TPaysage& scene) {
  auto* plane = new InfinitePlane();
  SetFixedName(plane->name, "Mine");
  plane->SetLayer(3);
  scene.objects->Add(plane);
  for (int layer = 4; layer <= TPaysage::kLayers; ++layer) scene.layerStart[layer] = 1;
  scene.materials->Add(new Texture());
  scene.FogDensity = 0.125f;
  scene.SunGlowIntensity = 0.3f;
  EngineEnvironment().FractalSeed = 4321;
  FractalAmplitudes()[0] = 999;
  NoiseDistributionFilter().RAZ();
  TerrainAltitudeFilter().RAZ();
}

TEST_F(LegacyScene, EveryObjectEndsOnLayerZeroTheSceneOwnOnesToo) {
  TPaysage scene;
  Populate(scene);
  ASSERT_TRUE(Read(scene, Case("two_fog_layers").body));
  // Its own plane first, then water, camera, sun and the two fog planes.
  ASSERT_EQ(scene.objects->Count(), 6);
  EXPECT_EQ(Names(scene)[0], "Mine");
  for (int i = 0; i < scene.objects->Count(); ++i) EXPECT_EQ((*scene.objects)[i]->GetLayer(), 0u) << i;
  EXPECT_EQ(scene.layerStart[0], 0);
  for (int layer = 1; layer <= TPaysage::kLayers; ++layer) EXPECT_EQ(scene.layerStart[layer], 6) << layer;
}

TEST_F(LegacyScene, DamagedBodiesFailAndChangeNothing) {
  struct Damage {
    const char* name;
    const char* source;
    std::function<void(Bytes&, const SceneCase&)> edit;
  };
  auto putI16 = [](Bytes& b, std::size_t at, std::int16_t v) { std::memcpy(b.data() + at, &v, 2); };
  const std::vector<Damage> damages = {
      {"two materials", "two_materials", [](Bytes&, const SceneCase&) {}},
      // 512 tiles across would outgrow the 16-bit grid: refused even with the bytes there.
      {"nx 511", "no_terrain",
       [&](Bytes& b, const SceneCase& c) {
         putI16(b, c.marks.at("nx"), 511);
         putI16(b, c.marks.at("nx") + 2, 0);
         b.insert(b.begin() + static_cast<std::ptrdiff_t>(c.bounds[6]), 512 * 33282, 0);
       }},
      {"ny 511", "no_terrain",
       [&](Bytes& b, const SceneCase& c) {
         putI16(b, c.marks.at("nx"), 0);
         putI16(b, c.marks.at("nx") + 2, 511);
         b.insert(b.begin() + static_cast<std::ptrdiff_t>(c.bounds[6]), 512 * 33282, 0);
       }},
      // Four tiles promised, two stored.
      {"tiles past the end", "two_tiles",
       [&](Bytes& b, const SceneCase& c) { putI16(b, c.marks.at("nx") + 2, 1); }},
      {"no closing byte", "no_terrain", [](Bytes& b, const SceneCase&) { b.back() = ','; }},
      {"terrain block unclosed", "two_tiles",
       [](Bytes& b, const SceneCase& c) { b[c.bounds[9] - 1] = 0; }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    const SceneCase c = Case(d.source);
    Bytes body = c.body;
    d.edit(body, c);
    TPaysage scene;
    Populate(scene);
    const Snapshot before(scene);
    EXPECT_FALSE(Read(scene, body));
    EXPECT_TRUE(Snapshot(scene) == before);
  }
}

// Every prefix ending at a field boundary, a stride through the tiles, and
// the last bytes.
std::vector<std::size_t> PrefixLengths(const SceneCase& c) {
  std::vector<std::size_t> lengths = {0};
  for (std::size_t b : c.bounds)
    for (std::size_t n : {b - 1, b, b + 1})
      if (n < c.body.size()) lengths.push_back(n);
  for (std::size_t n = 0; n < c.body.size(); n += 4099) lengths.push_back(n);
  for (std::size_t n = c.body.size() - 8; n < c.body.size(); ++n) lengths.push_back(n);
  return lengths;
}

TEST_F(LegacyScene, TruncatedBodiesFailAndChangeNothing) {
  for (const char* name : {"no_terrain", "two_tiles", "two_fog_layers"}) {
    SCOPED_TRACE(name);
    const SceneCase c = Case(name);
    for (std::size_t n : PrefixLengths(c)) {
      TPaysage scene;
      Populate(scene);
      const Snapshot before(scene);
      ASSERT_FALSE(Read(scene, Bytes(c.body.begin(), c.body.begin() + static_cast<std::ptrdiff_t>(n)))) << n;
      ASSERT_TRUE(Snapshot(scene) == before) << n;
    }
  }
}

TEST_F(LegacyScene, TheViewValueGivesTheFocalOnlyWhenItMakesOne) {
  constexpr double kPi = 3.14159265358979323846;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float v, focal;
  } cases[] = {
      {static_cast<float>(10.8165 / (kPi / 4)), 9.0f},             // tan 1
      {static_cast<float>(10.8165 / std::atan(0.5)), 18.0f},       // tan 1/2
      {static_cast<float>(10.8165 / std::atan(2.0)), 4.5f},        // tan 2
      {static_cast<float>(10.8165 / 2.5), 17.5f},                  // a negative tangent
      {0.0f, 17.5f}, {-3.0f, 17.5f}, {nan, 17.5f}, {inf, 17.5f},
  };
  const SceneCase c = Case("no_terrain");
  for (const auto& k : cases) {
    SCOPED_TRACE(k.v);
    Bytes body = c.body;
    std::memcpy(body.data() + c.marks.at("view"), &k.v, 4);
    TPaysage scene;
    ASSERT_TRUE(Read(scene, body));
    const std::vector<TCamera*> cameras = ObjectsOf<TCamera>(scene);
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_NEAR(cameras[0]->focal, k.focal, 1e-4);
  }
}

// The fuzz target's seeds read; its findings, once mended, read or fail
// without changing the scene.
TEST_F(LegacyScene, FuzzSeedsReadAndFindingsChangeNothingWhenTheyFail) {
  int seeds = 0;
  for (const char* set : {"corpus", "regressions"}) {
    const std::filesystem::path folder = std::filesystem::path(SourcePath("fuzz")) / set / "legacy_scene_body";
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      SCOPED_TRACE(entry.path().string());
      TPaysage scene;
      Populate(scene);
      const Snapshot before(scene);
      const bool read = Read(scene, ReadFileBytes(entry.path().string()));
      if (std::string(set) == "corpus") {
        EXPECT_TRUE(read);
        ++seeds;
      }
      if (!read) {
        EXPECT_TRUE(Snapshot(scene) == before);
      }
    }
  }
  EXPECT_GE(seeds, 3);
}

// A 1.2 scene file, opened as any scene file is, converts; saved again it
// becomes a 2.5 file through the save helper, so a save that fails leaves
// the 1.2 file as it was.
TEST_F(LegacyScene, ASceneFileOfVersion12OpensConvertedAndSavesAs25) {
  const SceneCase c = Case("two_fog_layers");
  std::string oldDescription = "Old";
  Bytes file = element_test::Written(
      [](std::string& d, TDataStream& s) { return WriteFileHeader(s, "psg", &d, nullptr, 12) >= 0; }, oldDescription);
  file.insert(file.end(), c.body.begin(), c.body.end());
  const std::string path = work_->File("old.kor");
  ASSERT_TRUE(WriteFileBytes(path, file));

  TPaysage scene, alone;
  std::string description, name = "before";
  ASSERT_TRUE(element_test::ReadFrom(
      [&](TPaysage& s, TDataStream& stream) { return ReadSceneFile(s, stream, &description, &name); }, scene, file));
  EXPECT_EQ(description, "Old");
  EXPECT_EQ(name, "");
  ASSERT_TRUE(Read(alone, c.body));
  EXPECT_EQ(Names(scene), Names(alone));

  const TDib24 preview(100, 100);
  const auto save = [&](TDataStream& stream, int) {
    return WriteSceneFile(scene, preview, stream, nullptr, nullptr);
  };
  EXPECT_NE(SaveFile(path, [&](TDataStream& stream, int d) { return save(stream, d) && false; }), SaveResult::kSaved);
  EXPECT_EQ(ReadFileBytes(path), file);
  ASSERT_EQ(SaveFile(path, save), SaveResult::kSaved);

  const Bytes saved = ReadFileBytes(path);
  ASSERT_GT(saved.size(), 27u);
  EXPECT_EQ(std::string(saved.begin() + 13, saved.begin() + 27), " Version 2.5  ");
  TPaysage again;
  ASSERT_TRUE(element_test::ReadFrom(
      [](TPaysage& s, TDataStream& stream) { return ReadSceneFile(s, stream, nullptr, nullptr); }, again, saved));
  EXPECT_EQ(Names(again), Names(scene));
  EXPECT_EQ(again.FogDensity, scene.FogDensity);
}

}  // namespace
