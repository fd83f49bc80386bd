#include "material_flags.h"

#include "basic_object.h"
#include "draw_info.h"
#include "paysage.h"
#include "texture.h"

namespace {
MaterialFlags DefaultReader(const Texture& m) { return {m.oneSided != 0, m.castShadows != 0}; }
MaterialFlagsReader reader = DefaultReader;
}  // namespace

void SetMaterialFlagsReader(MaterialFlagsReader r) { reader = r ? r : DefaultReader; }

MaterialFlags SceneMaterialFlags(const TDrawInfo* info, unsigned int index) {
  if (!info || !info->scene || !info->scene->materials) return {};
  const TArray<Texture*>& list = *info->scene->materials;
  if (index >= static_cast<unsigned int>(list.GetItemsInContainer())) return {};
  const Texture* material = list[static_cast<int>(index)];
  if (!material) return {};
  return reader(*material);
}

MaterialFlags ObjectMaterialFlags(const TDrawInfo* info, BasicObject* object) {
  if (!object) return {};
  return SceneMaterialFlags(info, object->GetTexture());
}
