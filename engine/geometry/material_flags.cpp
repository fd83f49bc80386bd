#include "material_flags.h"

#include "basic_object.h"
#include "draw_info.h"
#include "paysage.h"
#include "texture.h"

MaterialFlags SceneMaterialFlags(const TDrawInfo* info, unsigned int index) {
  if (!info || !info->scene || !info->scene->materials) return {};
  const TArray<Texture*>& list = *info->scene->materials;
  if (index >= static_cast<unsigned int>(list.GetItemsInContainer())) return {};
  const Texture* material = list[static_cast<int>(index)];
  if (!material) return {};
  return {material->oneSided != 0, material->castShadows != 0};
}

MaterialFlags ObjectMaterialFlags(const TDrawInfo* info, BasicObject* object) {
  if (!object) return {};
  return SceneMaterialFlags(info, object->GetTexture());
}
