// pov_twin FOLDER WIDTH HEIGHT
//
// Writes the landscape example's scene cut down to what a POV-Ray export
// can say as well: the terrain (its material baked into colour and bump
// maps), the sea, the sun, the camera and the sky's colours. Everything
// else is switched off so that both renderers draw the same picture.
// FOLDER gets twin.kor and the export (twin.pov, twin.inc, the height field
// and the two maps at WIDTH x HEIGHT); it is the program folder, so
// Environment/pov_mat.inc is written there too.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/platform/ui_context.h"
#include "app/scene/data_stream.h"
#include "app/scene/save_file.h"
#include "app/scene/scene_file.h"
#include "app/scene/terrain_export.h"
#include "engine/foundation/basic_object.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/terrain.h"
#include "examples/landscape/demo_scene.h"
#include "examples/landscape/landscape_scene.h"

namespace {

bool HasPovTwin(const BasicObject& object) {
  switch (object.type) {
    case BasicObject::TypeTerrain:
    case BasicObject::TypeInfinitePlane:
    case BasicObject::TypeDirectionalLight:
    case BasicObject::TypeCamera:
      return true;
    default:
      return false;
  }
}

void KeepOnlyTwins(TPaysage& scene) {
  std::vector<BasicObject*> kept;
  for (BasicObject* object : *scene.objects) {
    if (HasPovTwin(*object)) kept.push_back(object);
    else ReleaseObject(object);
  }
  scene.objects->Flush();
  for (BasicObject* object : kept) scene.objects->Add(object);
  // Everything lives in layer 0.
  scene.layerStart[0] = 0;
  for (int layer = 1; layer <= TPaysage::kLayers; ++layer) scene.layerStart[layer] = scene.objects->Count();

  for (CloudLayer* layer : *scene.cloudLayers) delete layer;
  scene.cloudLayers->Flush();

  scene.FogDensity = 0;
  scene.AltitudeFogDensity = 0;
  scene.HazeDensity = 0;
  scene.SkyFogThickness = 0;
  scene.SunDiscCosine = 2;  // above 1: no disc
  scene.SunGlowIntensity = 0;
  scene.SunGlowThreshold = 1;
  // -x and -y then give the picture's exact size.
  scene.aspectPreset = kFreeAspectPreset;
}

Terrain* FindTerrain(TPaysage& scene) {
  for (BasicObject* object : *scene.objects)
    if (object->type == BasicObject::TypeTerrain) return static_cast<Terrain*>(object);
  return nullptr;
}

// The export asks only about files that exist: they are ours to replace.
class OverwriteAll : public ExportAnswers {
 public:
  int AskOverwrite(const std::string&) override { return kIdYes; }
  bool Choose(ExportFile, std::string&, PictureOptions*) override { return false; }
  bool ConfirmDxfOptions(Terrain&) override { return false; }
};

int Fail(const char* what) {
  std::fprintf(stderr, "pov_twin: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: pov_twin FOLDER WIDTH HEIGHT");
  std::string folder = argv[1];
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
  if (width <= 0 || height <= 0) return Fail("the width and height must be positive");

  LandscapeScene landscape;
  MakeDemo(landscape);
  TPaysage& scene = landscape.scene;
  KeepOnlyTwins(scene);
  Terrain* terrain = FindTerrain(scene);
  if (!terrain) return Fail("the landscape has no terrain");

  const std::string sceneFile = folder + "twin.kor";
  std::string description = "The landscape cut down to what POV-Ray can draw too.";
  const std::string name = "Twin";
  const TDib24 preview(kDemoPreviewWidth, kDemoPreviewHeight);
  if (SaveFile(sceneFile, [&](TDataStream& stream, int) {
        return WriteSceneFile(scene, preview, stream, &description, &name);
      }) != SaveResult::kSaved)
    return Fail("cannot write twin.kor");

  if (!EnsurePovMaterials(folder)) return Fail("cannot write Environment/pov_mat.inc");
  TerrainExportRequest request;
  request.terrain = terrain;
  request.scene = &scene;
  request.sceneName = sceneFile;
  request.programFolder = folder;
  request.paths = {folder + "twin.pov", folder + "twin_t.tga", folder + "twin_c.tga", folder + "twin_b.gif"};
  request.xText = std::to_string(width);
  request.yText = std::to_string(height);
  request.generateMaps = true;
  OverwriteAll answers;
  if (!ExportTerrain(request, answers)) return Fail("the terrain export failed");
  std::printf("%stwin.pov\n", folder.c_str());
  return 0;
}
