// Plant leaves are cut out by their material's transparency; the plant
// queries sit below the materials and read it through this reader.
#include "engine/foundation/impact_info.h"
#include "engine/geometry/plant.h"
#include "engine/materials/texture.h"

namespace {
float LeafTransparency(Texture& material, ImpactInfo& hit, TObject3D* object) {
  return material.ExtraireTransparence(hit, object);
}
[[maybe_unused]] const bool leafReaderInstalled = (SetLeafTransparencyReader(LeafTransparency), true);
}  // namespace
