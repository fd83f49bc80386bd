/*
 * Creates scene objects, places them by the scene's view offset and hands them to a SceneDocument,
 * which owns them once AddObject has accepted them. CreateNewObject takes what differs between
 * kinds from a row of kRecipes; CreatePlant and InsertObjectFile get their object from a builder
 * or an importer and run a shorter sequence without SaveUndo. Each sequence sets the attributes,
 * moves the object through a CreationContext, adds it and only then selects it. A refused object
 * is destroyed and null returned, so callers do not receive an object that is outside the
 * document.
 */
#include "app/scenewindow/object_creation.h"

#include <memory>

#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/scene/plant_builder.h"
#include "app/scene/scene_file.h"
#include "app/platform/message_box.h"
#include "app/scenewindow/scene_document.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paths.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"
#include "engine/geometry/cone.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/cylinder.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/light_spot.h"
#include "engine/geometry/plane.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/pyramid.h"
#include "engine/geometry/sphere.h"
#include "engine/geometry/view_preparation.h"
#include "engine/materials/texture.h"

namespace {

enum class Placement { ViewCentre, WaterOffset, CloudOffset };
enum class MaterialSource { None, Current, WaterFile, CloudFile };

struct Recipe {
  NewObjectKind kind;
  BasicObject* (*make)(unsigned material);
  MaterialSource material;
  int colour;          // -1: the low byte of the scene's current colour
  const char* name;    // null: the constructor's type name, numbered
  float scale;         // 0: not scaled
  Placement placement;
  // Whether the turn of 180 comes before or after MoveTo: the cloud plane turns before it, the
  // directional and spot lights after it.
  bool turnBeforeMove, turnAfterMove;
  bool atLayerStart;
  bool notifiesChange;  // the material list may have grown
};

// Gives constructors that take a material the one function signature Recipe::make can point to.
template <class T>
BasicObject* Make(unsigned material) {
  return new T(material);
}
// Has the same signature as Make so that lights fit the table; the material number is ignored
// because they are built without one.
template <class T>
BasicObject* MakeLight(unsigned) {
  return new T();
}

// Rows are found by their kind, not by position, so their order need not follow the enum. A kind
// needs a row here, since RecipeOf otherwise answers with the sphere's.
constexpr Recipe kRecipes[] = {
    {NewObjectKind::Sphere, Make<Sph>, MaterialSource::Current, -1, nullptr, 30, Placement::ViewCentre, false, false, false, false},
    {NewObjectKind::Cylinder, Make<Cyl>, MaterialSource::Current, -1, nullptr, 30, Placement::ViewCentre, false, false, false, false},
    {NewObjectKind::Cube, Make<TCube>, MaterialSource::Current, -1, nullptr, 30, Placement::ViewCentre, false, false, false, false},
    {NewObjectKind::Cone, Make<TCone>, MaterialSource::Current, -1, nullptr, 30, Placement::ViewCentre, false, false, false, false},
    {NewObjectKind::Pyramid, Make<TPyramide>, MaterialSource::Current, -1, nullptr, 30, Placement::ViewCentre, false, false, false, false},
    {NewObjectKind::Plane, Make<TPlane>, MaterialSource::Current, -1, nullptr, 1, Placement::ViewCentre, false, false, false, false},
    {NewObjectKind::Water, Make<InfinitePlane>, MaterialSource::WaterFile, 3, "Water", 0, Placement::WaterOffset, false, false, true, true},
    {NewObjectKind::GroundPlane, Make<InfinitePlane>, MaterialSource::Current, -1, nullptr, 0, Placement::ViewCentre, false, false, false, false},
    {NewObjectKind::CloudPlane, Make<InfinitePlane>, MaterialSource::CloudFile, 7, "Cloud plane", 0, Placement::CloudOffset, true, false, false, true},
    {NewObjectKind::DirectionalLight, MakeLight<TDirectionLight>, MaterialSource::None, 4, nullptr, 0, Placement::ViewCentre, false, true, false, false},
    {NewObjectKind::PointLight, MakeLight<TPointLight>, MaterialSource::None, 4, nullptr, 0, Placement::ViewCentre, false, false, false, false},
    {NewObjectKind::SpotLight, MakeLight<TSpotLight>, MaterialSource::None, 4, nullptr, 0, Placement::ViewCentre, false, true, false, false},
};

const Recipe& RecipeOf(NewObjectKind kind) {
  for (const Recipe& r : kRecipes)
    if (r.kind == kind) return r;
  return kRecipes[0];
}

// The index of the file's material in the scene: an equal one is reused,
// else a copy is appended. A file that is missing or does not read whole
// gives a default material rather than a half-read one.
int PlaneMaterial(TPaysage& scene, const std::string& path) {
  Texture read;
  std::string description, name;
  const bool whole = ReadKindFile(path, [&](TDataStream& stream) {
    return ReadMaterialFile(read, stream, &description, &name);
  });
  // The default goes through the same search, so two waters created without a file share one
  // default material instead of adding two.
  const int index = whole ? scene.FindOrAddMaterial(read) : scene.FindOrAddMaterial(Texture());
  return index < 0 ? 0 : index;  // a full list: the first material
}

// Only x and y depend on the view for water and clouds; their altitudes are fixed at 10 and 100.
// With a centre of (100, 50, 20) and a grid step of 5, water goes to (120, 30, 10) and clouds to
// (140, 10, 100).
VECTEUR Centre(const TPaysage& scene, Placement placement) {
  const VECTEUR centre = ViewCentreInWorld(scene);
  const VECTEUR& grid = EngineEnvironment().GridStep;
  switch (placement) {
    case Placement::WaterOffset: return {centre.x + 4 * grid.x, centre.y - 4 * grid.y, 10};
    case Placement::CloudOffset: return {centre.x + 8 * grid.x, centre.y - 8 * grid.y, 100};
    case Placement::ViewCentre: break;
  }
  return centre;
}

}  // namespace

