/*
 * Turns a built landscape into the demo scene, renders its preview and saves both. MakeDemo comes
 * first and runs once per landscape, since it adds materials, objects and a stored camera each
 * time. WriteDemoScene then calls RenderDemoPreview and passes the picture to the scene writer.
 * Both work through the engine's shared environment: the preview restores it, while the writer
 * leaves its output size set.
 */
#include "examples/landscape/demo_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/scene/data_stream.h"
#include "app/scene/save_file.h"
#include "app/scene/scene_file.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/image.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace {

constexpr double kWaterLevel = 10;  // the landscape's sea

VECFLOAT F(double x, double y, double z) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

Texture* Procedural(int noise, float scale, CLR from, CLR to) {
  auto* m = new Texture;
  m->colourMode = Texture::ColourProcedural;
  FNCT& layer = m->colourFunction[0];
  layer.noiseCode = static_cast<std::uint8_t>(noise);
  layer.scale = {scale, scale, scale};
  layer.octaves = 4;
  m->colourMap.Flush();
  // The two keys sit at the ends of the map's range, 0 and 10000, so the colour blends from one to
  // the other.
  m->colourMap.Add(VALCLR{0, from});
  m->colourMap.Add(VALCLR{10000, to});
  return m;
}

PlantCylinder Segment(VECTEUR base, VECTEUR direction, double length, double radius, std::uint16_t material) {
  PlantCylinder c;
  c.material = material;
  c.base = F(base.x, base.y, base.z);
  // The axis is stored at unit length, so a direction such as a branch's (1, 0, 0.9) sets only the
  // heading and length alone sets the reach.
  const VECTEUR axis = Normalized(direction);
  c.axis = F(axis.x, axis.y, axis.z);
  c.length = static_cast<float>(length);
  // The radius is kept squared: 0.35 is stored as 0.1225.
  c.radius2 = static_cast<float>(radius * radius);
  return c;
}

// A small tree in plant space: a trunk, five branches leaning out from its
// top, and a cupped leaf at the end of each branch and on the trunk's tip.
std::unique_ptr<TPlant> MakeTree(std::uint16_t bark, std::uint16_t leaf) {
  auto tree = std::make_unique<TPlant>(bark);
  constexpr double kTrunk = 6;
  tree->AddCylinder(Segment({0, 0, 0}, {0, 0, 1}, kTrunk, 0.35, bark));
  constexpr int kBranches = 5;
  for (int i = 0; i < kBranches; ++i) {
    const double turn = 2 * M_PI * i / kBranches;
    // The branches start at heights 4.5, 4.8, 5.1, 5.4 and 5.7, all below the trunk's top at 6,
    // and turn 72 degrees from one to the next.
    const VECTEUR base{0, 0, kTrunk - 1.5 + 0.3 * i};
    const VECTEUR out{std::cos(turn), std::sin(turn), 0.9};
    tree->AddCylinder(Segment(base, out, 2.4, 0.12, bark));
  }
  std::vector<VECTEUR> tips;
  {
    // The tips are copied out under the lock, whose scope ends before AddParaboloid adds parts to
    // the plant. The trunk was added first, so its tip is entry 0.
    PlantLock lock(*tree);
    for (std::uint32_t i = 0; lock.Valid() && i < tree->cylinderCount; ++i) tips.push_back(tree->cylinders[i].Top());
  }
  for (std::size_t i = 0; i < tips.size(); ++i) {
    PlantParaboloid p;
    p.material = leaf;
    p.a = -0.35f;
    p.b = -0.5f;
    p.uMin = -1.1f;
    p.uMax = 1.1f;
    p.vMin = -0.7f;
    p.vMax = 0.7f;
    p.origin = F(tips[i].x, tips[i].y, tips[i].z + 0.2);
    // Six tips give steps of 60 degrees, so no two leaves face the same way.
    const double angle = 2 * M_PI * static_cast<double>(i) / static_cast<double>(tips.size());
    p.cosAngle = static_cast<float>(std::cos(angle));
    p.sinAngle = static_cast<float>(std::sin(angle));
    tree->AddParaboloid(p);
  }
  return tree;
}

// As the program names what it creates: per type a creation counter; the
// first object keeps the type's name, the next ones get "%s %d".
void NumberNames(TPaysage& scene) {
  // Counting restarts from zero, so the counters end as the number of objects of each type in the
  // list. With two spheres, the second one's name ends in " 2".
  std::fill(std::begin(scene.nameCounters), std::end(scene.nameCounters), 0);
  for (BasicObject* object : *scene.objects) {
    const int n = ++scene.nameCounters[object->type];
    if (n >= 2) std::snprintf(object->name, sizeof object->name, "%s %d", ObjectNames(object->type), n);
    else std::snprintf(object->name, sizeof object->name, "%s", ObjectNames(object->type));
  }
}

}  // namespace

