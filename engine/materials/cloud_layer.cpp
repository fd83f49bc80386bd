/*
 * Makes each layer the owner of its material: assignment takes a deep copy, ReleaseMaterial
 * receives what a layer gives up, and equality compares materials by content.
 */
#include "engine/foundation/cloud_layer.h"

#include "engine/foundation/engine_link.h"
#include "engine/materials/texture.h"

CloudLayer::~CloudLayer() {
  // Detached before the release, so the layer never points at a material already given up.
  Texture* m = material;
  material = nullptr;
  ReleaseMaterial(m);
}

CloudLayer& CloudLayer::operator=(const CloudLayer& o) {
  if (this == &o) return *this;
  exposure = o.exposure;
  altitude = o.altitude;
  boostGlobal = o.boostGlobal;
  boostNearSun = o.boostNearSun;
  horizonThickness = o.horizonThickness;
  // Copy first: the source's material may be reachable from ours.
  Texture* copy = o.material ? new Texture(*o.material) : nullptr;
  Texture* old = material;
  material = copy;
  ReleaseMaterial(old);
  return *this;
}

bool CloudLayer::operator==(const CloudLayer& o) const {
  if (exposure != o.exposure || altitude != o.altitude || boostGlobal != o.boostGlobal ||
      boostNearSun != o.boostNearSun || horizonThickness != o.horizonThickness)
    return false;
  // With either material missing, the layers match only if both are null.
  if (!material || !o.material) return material == o.material;
  return *material == *o.material;
}
