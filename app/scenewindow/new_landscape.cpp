/*
 * Fills a scene with the values of a new landscape, resets a document to them, and adds the ground
 * and cameras a new scene begins with. ResetSceneToNew prepares the defaults in a scene of its own
 * and copies them over the document's scene once the old objects are gone. AddNewSceneObjects is a
 * separate step and relies on the document's active layer. The material paths are state shared by
 * the whole program, replaced at each reset and read through ProgramMaterialPaths.
 */
#include "app/scenewindow/new_landscape.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/editors/terrain/terrain_map_core.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/scenewindow/scene_deleters.h"
#include "app/scenewindow/scene_document.h"
#include "app/views/draw_thread.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/fixed_name.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/materials/texture.h"

namespace {

DefaultMaterialPaths programPaths;

// A path too long for the field is cut to one byte less than its size, so the terminating zero has
// room.
void SetPath(char (&field)[TPaysage::kPathSize], const std::string& path) {
  const std::size_t length = std::min(path.size(), sizeof field - 1);
  std::memcpy(field, path.data(), length);
  field[length] = 0;
}

// Leaves the map with exactly one key. CLR takes blue first, so the arguments are turned round
// here: 100, 160, 255 becomes CLR{255, 160, 100}.
void SingleKey(TableDeCouleurs& map, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  map.Flush();
  VALCLR key;
  key.position = 10000;
  key.colour = CLR{blue, green, red};
  map.Add(key);
}

}  // namespace

DefaultMaterialPaths DefaultMaterialPathsIn(const std::string& programFolder) {
  return {programFolder + "/materials/liquids/01_Default water.mat",
          programFolder + "/materials/clouds/07_Cumulus.mat",
          programFolder + "/materials/rocks/01_Default rock.mat"};
}

const DefaultMaterialPaths& ProgramMaterialPaths() { return programPaths; }
void SetProgramMaterialPaths(const DefaultMaterialPaths& paths) { programPaths = paths; }

void SetNewLandscapeDefaults(TPaysage& scene, const std::string& programFolder) {
  if (scene.materials) {
    // The materials are released while the list still holds their pointers, before Flush empties
    // it.
    for (Texture* material : *scene.materials) ReleaseMaterial(material);
    scene.materials->Flush();
    auto material = std::make_unique<Texture>();
    // A rock file that is missing or damaged leaves the default material.
    auto read = std::make_unique<Texture>();
    // The file is read into a second texture, so one that fails halfway is thrown away and the
    // untouched default is added.
    if (ReadKindFile(DefaultMaterialPathsIn(programFolder).rock,
                     [&read](TDataStream& stream) { return ReadMaterialFile(*read, stream, nullptr, nullptr); }))
      material = std::move(read);
    scene.materials->Add(material.release());
  }
  if (scene.cloudLayers) {
    for (CloudLayer* layer : *scene.cloudLayers) delete layer;
    scene.cloudLayers->Flush();
  }
  // The current material, the current colour and the render offsets are not set here: a scene
  // passed in directly keeps its own.
  scene.viewOffset = VECTEUR{0, 0, 0};
  scene.viewScale = 1.0f;
  SingleKey(scene.SunColorMap, 240, 255, 255);
  SingleKey(scene.SkyColorMap, 100, 160, 255);

  scene.SkyFogMaxAltitude = 1e7f;
  scene.SkyFogThickness = 1.0f;
  scene.SkyMapLowest = 0;
  scene.SkyMapHeight = 4.5e7f;
  scene.SkyMapSunDistortion = 0.71f;
  scene.applyToAllLights = 0;
  scene.ambientLightBalance = 0.75f;
  scene.lightBalance = 1.0f;
  scene.exposure = 0;
  scene.FogDensity = 1.0f / 1400.0f;
  scene.AltitudeFogDensity = 0;
  scene.AltitudeFogAltitude = 0;
  scene.AltitudeFogFalloff = 0;
  scene.FogColor = CLR{220, 220, 220};
  scene.HazeDensity = 1.0f / 1200.0f;
  scene.HazeColor = CLR{255, 150, 120};
  scene.SunDiscCosine = 1.0f + 1.0f / 300.0f;
  scene.ambientLightColour = VECFLOAT{240.0f / 255.0f, 240.0f / 255.0f, 1.0f};
  scene.lightColour = VECFLOAT{1.0f, 1.0f, 240.0f / 255.0f};
  scene.sunMaskedByClouds = 0;
  scene.panoramicView = 0;
  scene.panoramicAngle = 6.2831855f;
  scene.attachSunToCamera = false;
  scene.SunGlowIntensity = 0.5f;
  scene.SunGlowThreshold = 0.1f;

  SetPath(scene.sceneFileName, "noname.kor");
  scene.modified = 0;
  SetPath(scene.outputPicturePath, programFolder + "/Pictures/noname.bmp");
  SetPath(scene.animationPath, programFolder + "/Animations/noname.avi");
  scene.pictureDepth = 24;
  scene.pictureQuality = 80;
  scene.pictureFormat = 0;
  scene.pictureDither = 1;
}

