/*
 * Looks up a scene's material by index and reads its switches, falling back to default flags when
 * there is no material to read.
 */
#include "engine/geometry/material_flags.h"

#include "engine/foundation/basic_object.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/paysage.h"

Texture* SceneTexture(const TDrawInfo* info, unsigned int index) {
  if (!info || !info->scene || !info->scene->materials) return nullptr;
  TArray<Texture*>& list = *info->scene->materials;
  // Compared unsigned, so 0xFFFFFFFF is out of range here instead of becoming -1 in the cast
  // below.
  if (index >= static_cast<unsigned int>(list.GetItemsInContainer())) return nullptr;
  return list[static_cast<int>(index)];
}

MaterialFlags SceneMaterialFlags(const TDrawInfo* info, unsigned int index) {
  const Texture* material = SceneTexture(info, index);
  if (!material) return {};
  return ReadMaterialFlags(*material);
}

MaterialFlags ObjectMaterialFlags(const TDrawInfo* info, BasicObject* object) {
  if (!object) return {};
  return SceneMaterialFlags(info, object->GetTexture());
}
