/*
 * Computes how much of one light reaches a shaded point. ComputeLightContribution works on a
 * scratch copy of the ray and folds the surface's angle and, on request, the cloud shadow into one
 * factor e. A light without size then takes at most one shadow ray, while a light with size
 * averages jittered samples over a cone. ComputeCloudShadow multiplies what the cloud layers along
 * the ray let through.
 */
#include "engine/geometry/light_contribution.h"

#include <cmath>

#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/colour.h"
#include "engine/foundation/colour_channel.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/impact_info.h"
#include "engine/foundation/material_switches.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/render_settings.h"
#include "engine/foundation/tracing_calls.h"
#include "engine/geometry/distributed_rays.h"
#include "engine/geometry/geometry_utils.h"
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

// Both sample arrays have this size and the budget never exceeds it, which keeps i in range.
constexpr int kSoftSamples = 25;

// Soft shadows: shadow rays spread over the cone of the light's size, pass
// after pass until their colours agree. Out of line, so that the sharp
// shadows of most lights keep a small frame.
[[gnu::noinline]] bool SoftShadowContribution(TLight& light, Ray& r, float e, VECTEUR& normal, float inverseDistance,
                                              VECFLOAT& out, TGlobalInfo* global, TDrawInfo* info,
                                              const TRenderQuality& quality) {
  VECTEUR u, v, w;
  // Taken before the loop, which overwrites r.direction with each sample. The base stands on the
  // reversed direction, hence the minus before s.z * w below.
  BuildBase(r.direction * -1.0, u, v, w);
  const int budget = quality.superSampling && quality.softShadows ? kSoftSamples : 1;
  // A pass of no samples would never advance i, so the least is one.
  const int perPass = quality.samplesPerPass < 1 ? 1 : quality.samplesPerPass;
  WeightedSample samples[kSoftSamples];
  VECTEUR directions[kSoftSamples];
  CLRINT mean;
  int i = 0;
  for (;;) {
    for (int k = 0; k < perPass && i < budget; ++k, ++i) {
      WeightedSample& sample = samples[i];
      sample.weight = JitterConeDirection(light.size, directions, i);
      const VECTEUR& s = directions[i];
      VECTEUR d = s.x * u + s.y * v - s.z * w;
      // A sample below the surface is mirrored through the cone's axis: its u and v parts change
      // sign, its part along w stays.
      if (Dot(d, normal) <= 0) d = (-s.x) * u - s.y * v - s.z * w;
      r.direction = d;
      VECFLOAT lc;
      // Set before the early exits, so an unlit sample still counts in the mean, as black.
      sample.colour = CLRINT{0, 0, 0};
      if (e <= 0 || !light.GetLightColour(&r, inverseDistance, lc)) continue;
      sample.colour = {ChannelOf(lc.x * 255 * e), ChannelOf(lc.y * 255 * e), ChannelOf(lc.z * 255 * e)};
      if (!TracesCastShadows(quality)) continue;
      const CLRINT passed = TraceShadowRay(&r, inverseDistance, global, info);
      sample.colour = {ChannelOf(passed.r * kByteScale * sample.colour.r),
                       ChannelOf(passed.g * kByteScale * sample.colour.g),
                       ChannelOf(passed.b * kByteScale * sample.colour.b)};
    }
    // Judges all samples so far, not just the last pass, and fills mean as well.
    const float spread = WeightedStandardDiv(samples, i, mean);
    // With 3 samples per pass and colours that keep disagreeing, i goes 3, 6, up to 24, and the
    // last pass adds one to reach 25.
    if (!(spread > quality.threshold) || i >= budget) break;
  }
  out = {mean.r * kByteScale, mean.g * kByteScale, mean.b * kByteScale};
  return out.x != 0 || out.y != 0 || out.z != 0;
}

}  // namespace

