/*
 * Builds what a frame needs before rays are traced: a flat object list, light copies, a bounding
 * tree and the camera, sun and sky fields. Control enters at PreparerRender, which expands the
 * whole scene into one list and the wanted objects into another, copies the lights, filters by
 * layer and puts the remaining objects under a root volume kept in the draw context. The tree owns
 * its volumes but not its leaves, which still belong to the scene. The steps depend on their
 * order: lights are copied before they are dropped, and tinted only after the sun colour is
 * computed.
 */
#include "engine/render/render_preparation.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/scene_window.h"
#include "engine/geometry/bounding_volume.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/light_laser.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/light_spot.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/texture.h"

namespace {

using RenderList = TArray<TObject3D*>;

// A range test, so it holds only while the light types stay contiguous in the enum, from
// directional to laser.
bool IsLight(const BasicObject* o) {
  return o->type >= BasicObject::TypeDirectionalLight && o->type <= BasicObject::TypeLaserLight;
}

// A copy of a light for the renderer's list, by its own class.
TLight* CopyLight(BasicObject* o) {
  // The copy constructor of the concrete class is named in each case, because copying through
  // TLight would slice off the derived fields. A type without a case gives null, which
  // BuildListOfLights skips.
  switch (o->type) {
    case BasicObject::TypeDirectionalLight: return new TDirectionLight(*static_cast<TDirectionLight*>(o));
    case BasicObject::TypePointLight: return new TPointLight(*static_cast<TPointLight*>(o));
    case BasicObject::TypeSpotLight: return new TSpotLight(*static_cast<TSpotLight*>(o));
    case BasicObject::TypeLaserLight: return new TLaserLight(*static_cast<TLaserLight*>(o));
    default: return nullptr;
  }
}

// Keeps the entries for which keep holds, in order.
template <class T, class Keep>
void KeepIf(TArray<T*>* list, Keep keep) {
  // Compacts in place: kept never passes i, so no entry is overwritten before it is read. The
  // predicate runs once per entry, which lets PreparerRender release a rejected light inside it;
  // KeepIf itself frees nothing.
  int kept = 0;
  for (int i = 0; i < list->Count(); ++i)
    if (keep((*list)[i])) (*list)[kept++] = (*list)[i];
  list->SetCount(kept);
}

// The objects of a layer filter: 1 active layers, 2 visible layers.
bool LayerRendered(const TPaysage* scene, int renderWhat, BasicObject* o) {
  const unsigned layer = o->GetLayer();
  // Filter 1 is the stricter one: a locked layer fails it but passes filter 2, which rejects
  // hidden layers only. Other values, such as 0 and 3, let everything through.
  if (renderWhat == 1) return scene->IsLayerActive(layer);
  if (renderWhat == 2) return scene->GetLayerStatus(layer) != TPaysage::kLayerHidden;
  return true;
}

// A volume answers for the union of its children: the leaves that hold the
// eye enter the list instead, so shading sees their materials.
void AddEnclosing(TObject3D* o, TDrawInfo* draw) {
  if (o->type == BasicObject::TypeBoundingVolume) {
    for (BasicObject* child : *static_cast<TBoundingVolume*>(o)->children)
      AddEnclosing(static_cast<TObject3D*>(child), draw);
    return;
  }
  if (o->IsInside(draw->cameraPosition, draw)) draw->enclosingObjects->Add(o);
}

void ReleaseTreeOf(TDrawInfo* draw) {
  if (draw->preparedTree) {
    // The root is cleared only when it is the tree about to be freed; a root set by someone else
    // stays in place.
    if (draw->root == draw->preparedTree) draw->root = nullptr;
    ReleasePreparedTree(draw->preparedTree);
    draw->preparedTree = nullptr;
  }
}

}  // namespace

void ReleasePreparedTree(TBoundingVolume* tree) {
  if (!tree) return;
  if (ObjectsList* children = tree->children) {
    const int count = children->Count();
    // Children below unboundedCount are leaves and are skipped without being dereferenced. From
    // there on they must all be volumes, since the cast is unchecked.
    for (int i = std::max(tree->unboundedCount, 0); i < count; ++i)
      ReleasePreparedTree(static_cast<TBoundingVolume*>((*children)[i]));
    children->Flush();  // so that the destructor reads no child
  }
  delete tree;
}

