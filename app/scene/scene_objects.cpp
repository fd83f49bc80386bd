/*
 * Inserts an object into its layer's slice of the scene's object list, where layer L covers
 * layerStart[L] up to, but not including, layerStart[L + 1].
 */
#include "app/scene/scene_objects.h"

#include "engine/foundation/basic_object.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"

bool AddObject(TPaysage& scene, BasicObject* object, int position, int layer) {
  if (!object || !scene.objects) return false;
  if (layer == -1) layer = scene.activeLayer;
  if (layer < 0 || layer >= TPaysage::kLayers) return false;
  object->SetLayer(static_cast<unsigned>(layer));
  const int first = scene.layerStart[layer];
  const int end = scene.layerStart[layer + 1];
  // The table may not match a list changed behind it: stay within the list.
  const int count = scene.objects->Count();
  int at = position < 0 || position > end ? end : (position < first ? first : position);
  if (at > count) at = count;
  if (at < 0) at = 0;
  scene.objects->AddAt(object, at);
  // Later layers shift by one: starts 0, 1, 3 become 0, 2, 4 after an insertion into layer 0.
  for (int i = layer + 1; i <= TPaysage::kLayers; ++i) ++scene.layerStart[i];
  return true;
}