void ClearSceneObjects(SceneDocument& document) {
  while (document.Scene.objects && !document.Scene.objects->IsEmpty()) {
    // Index 0 is asked for again on each turn, as RemoveObject takes the object out of the list.
    // The object leaves the document before it is handed over for deletion.
    BasicObject* object = document.Scene.objects->At(0);
    document.RemoveObject(object);
    DeleteObjectDeferred(object);
  }
  // Cleared last, so that a removal marking the scene has no effect on the result.
  document.Scene.modified = 0;
}

void ResetSceneToNew(SceneDocument& document, const std::string& programFolder) {
  SetProgramMaterialPaths(DefaultMaterialPathsIn(programFolder));
  TPaysage fresh;
  SetNewLandscapeDefaults(fresh, programFolder);
  fresh.viewOffset.z = 50;
  // Lives to the end of the function, so the removal, the copy and the undo snapshot all fall
  // within its scope.
  TEnableDrawMainThread suspended;
  document.DeselectAll();
  document.DetachMaterialButtons();
  ClearSceneObjects(document);
  // Copying a whole fresh scene also resets the fields that SetNewLandscapeDefaults leaves alone,
  // and the stored cameras.
  document.Scene.CopyFrom(fresh);
  document.SaveUndo(nullptr);
  document.UndoAvailable = false;
  document.Scene.modified = 0;  // the snapshot marks it
  ResetTerrainMapView();
}

bool AddNewSceneObjects(SceneDocument& document) {
  TPaysage& scene = document.Scene;
  TDrawInfo info;
  info.scene = &scene;
  auto ground = std::make_unique<InfinitePlane>(0);
  ground->SetName("Ground");
  // The pointer stays owned here until AddObject has accepted it; on refusal the unique_ptr
  // deletes the object.
  if (!document.AddObject(ground.get(), -1, -1)) return false;
  ground.release();

  auto main = std::make_unique<TCamera>();
  main->MoveTo(120, -80, 30, &info);
  main->Rotate(90, 0, 225, &info, true);
  main->SetName("Main camera");
  // The stored camera is a copy made before the document takes the object, and is independent of
  // it afterwards.
  TCamera stored(*main);
  TCamera* added = main.get();
  if (!document.AddObject(added, -1, -1)) return false;
  main.release();

  // This one is a stored view and no object of the scene, so the scene gains two objects but two
  // stored cameras as well.
  TCamera top;
  top.SetName("Top camera");
  top.Rotate(180, 0, 180, &info, true);
  top.MoveTo(0, 0, 500, &info);
  top.focal = 25;
  if (scene.storedCameras) {
    scene.storedCameras->Add(stored);
    scene.storedCameras->Add(top);
  }
  scene.activeStoredCamera = 0;
  return true;
}

void ResetRenderSettingsForNewScene(TEnvironment& environment) {
  // The preset is applied first, so the single settings below win over whatever it puts there.
  environment.SetRenderSetting(RenderPreview);
  environment.RenderWhat = 3;
  environment.FullScreen = 1;
  environment.RenderIntoMainView = 1;
  environment.SavePicture = 0;
  environment.AlwaysRenderLights = 1;
}

std::string MainViewCaption(const TPaysage& scene) {
  // Without a camera list the count is 0, so no index is valid and the fallback is returned. With
  // two cameras 0 and 1 name one, and 2 is already outside.
  const int stored = scene.storedCameras ? scene.storedCameras->Count() : 0;
  const int active = scene.activeStoredCamera;
  if (active < 0 || active >= stored) return "Main camera view";
  const char* name = (*scene.storedCameras)[active].name;
  // The length is bounded by the name field's size, so a name without a terminating zero is not
  // read past.
  return std::string(name, strnlen(name, TPaysage::kNameSize)) + " view";
}
