// The demo scene the build writes into its content folder, read back by the
// scene files' reader against a freshly built demo.
#include "examples/landscape/demo_scene.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/scene/data_stream.h"
#include "app/scene/dib_preview.h"
#include "app/scene/file_header.h"
#include "app/scene/scene_file.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/colour_map.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/image.h"
#include "engine/foundation/obj.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/plant.h"
#include "engine/materials/texture.h"
#include "app/test_support/test_paths.h"

namespace {

using Type = BasicObject::ObjectType;

struct ReadBack {
  bool ok = false;
  std::string description, name;
  int previewWidth = 0, previewHeight = 0;
  // Rows of the preview, blue, green, red.
  std::vector<std::uint8_t> previewTopRow, previewMiddleRow;
};

// Reads the header and preview of path, then the whole file into scene.
ReadBack Read(const std::string& path, TPaysage& scene) {
  ReadBack back;
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return back;
  {
    TDataStream stream;
    stream.AttachFile(fd);
    TDib24 preview(0, 0);
    if (ReadFileHeader(stream, "psg", nullptr, nullptr) > 0 && ReadDibPreview(preview, stream)) {
      back.previewWidth = preview.Width();
      back.previewHeight = preview.Height();
      AccesDib24 pixels(preview);
      if (pixels.GetBits() && preview.Height() > 0) {
        const std::uint8_t* top = pixels.GetBits() + static_cast<std::ptrdiff_t>(preview.Height() - 1) * preview.Stride();
        back.previewTopRow.assign(top, top + 3 * preview.Width());
        // Rows are held bottom-up.
        const std::uint8_t* middle = pixels.GetBits() + static_cast<std::ptrdiff_t>(preview.Height() / 2) * preview.Stride();
        back.previewMiddleRow.assign(middle, middle + 3 * preview.Width());
      }
    }
  }
  ::lseek(fd, 0, SEEK_SET);
  TDataStream stream;
  stream.AttachFile(fd);
  back.ok = ReadSceneFile(scene, stream, &back.description, &back.name);
  ::close(fd);
  return back;
}

// A render of a scene, rows from the top, blue, green, red.
struct DemoPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bgr;
  const std::uint8_t* At(int x, int y) const { return &bgr[3 * (static_cast<std::size_t>(y) * width + x)]; }
  int Sum(int x, int y) const { return At(x, y)[0] + At(x, y)[1] + At(x, y)[2]; }
};

// The scene at width x height with the preview preset, as the program renders it.
DemoPicture RenderDemo(LandscapeScene& demo, int width, int height) {
  TEnvironment& env = EngineEnvironment();
  env.SetRenderSetting(RenderPreview);
  env.OutputWidth = width;
  env.OutputHeight = height;
  DemoPicture out;
  Image picture;
  RenderStats stats;
  if (!RenderLandscape(demo, picture, nullptr, stats)) return out;
  ImagePixels pixels(picture);
  if (!pixels.Rows()) return out;
  out.width = width;
  out.height = height;
  for (int y = height - 1; y >= 0; --y) out.bgr.insert(out.bgr.end(), pixels.Row(y), pixels.Row(y) + 3 * width);
  return out;
}

void RemoveCloudLayers(TPaysage& scene) {
  for (CloudLayer* layer : *scene.cloudLayers) delete layer;
  scene.cloudLayers->Flush();
}

// Leaves only the first object of the type and the camera, under a black sky
// with no sun, cloud, fog or haze, and bakes the shading (in the engine's
// settings): every pixel that is not black then shows the object's material
// colour at the point seen. Null when the scene has no such object.
Obj* Isolate(TPaysage& scene, int type) {
  std::vector<BasicObject*> kept;
  Obj* object = nullptr;
  for (BasicObject* o : *scene.objects) {
    if (o->type == BasicObject::TypeCamera || (!object && o->type == type)) {
      if (o->type == type) object = static_cast<Obj*>(o);
      kept.push_back(o);
    } else {
      ReleaseObject(o);
    }
  }
  scene.objects->Flush();
  for (BasicObject* o : kept) scene.objects->Add(o);
  for (int layer = 1; layer <= TPaysage::kLayers; ++layer) scene.layerStart[layer] = scene.objects->Count();
  RemoveCloudLayers(scene);
  scene.SkyColorMap.Flush();
  scene.SkyColorMap.Add(VALCLR{10000, CLR{0, 0, 0}});
  scene.SunDiscCosine = 2;
  scene.SunGlowIntensity = 0;
  scene.SunGlowThreshold = 1;
  scene.SkyFogThickness = 0;
  scene.FogDensity = scene.AltitudeFogDensity = scene.HazeDensity = 0;
  EngineEnvironment().BakeMode = 1;
  return object;
}

