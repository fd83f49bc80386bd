#include "engine/geometry/light_shading_calls.h"
#include "engine/materials/texture.h"

float MaterialShadowTransition(const Texture* material, float mix, float cosine) {
  if (!material) {
    static const float kThreshold = 0.8f, kSlope = 1.25f;
    if (cosine >= kThreshold) return 1.0f;
    const float e = 1.0f - (kThreshold - cosine) * kSlope;
    return e > 0 ? e : 0.0f;
  }
  if (mix != 0) {
    const Texture* first = material->material1;
    const Texture* second = material->material2;
    if (first && second) return (1 - mix) * first->Eclairement(cosine) + mix * second->Eclairement(cosine);
    if (first || second) return (first ? first : second)->Eclairement(cosine);
  }
  return material->Eclairement(cosine);
}

float CloudLayerTransmission(Texture*, ImpactInfo&, Ray*, TGlobalInfo*, TDrawInfo*) { return 1.0f; }