void MakeDemo(LandscapeScene& landscape) {
  TPaysage& scene = landscape.scene;
  // The count before Add is the index the new material will get, so it must be read first.
  const auto bark = static_cast<std::uint16_t>(scene.materials->Count());
  scene.materials->Add(Procedural(10, 0.4f, CLR{30, 60, 95}, CLR{20, 40, 60}));
  const auto leaf = static_cast<std::uint16_t>(scene.materials->Count());
  scene.materials->Add(Procedural(1, 0.8f, CLR{40, 140, 60}, CLR{30, 100, 90}));

  auto tree = MakeTree(bark, leaf);
  tree->BuildBox();
  tree->RestoreHeadMaterial();
  tree->Scale(1.6f, 1.6f, 1.6f, nullptr, false);
  tree->center = {-7, -32, kWaterLevel - 0.5};
  tree->ComputeObjectSize();
  // The list takes over the object here; the scene releases it later.
  scene.objects->Add(tree.release());

  // A second, smaller sphere of the marble, so that a name is numbered.
  unsigned marble = 0;
  // Without a break the last sphere in the list decides, so this must run before the pebble joins
  // it. With no sphere the index stays 0.
  for (BasicObject* object : *scene.objects)
    if (object->type == BasicObject::TypeSphere) marble = static_cast<Obj*>(object)->GetTexture();
  auto pebble = std::make_unique<Sph>(marble);
  pebble->Scale(1.5f, 1.5f, 1.5f, nullptr, false);
  pebble->center = {-9, -56, kWaterLevel + 1};
  scene.objects->Add(pebble.release());

  for (BasicObject* object : *scene.objects) object->SetLayer(0);
  scene.activeLayer = 0;
  scene.layerStart[0] = 0;
  // Layers 1 and up start at the end of the list, which leaves them empty and gives layer 0 every
  // object. The count is final only after the last Add.
  for (int layer = 1; layer <= TPaysage::kLayers; ++layer) scene.layerStart[layer] = scene.objects->Count();
  NumberNames(scene);

  for (BasicObject* object : *scene.objects)
    if (object->type == BasicObject::TypeCamera) {
      scene.storedCameras->Add(*static_cast<TCamera*>(object));
      TCamera& stored = (*scene.storedCameras)[scene.storedCameras->Count() - 1];
      // Only the stored camera gets this name; the one in the object list keeps the name
      // NumberNames gave it.
      std::snprintf(stored.name, sizeof stored.name, "%s", kDemoCameraName);
      break;
    }
  scene.activeStoredCamera = 0;

  // A new scene's picture options.
  scene.pictureFormat = 0;
  scene.pictureDepth = 24;
  scene.pictureQuality = 80;
  scene.pictureDither = 1;
  scene.aspectPreset = kFreeAspectPreset;
  scene.renderAreaSet = 0;
  scene.modified = 0;
}

TDib24 RenderDemoPreview(LandscapeScene& landscape) {
  TEnvironment& env = EngineEnvironment();
  // The whole environment is copied, because the preset and RenderLandscape both change quality
  // settings. It is put back before the result is checked, so a failed render restores it too.
  const TEnvironment saved = env;
  env.SetRenderSetting(RenderPreview);
  env.OutputWidth = kDemoPreviewWidth;
  env.OutputHeight = kDemoPreviewHeight;
  Image picture;
  RenderStats stats;
  const bool rendered = RenderLandscape(landscape, picture, nullptr, stats);
  env = saved;
  TDib24 preview(kDemoPreviewWidth, kDemoPreviewHeight);
  if (!rendered) return preview;
  // Both hold their rows bottom-up, blue, green, red.
  ImagePixels from(picture);
  AccesDib24 to(preview);
  if (!from.Rows() || !to.GetBits()) return preview;
  // Rows are copied one at a time, 3 x 160 = 480 bytes each, because the preview's stride may
  // include padding.
  for (int y = 0; y < kDemoPreviewHeight; ++y)
    std::memcpy(to.GetBits() + static_cast<std::ptrdiff_t>(y) * preview.Stride(), from.Row(y), 3 * kDemoPreviewWidth);
  return preview;
}

bool WriteDemoScene(LandscapeScene& landscape, const std::string& path) {
  const TDib24 preview = RenderDemoPreview(landscape);
  TEnvironment& env = EngineEnvironment();
  // With the free aspect preset the picture's ratio comes from these two values, 640 / 480 = 4/3.
  // They stay set after the call.
  env.OutputWidth = kDemoWidth;
  env.OutputHeight = kDemoHeight;
  std::string description = kDemoDescription;
  const std::string name = kDemoName;
  return SaveFile(path, [&](TDataStream& stream, int) {
           return WriteSceneFile(landscape.scene, preview, stream, &description, &name);
         }) == SaveResult::kSaved;
}