// The bands of a procedural material across an object baked alone: along each
// row, the dark runs (channel sum below the middle of the colour map's
// darkest and lightest keys) with the object's light colour on both sides.
// The median over the middle half of the object's rows.
int MedianBandsPerRow(const DemoPicture& p, const TableDeCouleurs& map) {
  int darkest = 3 * 255, lightest = 0;
  for (const VALCLR& k : map) {
    const int sum = k.colour.r + k.colour.g + k.colour.b;
    darkest = std::min(darkest, sum);
    lightest = std::max(lightest, sum);
  }
  const int middle = (darkest + lightest) / 2;
  std::vector<int> rows;
  for (int y = 0; y < p.height; ++y) {
    int bands = 0;
    bool onObject = false, lightBefore = false, inDark = false;
    for (int x = 0; x < p.width; ++x) {
      const int sum = p.Sum(x, y);
      onObject = onObject || sum != 0;
      if (sum == 0) {  // outside the object: a run touching the outline is no band
        lightBefore = inDark = false;
      } else if (sum < middle) {
        inDark = true;
      } else {
        bands += inDark && lightBefore;
        lightBefore = true;
        inDark = false;
      }
    }
    if (onObject) rows.push_back(bands);
  }
  if (rows.empty()) return 0;
  std::vector<int> middleRows(rows.begin() + rows.size() / 4, rows.end() - rows.size() / 4);
  std::nth_element(middleRows.begin(), middleRows.begin() + middleRows.size() / 2, middleRows.end());
  return middleRows[middleRows.size() / 2];
}