bool TLight::ComputeLightContribution(Texture* material, float mix, Ray* ray, bool clouds, VECTEUR& normal,
                                      float inverseDistance, VECFLOAT& out, TGlobalInfo* global, TDrawInfo* info,
                                      const BasicObject* object) {
  ScratchRay shadow;
  Ray& r = *shadow;
  CopyRayKeepingStorage(r, *ray);
  // Lifts the start off the surface along the normal, so that the shadow ray does not begin on the
  // surface it leaves.
  r.origin = r.origin + 0.00001 * normal;

  const float cosine = static_cast<float>(normal.x) * static_cast<float>(r.direction.x) +
                       static_cast<float>(normal.y) * static_cast<float>(r.direction.y) +
                       static_cast<float>(normal.z) * static_cast<float>(r.direction.z);
  float e = MaterialShadowTransition(material, mix, cosine);
  if (clouds) e *= ComputeCloudShadow(&r, global, info);

  const TRenderQuality& quality = RenderSettingsOf(info).quality;
  // Without an object a light with size takes the sharp path too, where no shadow ray is traced.
  if (size != 0 && object)
    return SoftShadowContribution(*this, r, e, normal, inverseDistance, out, global, info, quality);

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

float ComputeCloudShadow(Ray* ray, TGlobalInfo* global, TDrawInfo* info) {
  const TPaysage* scene = info ? info->scene : nullptr;
  if (!scene || !ray) return 1;
  const double f = scene->sunMaskedByClouds;
  if (f == 0 || !scene->cloudLayers) return 1;
  double passed = 1;
  // Moves the origin to coordinates centred on the earth, where each layer is a sphere around
  // zero.
  const VECTEUR o = ray->origin + VECTEUR{0, 0, kEarthRadius};
  const VECTEUR& d = ray->direction;
  for (CloudLayer* layer : *scene->cloudLayers) {
    // A layer without a material, or whose material casts no shadow, darkens nothing.
    if (!layer || !layer->material || !ReadMaterialFlags(*layer->material).castShadows) continue;
    const double altitude = layer->altitude;
    // At altitude 3000 * f the weight 1.5 * f - 0.0005 * altitude below reaches zero; higher
    // layers would get a negative one and brighten the sun.
    if (3000 * f < altitude) continue;
    const double radius = kEarthRadius + altitude;
    const double b = Dot(d, o);
    const double disc = b * b - (Dot(o, o) - radius * radius);
    if (disc < 0) continue;
    const double q = std::sqrt(disc);
    double t = -q - b;
    // From below a layer the origin lies inside its sphere, so the near root is negative and the
    // far one is the crossing.
    if (!(t > 0.00001)) t = q - b;
    if (!(t > 0.00001)) continue;
    const VECTEUR p = o + t * d;
    ImpactInfo hit;
    hit.worldPoint = hit.objectPoint = VECTEUR{p.x, p.y, p.z - kEarthRadius} * 0.0005;
    const double length = Length(p);
    hit.worldNormal = hit.objectNormal = length == 0 ? p : p * (1 / length);
    // The layer thins towards the horizon: its fade distance is the
    // thickness near the horizon, weighed against the distance as the sky does.
    double a = layer->horizonThickness / (0.0005 * t);
    // For thickness 0.5, distance and altitude 2000 and f = 1, the ratio 0.5 squares to 0.25, and
    // the next line halves it to 0.125.
    a = a < 1 ? a * a : 1;
    a = std::min(a * (1.5 * f - 0.0005 * altitude), 1.0);
    const double through = CloudLayerTransmission(layer->material, hit, ray, global, info);
    // Only the share a of the layer filters: through = 0.5 with a = 0.125 leaves 0.9375.
    passed *= 1 - (1 - through) * a;
    if (passed < 0.009) {
      passed = 0;
      break;
    }
  }
  // f also limits the darkening: with f = 0.8 a fully opaque sky still passes 0.2.
  return static_cast<float>(1 - (1 - passed) * f);
}
