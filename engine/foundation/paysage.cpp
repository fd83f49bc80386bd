#include "engine/foundation/paysage.h"

#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"

std::int32_t TPaysage::GetLayerStatus(unsigned int layer) const {
  return layer < static_cast<unsigned int>(kLayers) ? layerStatus[layer] : kLayerHidden;
}

bool TPaysage::IsLayerActive(unsigned int layer) const { return GetLayerStatus(layer) == kLayerNormal; }

void TPaysage::SetLayerStatus(unsigned int layer, std::int32_t status) {
  if (layer < static_cast<unsigned int>(kLayers)) layerStatus[layer] = status;
}

namespace {
// Presets 0 to 20, rounded to single precision (11 is 2.21 as the system has it).
constexpr float kPresetRatios[21] = {
    4.0f / 3.0f,     3.0f / 4.0f,     3.0f / 2.0f,     2.0f / 3.0f,     1.0f,          18.0f / 13.0f, 13.0f / 18.0f,
    10.0f / 7.0f,    16.0f / 9.0f,    1.85f,           46.0f / 21.0f,   2.21f,         2.35f,         8.0f / 3.0f,
    2.75f,           2.76f,           2.88f,           279.0f / 216.0f, 216.0f / 279.0f, 297.0f / 210.0f, 210.0f / 297.0f,
};
constexpr int kFreePreset = 21;
constexpr int kRenderAreaPreset = 22;

float RatioOr43(float width, float height) { return height > 0 && width > 0 ? width / height : 4.0f / 3.0f; }
}  // namespace

float GetPictureAspectRatio(const TPaysage& scene) {
  if (scene.panoramicView) return scene.panoramicAngle;
  const std::int32_t preset = scene.aspectPreset;
  if (preset >= 0 && preset < kFreePreset) return kPresetRatios[preset];
  if (preset == kRenderAreaPreset) {
    if (scene.renderAreaSet != 1) return 4.0f / 3.0f;
    const std::int64_t width = std::int64_t{scene.renderArea[2]} - scene.renderArea[0];
    const std::int64_t height = std::int64_t{scene.renderArea[3]} - scene.renderArea[1];
    return RatioOr43(static_cast<float>(width), static_cast<float>(height));
  }
  const TEnvironment& settings = EngineEnvironment();
  if (settings.OutputHeight == 0) return 4.0f / 3.0f;
  return static_cast<float>(settings.OutputWidth) / static_cast<float>(settings.OutputHeight);
}
