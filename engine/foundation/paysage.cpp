#include "engine/foundation/paysage.h"

std::int32_t TPaysage::GetLayerStatus(unsigned int layer) const {
  return layer < static_cast<unsigned int>(kLayers) ? layerStatus[layer] : kLayerHidden;
}

bool TPaysage::IsLayerActive(unsigned int layer) const { return GetLayerStatus(layer) == kLayerNormal; }

void TPaysage::SetLayerStatus(unsigned int layer, std::int32_t status) {
  if (layer < static_cast<unsigned int>(kLayers)) layerStatus[layer] = status;
}