CreationContext::CreationContext(TPaysage& scene) {
  info.scene = &scene;
  info.clipAltitude = TDrawInfo::kNoClipAltitude;
  info.rendering = false;
  // Comes last because the lookup is handed the info filled in above, scene included.
  info.camera = GetActiveCamera(&info);
}

// A scene without a material list counts as empty and gives 0. With three materials, index 2 is
// kept, while 3 and -1 give 0.
int NewObjectMaterial(const TPaysage& scene) {
  const int count = scene.materials ? scene.materials->GetItemsInContainer() : 0;
  return scene.currentMaterial >= 0 && scene.currentMaterial < count ? scene.currentMaterial : 0;
}

VECTEUR ViewCentreInWorld(const TPaysage& scene) {
  return {-scene.viewOffset.x, scene.viewOffset.y, scene.viewOffset.z};
}

std::string DefaultWaterMaterialPath() { return GetCheminInEngine() + "/materials/liquids/01_Default water.mat"; }
std::string DefaultCloudMaterialPath() { return GetCheminInEngine() + "/materials/clouds/07_Cumulus.mat"; }

BasicObject* CreateNewObject(SceneDocument& document, NewObjectKind kind) {
  const Recipe& recipe = RecipeOf(kind);
  TPaysage& scene = document.Scene;
  // Must precede PlaneMaterial, which may append to the material list; undo then takes back the
  // material along with the object.
  document.SaveUndo(nullptr);

  int material = 0;
  switch (recipe.material) {
    case MaterialSource::Current: material = NewObjectMaterial(scene); break;
    case MaterialSource::WaterFile: material = PlaneMaterial(scene, DefaultWaterMaterialPath()); break;
    case MaterialSource::CloudFile: material = PlaneMaterial(scene, DefaultCloudMaterialPath()); break;
    case MaterialSource::None: break;
  }
  BasicObject* object = recipe.make(static_cast<unsigned>(material));
  // A scene colour of 0x105 gives 5, as the mask keeps the low byte; a row's own colour is used as
  // it stands.
  object->SetWireFrameColor(static_cast<unsigned char>(
      recipe.colour < 0 ? static_cast<unsigned>(scene.currentWireframeColour) & 0xFF : static_cast<unsigned>(recipe.colour)));
  if (recipe.name) object->SetName(recipe.name);

  CreationContext context(scene);
  if (recipe.scale > 0) object->Scale(recipe.scale, recipe.scale, recipe.scale, &context.info, false);
  if (recipe.turnBeforeMove) object->Rotate(180, 0, 0, &context.info, true);
  const VECTEUR centre = Centre(scene, recipe.placement);
  object->MoveTo(static_cast<float>(centre.x), static_cast<float>(centre.y), static_cast<float>(centre.z),
                 &context.info);
  if (recipe.turnAfterMove) object->Rotate(180, 0, 0, &context.info, true);
  // Rows with their own name skip this, so two waters are both called Water.
  if (!recipe.name) document.NumberObjectName(object);

  // Without an active layer there is no layer start: AddObject refuses it.
  const bool layerActive = scene.activeLayer >= 0 && scene.activeLayer < TPaysage::kLayers;
  // Position -1 puts the object at the end of the layer. The range check also keeps layerStart
  // from being indexed with an inactive layer such as -1.
  const int position = recipe.atLayerStart && layerActive ? scene.layerStart[scene.activeLayer] : -1;
  if (!document.AddObject(object, position, -1)) {
    delete object;
    return nullptr;
  }
  document.SelectOnly(object);

  if (kind == NewObjectKind::Water) {
    // The camera's ground rule, applied by a move of nothing, now that the
    // water is the first plane of its layer.
    PreparerAffichage(&context.info, &scene, ViewTop, TRect{0, 0, 100, 100}, 10, 1);
    // The context may hold no camera after the preparation, so the active one is asked for again;
    // with neither, nothing moves.
    if (TCamera* camera = context.info.camera ? context.info.camera : GetActiveCamera(&context.info))
      camera->MoveOf(0, 0, 0, &context.info);
  }
  if (recipe.notifiesChange) {
    document.NotifyChange(1);
    document.RefreshToolWindows();
  }
  return object;
}