// Works as a queue: the loop rereads out->Count(), so children appended to out are visited later
// in the same pass. When extra is out, nested groups are therefore expanded too; when it is a
// separate list, what lands there stays as it is.
void ExpandList(RenderList* extra, RenderList* out, ObjectsList* source) {
  out->Flush();
  if (source)
    for (BasicObject* o : *source)
      if (auto* object = dynamic_cast<TObject3D*>(o)) {
        out->Add(object);
        object->SetLayer(object->GetLayer());  // an aggregate hands it down
      }
  const bool hierarchy = EngineEnvironment().UseBoundingVolumeHierarchy != 0;
  for (int i = 0; i < out->Count(); ++i) {
    TObject3D* o = (*out)[i];
    if (o->type != BasicObject::TypeGroup) continue;
    ObjectsList* children = static_cast<Group*>(o)->children;
    if (!hierarchy) {
      // Detaching shifts the next entry into slot i, so i steps back for the loop's increment to
      // land on it.
      out->Detach(i--);
      if (children)
        for (BasicObject* c : *children)
          if (auto* child = dynamic_cast<TObject3D*>(c)) extra->Add(child);
      continue;
    }
    ObjectsList bounded;
    if (children)
      for (BasicObject* c : *children) {
        auto* child = dynamic_cast<TObject3D*>(c);
        if (!child) continue;
        // Planes and lights leave the group because a plane has no finite box and the lights have
        // to reach the top-level list, where they are copied and then removed.
        if (child->type == BasicObject::TypeInfinitePlane || IsLight(child))
          extra->Add(child);
        else
          bounded.Add(child);
      }
    // A volume around fewer than two objects would save no tests. The single child, which may
    // itself be a group, goes to the end of out and is examined there; an empty group simply
    // vanishes.
    if (bounded.Count() < 2) {
      for (BasicObject* c : bounded) out->Add(static_cast<TObject3D*>(c));
      out->Detach(i--);
      continue;
    }
    const unsigned layer = o->GetLayer();
    RenderList expanded;
    // The recursion turns nested groups into volumes first, so the new volume holds no Group.
    // Planes and lights found deeper still go to the outermost extra.
    ExpandList(extra, &expanded, &bounded);
    bounded.Flush();
    for (TObject3D* e : expanded) bounded.Add(e);
    auto* volume = new TBoundingVolume(&bounded);
    // The volume stands in for its group in the later layer filter, so it must carry the group's
    // layer.
    volume->SetLayer(layer);
    (*out)[i] = volume;
  }
}

TLight* GetSunLight(ObjectsList* objects) {
  if (objects)
    for (BasicObject* o : *objects)
      if (o && o->type == BasicObject::TypeDirectionalLight) return static_cast<TLight*>(o);
  return nullptr;
}

TLight* GetSunLight(TArray<TLight*>* lights) {
  if (lights)
    for (TLight* l : *lights)
      if (l && l->type == BasicObject::TypeDirectionalLight) return l;
  return nullptr;
}

void InitVariables(TGlobalInfo* info, TDrawInfo* draw) {
  GetActiveCamera(draw);
  TPaysage* scene = draw->scene;
  // With a light list the sun is one of the copies, so the list has to be filled first. Without
  // one it is the scene's own light, searched among the top-level objects only.
  info->sun = info->lights ? GetSunLight(info->lights) : GetSunLight(scene ? scene->objects : nullptr);
  const VECTEUR d = draw->viewDirection;
  // A direction a hair over unit length must not give a NaN.
  draw->viewElevationCos = static_cast<float>(std::sqrt(std::max(0.0, 1 - d.z * d.z)));
  draw->viewElevationSin = static_cast<float>(-d.z);
  // A view straight up or down has no azimuth and would divide by zero, so 1 and 0 are used. For a
  // view along +y the division gives the same pair: cosine 1, sine 0.
  if (draw->viewElevationCos != 0) {
    draw->viewAzimuthCos = static_cast<float>(d.y / draw->viewElevationCos);
    draw->viewAzimuthSin = static_cast<float>(-d.x / draw->viewElevationCos);
  } else {
    draw->viewAzimuthCos = 1;
    draw->viewAzimuthSin = 0;
  }
  if (scene) {
    draw->sunColour = scene->lightColour;
    draw->ambientColour = scene->ambientLightColour;
  }
  if (info->sun) {
    draw->sunColour.x *= info->sun->colour.x;
    draw->sunColour.y *= info->sun->colour.y;
    draw->sunColour.z *= info->sun->colour.z;
  }
  draw->pixelFootprint = 18 / draw->focal / static_cast<float>(EngineEnvironment().OutputWidth);
}