class DemoScene : public ::testing::Test {
 protected:
  DemoScene() : saved_(EngineEnvironment()) {
    TEnvironment* env = nullptr;
    static bool flag = true;
    Connect(env, &built_, &flag, nullptr, nullptr, nullptr, nullptr);
    MakeDemo(built_);
  }
  ~DemoScene() override {
    TEnvironment* env = nullptr;
    Connect(env, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EngineEnvironment() = saved_;
  }

  // Everything the demo promises, in back, as built.
  void ExpectAsBuilt(const ReadBack& read, TPaysage& back) {
    ASSERT_TRUE(read.ok);
    TPaysage& scene = built_.scene;
    EXPECT_EQ(read.name, kDemoName);
    EXPECT_EQ(read.description, kDemoDescription);
    EXPECT_EQ(read.previewWidth, kDemoPreviewWidth);
    EXPECT_EQ(read.previewHeight, kDemoPreviewHeight);
    // The engine rendered it the right way up: sky along the top, bluer
    // than red and never green, the green hills across the middle.
    ASSERT_EQ(read.previewTopRow.size(), 3u * kDemoPreviewWidth);
    ASSERT_EQ(read.previewMiddleRow.size(), 3u * kDemoPreviewWidth);
    auto greenPixels = [](const std::vector<std::uint8_t>& row) {
      int n = 0;
      for (std::size_t x = 0; x + 2 < row.size(); x += 3) n += row[x + 1] > row[x] && row[x + 1] > row[x + 2];
      return n;
    };
    for (int x = 0; x < kDemoPreviewWidth; x += 20)
      EXPECT_GT(read.previewTopRow[3 * x], read.previewTopRow[3 * x + 2]) << "sky at x " << x;
    EXPECT_EQ(greenPixels(read.previewTopRow), 0);
    EXPECT_GT(greenPixels(read.previewMiddleRow), kDemoPreviewWidth / 4);

    // Objects by type, in layer 0, named as the program numbers them.
    const std::map<int, int> expectedTypes = {
        {BasicObject::TypeTerrain, 1}, {BasicObject::TypeInfinitePlane, 1}, {BasicObject::TypeSphere, 2},
        {BasicObject::TypeCube, 1},    {BasicObject::TypeCylinder, 1},      {BasicObject::TypeCone, 1},
        {BasicObject::TypeDirectionalLight, 1}, {BasicObject::TypeCamera, 1}, {BasicObject::TypePlant, 1},
    };
    std::map<int, int> types;
    ASSERT_EQ(back.objects->Count(), scene.objects->Count());
    for (int i = 0; i < back.objects->Count(); ++i) {
      BasicObject* read = (*back.objects)[i];
      BasicObject* made = (*scene.objects)[i];
      EXPECT_EQ(read->type, made->type) << i;
      EXPECT_STREQ(read->name, made->name) << i;
      EXPECT_EQ(read->OwnLayer(), 0u) << read->name;
      const int n = ++types[read->type];
      const std::string plain = ObjectNames(static_cast<Type>(read->type));
      EXPECT_EQ(read->name, n == 1 ? plain : plain + " " + std::to_string(n));
    }
    EXPECT_EQ(types, expectedTypes);
    for (int t = 0; t < TPaysage::kNameCounters; ++t)
      EXPECT_EQ(back.nameCounters[t], types.count(t) ? types[t] : 0) << "type " << t;
    EXPECT_EQ(back.layerStart[0], 0);
    for (int l = 1; l <= TPaysage::kLayers; ++l) EXPECT_EQ(back.layerStart[l], back.objects->Count()) << l;
    EXPECT_EQ(back.activeLayer, 0);

    // The plant, part for part.
    for (int i = 0; i < back.objects->Count(); ++i) {
      if ((*back.objects)[i]->type != BasicObject::TypePlant) continue;
      auto& read = *static_cast<TPlant*>((*back.objects)[i]);
      auto& made = *static_cast<TPlant*>((*scene.objects)[i]);
      EXPECT_EQ(read.cylinderCount, 6u);
      EXPECT_EQ(read.paraboloidCount, 6u);
      EXPECT_EQ(read.sphereCount, 0u);
      PlantLock readLock(read), madeLock(made);
      ASSERT_TRUE(readLock.Valid() && madeLock.Valid());
      for (std::uint32_t c = 0; c < read.cylinderCount; ++c) EXPECT_EQ(read.cylinders[c], made.cylinders[c]) << c;
      for (std::uint32_t p = 0; p < read.paraboloidCount; ++p) EXPECT_EQ(read.paraboloids[p], made.paraboloids[p]) << p;
    }

    // Materials: procedural only, each where it was.
    ASSERT_EQ(back.materials->Count(), scene.materials->Count());
    for (int i = 0; i < scene.materials->Count(); ++i) {
      EXPECT_EQ(back.FindMaterial(*(*scene.materials)[i]), i);
      EXPECT_EQ((*back.materials)[i]->colourMode, Texture::ColourProcedural) << i;
    }
    ASSERT_EQ(back.cloudLayers->Count(), 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_TRUE(*(*back.cloudLayers)[i] == *(*scene.cloudLayers)[i]) << i;
      EXPECT_EQ((*back.cloudLayers)[i]->material->colourMode, Texture::ColourProcedural) << i;
    }

    // The camera, also stored as "Main camera".
    ASSERT_EQ(back.storedCameras->Count(), 1);
    const TCamera& stored = (*back.storedCameras)[0];
    EXPECT_STREQ(stored.name, kDemoCameraName);
    EXPECT_EQ(back.activeStoredCamera, 0);
    for (int i = 0; i < back.objects->Count(); ++i)
      if ((*back.objects)[i]->type == BasicObject::TypeCamera) {
        const auto& camera = *static_cast<TCamera*>((*back.objects)[i]);
        EXPECT_EQ(stored.center.x, camera.center.x);
        EXPECT_EQ(stored.center.y, camera.center.y);
        EXPECT_EQ(stored.center.z, camera.center.z);
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) EXPECT_EQ(stored.forward.m[r][c], camera.forward.m[r][c]);
      }

    // A new scene's picture options; the free aspect at 640 x 480.
    EXPECT_EQ(back.pictureFormat, 0);
    EXPECT_EQ(back.pictureDepth, 24);
    EXPECT_EQ(back.pictureQuality, 80);
    EXPECT_EQ(back.pictureDither, 1);
    EXPECT_EQ(back.aspectPreset, kFreeAspectPreset);
    EXPECT_EQ(EngineEnvironment().OutputWidth, kDemoWidth);
    EXPECT_EQ(EngineEnvironment().OutputHeight, kDemoHeight);
    EXPECT_FLOAT_EQ(GetPictureAspectRatio(back), 4.0f / 3.0f);
  }