BasicObject* CreatePlant(SceneDocument& document) {
  TPaysage& scene = document.Scene;
  BasicObject* plant = BuildPlant(&scene);
  if (!plant) return nullptr;
  document.NumberObjectName(plant);
  plant->SetWireFrameColor(2);
  CreationContext context(scene);
  const VECTEUR centre = ViewCentreInWorld(scene);
  plant->MoveTo(static_cast<float>(centre.x), static_cast<float>(centre.y), 0, &context.info);
  if (!document.AddObject(plant, -1, -1)) {
    delete plant;
    return nullptr;
  }
  document.SelectOnly(plant);
  // Set only after the insertion has succeeded, so a refused plant does not mark the scene here.
  scene.modified = 1;
  return plant;
}

BasicObject* LoadSpeciesAndCreatePlant(SceneDocument& document, const std::string& path) {
  // The species read here stays current after the call, so later CreatePlant calls grow it too, in
  // other documents as well.
  if (!ReadKindFile(path, [&](TDataStream& stream) { return ReadPlantSpecies(stream, path); })) {
    MessageBoxResArg(50100, path.c_str(), kMbOk | kMbIconError);
    return nullptr;
  }
  return CreatePlant(document);
}

BasicObject* InsertObjectFile(SceneDocument& document, const std::string& path) {
  TPaysage& scene = document.Scene;
  std::unique_ptr<BasicObject> object;
  if (!ImportObjectFile(scene, object, path, nullptr, nullptr)) {
    MessageBoxResArg(50100, path.c_str(), kMbOk | kMbIconError);
    return nullptr;
  }
  // Covers an import that reports success but yields no object; no message is shown from here.
  if (!object) return nullptr;
  // A group of mixed materials answers -1 and keeps its children's.
  if (object->GetTexture() == 0) object->SetTexture(static_cast<unsigned>(NewObjectMaterial(scene)));
  object->SetWireFrameColor(static_cast<unsigned char>(static_cast<unsigned>(scene.currentWireframeColour) & 0xFF));
  CreationContext context(scene);
  const VECTEUR centre = ViewCentreInWorld(scene);
  object->MoveTo(static_cast<float>(centre.x), static_cast<float>(centre.y), static_cast<float>(centre.z),
                 &context.info);
  // The unique_ptr keeps ownership until the document has accepted the object: a refusal frees it
  // on return, and the release afterwards prevents a second delete.
  if (!document.AddObject(object.get(), -1, -1)) return nullptr;
  BasicObject* inserted = object.release();
  document.SelectOnly(inserted);
  scene.modified = 1;
  document.NotifyChange(18);
  return inserted;
}