int BuildListOfLights(TPaysage* scene, TArray<TLight*>* lights, TDrawInfo* draw, RenderList* renderList) {
  (void)scene;
  // Each old copy leaves the list before it is released, so the list holds no freed pointer.
  // lights itself must not be null.
  while (!lights->IsEmpty()) {
    TLight* first = (*lights)[0];
    lights->Detach(0);
    ReleaseObject(first);
  }
  int examined = 0;
  auto copy = [&](BasicObject* o) {
    // Null entries and objects that are not lights count as examined too, so the result is not the
    // number of copies.
    ++examined;
    if (o && IsLight(o))
      if (TLight* c = CopyLight(o)) lights->Add(c);
  };
  if (renderList) {
    for (TObject3D* o : *renderList) copy(o);
  } else if (draw && draw->scene && draw->scene->objects) {
    // This fallback reads the scene's list unexpanded, so lights inside groups are not found.
    for (BasicObject* o : *draw->scene->objects) copy(o);
  }
  return examined;
}

void RemoveUnrenderedObjects(RenderList* list) {
  KeepIf(list, [](TObject3D* o) { return !IsLight(o) && o->type != BasicObject::TypeCamera; });
}

void PrepareMeshesInObject(BasicObject* object) {
  if (!object) return;
  if (object->type == BasicObject::TypeMesh) {
    auto* mesh = static_cast<TMesh*>(object);
    if (mesh->needsPreparation) {
      mesh->PrepareFaceNormals();
      mesh->SplitIntoBlocs();
      mesh->PrepareNormals();
    }
  } else if (auto* aggregate = dynamic_cast<TAggregate*>(object)) {
    if (aggregate->children)
      for (BasicObject* c : *aggregate->children) PrepareMeshesInObject(c);
  }
}

bool CloudLayerBefore(const CloudLayer* x, const CloudLayer* y) {
  // Layers by altitude, then those whose altitude is no number, then empty
  // entries: a rank and a key, so that the order is strict and weak.
  auto rank = [](const CloudLayer* l) { return !l ? 2 : std::isnan(l->altitude) ? 1 : 0; };
  const int rx = rank(x), ry = rank(y);
  if (rx != ry) return rx < ry;
  return rx == 0 && x->altitude < y->altitude;
}

