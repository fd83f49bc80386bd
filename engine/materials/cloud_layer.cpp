#include "engine/foundation/cloud_layer.h"

#include "engine/foundation/engine_link.h"
#include "engine/materials/texture.h"

CloudLayer::~CloudLayer() {
  Texture* m = material;
  material = nullptr;
  ReleaseMaterial(m);
}
