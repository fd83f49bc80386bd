#pragma once
// Turns a scene into a render context before each frame: the flat render
// list with groups made into bounding volumes, the copies of the lights, the
// box tree every ray descends, the objects around the eye and the sun and
// sky fields. The helpers serve the views, previews and exports as well.
#include "engine/foundation/objects_list.h"
#include "runtime/kor_array.h"

class BasicObject;
class CloudLayer;
class SceneWindow;
class TBoundingVolume;
class TLight;
class TObject3D;
class Terrain;
struct TDrawInfo;
struct TGlobalInfo;
struct TPaysage;

// One frame's preparation of the window's scene into draw and info; frees
// the previous frame's tree and light copies first.
void PreparerRender(SceneWindow* window, TGlobalInfo* info, TDrawInfo* draw, float zoom);

// Empties out, then fills it with the render objects of source: groups are
// dissolved, flattened or made into new bounding volumes (the caller owns
// those) by the hierarchy setting; lights and infinite planes inside groups
// go to extra (which may be out itself).
void ExpandList(TArray<TObject3D*>* extra, TArray<TObject3D*>* out, ObjectsList* source);

// The first directional light, or null.
TLight* GetSunLight(ObjectsList* objects);
TLight* GetSunLight(TArray<TLight*>* lights);

// The camera fields (GetActiveCamera), the sun and the sky fields.
void InitVariables(TGlobalInfo* info, TDrawInfo* draw);

// Releases the old copies, then copies the lights of renderList (or of the
// scene when null), in order; the number of entries examined.
int BuildListOfLights(TPaysage* scene, TArray<TLight*>* lights, TDrawInfo* draw, TArray<TObject3D*>* renderList);

// The order of the cloud layers after preparation: ascending altitude, then
// the layers whose altitude is no number, then empty entries, each group in
// the order it came (the sort is stable).
bool CloudLayerBefore(const CloudLayer* x, const CloudLayer* y);

// Prepares the meshes of object that need it, recursing into aggregates.
void PrepareMeshesInObject(BasicObject* object);

// Drops the lights and cameras, keeping the order of the rest.
void RemoveUnrenderedObjects(TArray<TObject3D*>* list);

// Frees a tree whose leaf children come first (after SeparateUnboundeds):
// only the volumes from each node's unboundedCount on are visited, so a
// leaf the scene has deleted since is never read.
void ReleasePreparedTree(TBoundingVolume* tree);