void PreparerRender(SceneWindow* window, TGlobalInfo* info, TDrawInfo* draw, float zoom) {
  TPaysage* scene = window ? window->GetScene() : info->scene;
  const TEnvironment& env = EngineEnvironment();
  const int renderWhat = env.RenderWhat;
  const bool allLights = env.AlwaysRenderLights != 0;
  // The old tree goes before anything else is built, since draw->preparedTree is overwritten
  // further down and the pointer would be lost.
  ReleaseTreeOf(draw);

  RenderList a, b;
  // The same list serves as extra and out, so groups are expanded down to the last level.
  ExpandList(&a, &a, scene ? scene->objects : nullptr);
  if (renderWhat == 0) {
    // The selection is expanded on its own, so a selected group gets other volumes here than in a.
    // A missing window or selection leaves b empty.
    ExpandList(&b, &b, window ? window->GetSelectedObjects() : nullptr);
    if (allLights)
      for (TObject3D* o : a)
        if (IsLight(o) && !b.HasMember(o)) b.Add(o);
  } else {
    for (TObject3D* o : a) b.Add(o);
  }
  // Must come before the next call, which strips the lights from b.
  if (info->lights) BuildListOfLights(scene, info->lights, draw, &b);
  RemoveUnrenderedObjects(&b);
  if (scene && (renderWhat == 1 || renderWhat == 2))
    KeepIf(&b, [&](TObject3D* o) { return LayerRendered(scene, renderWhat, o); });
  // The copies are filtered apart from the objects because b no longer holds lights. A rejected
  // copy is released here, as no list will refer to it afterwards.
  if (scene && info->lights && !allLights && (renderWhat == 1 || renderWhat == 2))
    KeepIf(info->lights, [&](TLight* l) {
      if (LayerRendered(scene, renderWhat, l)) return true;
      ReleaseObject(l);
      return false;
    });

  draw->scene = scene;
  draw->surface = nullptr;
  draw->clipAltitude = TDrawInfo::kNoClipAltitude;
  draw->zoom = zoom;
  draw->rendering = true;
  draw->viewType = ViewCamera;
  draw->detailLevel = 0;
  draw->viewScale = 1.0f;
  draw->centreX = draw->centreY = 0;
  draw->project = ProjectPerspectiveView;
  GetActiveCamera(draw);
  InitVariables(info, draw);

  // Materials get a, the whole scene, and not just the rendered objects. They run before the
  // orphaned volumes in a are deleted.
  if (scene && scene->materials)
    for (Texture* m : *scene->materials)
      if (m) m->Preparer(info->scene, &a, 3.0f);
  if (scene && scene->cloudLayers)
    for (CloudLayer* layer : *scene->cloudLayers)
      if (layer && layer->material) layer->material->Preparer(info->scene, nullptr, 1.0f);

  for (TObject3D* o : b)
    if (o->type == BasicObject::TypeTerrain) PadTerrainBorders(static_cast<Terrain*>(o));

  ObjectsList bounded, planes;
  for (TObject3D* o : b) (o->type == BasicObject::TypeInfinitePlane ? planes : bounded).Add(o);
  for (BasicObject* o : bounded) PrepareMeshesInObject(o);

  auto* root = new TBoundingVolume(&bounded);
  // Planes are inserted after the root was built over the bounded objects alone, so they take no
  // part in that construction.
  for (BasicObject* p : planes) root->children->AddAt(p, 0);
  // Puts the leaves ahead of the volumes in each node, the order ReleasePreparedTree relies on.
  root->SeparateUnboundeds();
  root->BoundLeaves();
  draw->root = root;
  draw->preparedTree = root;
  draw->releasePreparedTree = ReleasePreparedTree;

  // The volumes made for groups that did not reach the tree (another
  // selection, a filtered layer) die now; their children are still alive.
  RenderList orphans;
  for (RenderList* list : {&a, &b})
    for (TObject3D* o : *list)
      if (o->type == BasicObject::TypeBoundingVolume && !bounded.HasMember(o) && !orphans.HasMember(o))
        orphans.Add(o);
  for (TObject3D* o : orphans) {
    auto* volume = static_cast<TBoundingVolume*>(o);
    // An orphan was not under the root when that was separated, so its own leaves must be moved
    // forward before it can be released.
    volume->SeparateUnboundeds();
    ReleasePreparedTree(volume);
  }

  draw->enclosingObjects->Flush();
  // The orphans are freed by now, so only their addresses are compared and they are not entered.
  for (TObject3D* o : b)
    if (!orphans.HasMember(o)) AddEnclosing(o, draw);

  // Only copies may be tinted: without a light list, info->sun would be the scene's own light and
  // would darken or brighten further with each frame. InitVariables has already multiplied the
  // scene colour into sunColour, so tinting earlier would apply it twice.
  if (info->lights && scene) {
    auto tint = [&](TLight* l) {
      l->colour.x *= scene->lightColour.x;
      l->colour.y *= scene->lightColour.y;
      l->colour.z *= scene->lightColour.z;
    };
    if (scene->applyToAllLights) {
      for (TLight* l : *info->lights) tint(l);
    } else if (info->sun) {
      tint(info->sun);
    }
  }

  if (scene && scene->cloudLayers) {
    TArray<CloudLayer*>& layers = *scene->cloudLayers;
    // Sorts the scene's own list in place, so the new order outlasts the frame.
    std::stable_sort(layers.begin(), layers.end(), CloudLayerBefore);
  }
}