  TEnvironment saved_;
  LandscapeScene built_;
};

TEST_F(DemoScene, TheBuildsDemoReadsBackAsBuilt) {
  EngineEnvironment().OutputWidth = 100;
  EngineEnvironment().OutputHeight = 100;
  TPaysage back;
  ExpectAsBuilt(Read(BuildPath("content/Landscapes/demo.kor"), back), back);
}

TEST_F(DemoScene, TheWriterGivesTheBuildsBytesAgain) {
  TempFolder folder;
  const std::string path = folder.File("demo.kor");
  ASSERT_TRUE(WriteDemoScene(built_, path));
  EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(BuildPath("content/Landscapes/demo.kor")));
  // A folder that cannot take the file: a failure, nothing written.
  EXPECT_FALSE(WriteDemoScene(built_, folder.File("missing/demo.kor")));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"demo.kor"});
}

// The cloud layers draw puffs with sky between them: in the top rows, which
// show sky alone, the clouds redden some pixels of the blue much and leave
// others be.
TEST_F(DemoScene, ItsCloudsCoverPartOfTheSky) {
  constexpr int kWidth = 160, kHeight = 120, kSkyRows = kHeight / 5;
  const DemoPicture clouded = RenderDemo(built_, kWidth, kHeight);
  RemoveCloudLayers(built_.scene);
  const DemoPicture clear = RenderDemo(built_, kWidth, kHeight);
  ASSERT_EQ(clouded.bgr.size(), clear.bgr.size());
  ASSERT_FALSE(clear.bgr.empty());
  int cloudy = 0, open = 0;
  for (int y = 0; y < kSkyRows; ++y)
    for (int x = 0; x < kWidth; ++x) {
      ASSERT_GT(clear.At(x, y)[0], clear.At(x, y)[2] + 40) << "not sky at " << x << ", " << y;
      const int redder = clouded.At(x, y)[2] - clear.At(x, y)[2];
      cloudy += redder > 40;
      open += redder < 8;
    }
  const int pixels = kSkyRows * kWidth;
  EXPECT_GT(cloudy, pixels / 5) << open;
  EXPECT_GT(open, pixels / 5) << cloudy;
}

// The marble's veins and the wood's rings come several to an object, not one
// colour shift across it (a pattern too coarse for the object's size).
TEST_F(DemoScene, ItsMarbleShowsVeinsAndItsWoodRings) {
  const struct {
    int type, minimum;
  } cases[] = {{BasicObject::TypeSphere, 3}, {BasicObject::TypeCube, 3}};
  for (const auto& c : cases) {
    LandscapeScene demo;
    MakeDemo(demo);
    Obj* object = Isolate(demo.scene, c.type);
    ASSERT_NE(object, nullptr) << c.type;
    const Texture* material = (*demo.scene.materials)[static_cast<int>(object->GetTexture())];
    const DemoPicture p = RenderDemo(demo, 320, 240);
    ASSERT_FALSE(p.bgr.empty());
    EXPECT_GE(MedianBandsPerRow(p, material->colourMap), c.minimum) << object->name;
  }
}

}  // namespace
