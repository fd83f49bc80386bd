/*
 * Creates terrains from the stored settings and puts edited ones back into a scene. Both creation
 * commands take an undo snapshot, build the terrain outside the document, and then hand it to one
 * common step that places, names, inserts and selects it. Until that step succeeds the terrain
 * belongs to the command, which must delete it on every failing path. Putting back an edit works
 * on an existing terrain instead: it swaps the copy in for a terrain the scene holds, or assigns
 * the data to one it does not.
 */
#include "app/scenewindow/terrain_creation.h"

#include "app/editors/terrain/fractal_terrain.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/platform/message_box.h"
#include "app/platform/progress.h"
#include "app/scenewindow/object_creation.h"
#include "app/scenewindow/scene_deleters.h"
#include "app/scenewindow/scene_document.h"
#include "app/views/draw_thread.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/aggregate.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/terrain.h"
#include "runtime/kor_random.h"

namespace {

// A hair below the ground: a flat terrain would fight with a ground plane.
constexpr float kTerrainBase = -0.001f;

// A terrain of the stored size, or null when its grid was refused (the
// record writer refuses such a terrain, and the scene could never be saved).
Terrain* NewTerrain(const TPaysage& scene) {
  const TEnvironment& env = EngineEnvironment();
  auto* terrain = new Terrain(static_cast<unsigned>(env.NewTerrainWidth), static_cast<unsigned>(env.NewTerrainHeight),
                              static_cast<unsigned>(NewObjectMaterial(scene)));
  // Checked before anything generates or edits altitudes, so the later steps can count on a grid.
  if (terrain->HasGrid()) return terrain;
  delete terrain;
  return nullptr;
}

// Takes over the terrain: the document has it on success, and it is deleted here when the document
// refuses it. Selecting comes last, once the terrain is in the scene.
Terrain* Insert(SceneDocument& document, Terrain* terrain) {
  CreationContext context(document.Scene);
  const VECTEUR centre = ViewCentreInWorld(document.Scene);
  terrain->MoveTo(static_cast<float>(centre.x), static_cast<float>(centre.y), kTerrainBase, &context.info);
  document.NumberObjectName(terrain);
  if (!document.AddObject(terrain, -1, -1)) {
    delete terrain;
    return nullptr;
  }
  document.SelectOnly(terrain);
  return terrain;
}

}  // namespace

void GenerateNewTerrain(Terrain& terrain) {
  char caption[201];
  LoadResString(caption, 50008, sizeof caption);
  TProgres progress(100, caption);
  TEnvironment& env = EngineEnvironment();
  // The draw is cut to 16 bits and stored first, and the generator reads the stored value, so the
  // setting names the relief that was really built.
  env.FractalSeed = static_cast<std::int16_t>(KorRand());
  GenerateFractalTerrain(&terrain, &progress, env.FractalSeed);
  FiltreNumerique& filter = TerrainAltitudeFilter();
  if (!IsIdentityFilter(filter)) {
    FilterTerrainAltitudes(&terrain, &filter);
    // The filter has just changed the altitudes, so the edges are prepared again from the filtered
    // ones. The clusters follow in either case, once the altitudes are final.
    terrain.PrepareEdges();
  }
  terrain.PrepareClusters();
}

Terrain* CreateTerrain(SceneDocument& document) {
  // Taken before anything changes. No existing object is altered by a creation, so no list of
  // objects is passed.
  document.SaveUndo(nullptr);
  Terrain* terrain = NewTerrain(document.Scene);
  if (!terrain) return nullptr;
  GenerateNewTerrain(*terrain);
  return Insert(document, terrain);
}

Terrain* CreateTerrainInEditor(SceneDocument& document, const std::function<bool()>& askSize,
                               const std::function<bool(Terrain&)>& edit) {
  // Asked before the snapshot, so a cancelled dialog leaves the previous undo state as it was.
  if (!askSize()) return nullptr;
  document.SaveUndo(nullptr);
  Terrain* terrain = NewTerrain(document.Scene);
  if (!terrain) return nullptr;
  // Without the fractal setting the editor starts from the terrain as constructed, and no seed is
  // drawn.
  if (EngineEnvironment().NewTerrainFractal) GenerateNewTerrain(*terrain);
  if (!edit(*terrain)) {
    DeleteObjectDeferred(terrain);
    return nullptr;
  }
  return Insert(document, terrain);
}

namespace {

bool IsBoolean(const BasicObject& object) {
  return object.type == BasicObject::TypeUnion || object.type == BasicObject::TypeIntersection ||
         object.type == BasicObject::TypeDifference;
}

// Climbs to the outermost aggregate, because the scene's own list holds top-level objects and a
// nested terrain is not found in it directly.
BasicObject* TopLevel(BasicObject* object) {
  while (object->parent) object = object->parent;
  return object;
}

}  // namespace

Terrain* PutEditedTerrain(SceneDocument& document, Terrain& caller, std::unique_ptr<Terrain> edited) {
  if (!edited || !edited->HasGrid()) return &caller;
  // Lives until the function returns, so the drawing thread stays parked during the swap and the
  // refreshes after it.
  TEnableDrawMainThread parked;
  Terrain* result = &caller;
  // Clusters and material are set before the branch, so the replacing copy and the assigned data
  // both carry them.
  edited->PrepareClusters();
  edited->SetTexture(caller.GetTexture());
  if (document.Scene.objects && document.Scene.objects->Find(TopLevel(&caller)) >= 0) {
    document.DeselectAll();
    Terrain* copy = edited.release();
    copy->parent = nullptr;
    copy->Select(false);
    bool placed;
    if (auto* aggregate = dynamic_cast<TAggregate*>(caller.parent)) {
      const int at = aggregate->GetPointerToList()->Find(&caller);
      // The copy goes in while the caller is still there. As base of a difference the caller is at
      // 0: the copy takes 0, the caller moves to 1, and removing it leaves the copy as the base.
      // The value 0xFFFFFFFF appends.
      placed = aggregate->Add(copy, IsBoolean(*aggregate) && at >= 0 ? static_cast<unsigned>(at) : 0xFFFFFFFFu);
    } else {
      placed = document.AddObject(copy, document.Scene.objects->Find(&caller), static_cast<int>(caller.GetLayer()));
    }
    if (placed) {
      // The caller goes only after the copy was accepted, so a refused copy leaves the old terrain
      // in its place.
      document.RemoveObject(&caller);
      DeleteObjectDeferred(&caller);
      document.SelectOnly(copy);
      result = copy;
    } else {
      delete copy;
    }
  } else {
    // The data is copied into the caller's object, so pointers to it stay valid; the edited copy
    // is freed on return.
    caller = *edited;
  }
  document.RedrawViews(false);
  document.NotifyChange(20);
  document.RefreshToolWindows();
  return result;
}
