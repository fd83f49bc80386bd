#include "engine/geometry/light_contribution.h"

#include "engine/foundation/colour.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/render_settings.h"
#include "engine/foundation/tracing_calls.h"
#include "engine/geometry/light.h"
#include "engine/geometry/light_shading_calls.h"
#include "engine/geometry/scratch_ray.h"

namespace {

// 1 / 255 as the shading has always written it.
constexpr float kByteScale = 0.0039215686f;

bool TracesCastShadows(const TRenderQuality& q) { return q.subRays && q.castShadows; }

// The light that passes the objects between the point and the light, 0..255.
CLRINT TraceShadowRay(Ray* ray, float inverseDistance, TGlobalInfo* global, TDrawInfo* info) {
  CLRINT passed{0, 0, 0};
  TraceRayByMode(ray, info, 1.0f / inverseDistance, passed, global);
  return passed;
}

}  // namespace

bool TLight::ComputeLightContribution(Texture* material, float mix, Ray* ray, bool clouds, VECTEUR& normal,
                                      float inverseDistance, VECFLOAT& out, TGlobalInfo* global, TDrawInfo* info,
                                      const BasicObject* object) {
  ScratchRay shadow;
  Ray& r = *shadow;
  CopyRayKeepingStorage(r, *ray);
  r.origin = r.origin + 0.00001 * normal;

  const float cosine = static_cast<float>(normal.x) * static_cast<float>(r.direction.x) +
                       static_cast<float>(normal.y) * static_cast<float>(r.direction.y) +
                       static_cast<float>(normal.z) * static_cast<float>(r.direction.z);
  float e = MaterialShadowTransition(material, mix, cosine);
  if (clouds) e *= ComputeCloudShadow(&r, global, info);

  const TRenderQuality& quality = RenderSettingsOf(info).quality;
  if (e <= 0) {
    out = VECFLOAT{};
    return false;
  }
  if (!GetLightColour(&r, inverseDistance, out)) return false;
  out = {out.x * e, out.y * e, out.z * e};
  if (TracesCastShadows(quality) && object) {
    const CLRINT s = TraceShadowRay(&r, inverseDistance, global, info);
    out = {out.x * (s.r * kByteScale), out.y * (s.g * kByteScale), out.z * (s.b * kByteScale)};
  }
  return out.x != 0 || out.y != 0 || out.z != 0;
}

float ComputeCloudShadow(Ray*, TGlobalInfo*, TDrawInfo*) { return 1.0f; }
