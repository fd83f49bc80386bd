#include "engine/render/sky_colour.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/colour.h"
#include "engine/foundation/colour_channel.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/impact_info.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/light.h"
#include "engine/geometry/sky_layer_light.h"
#include "engine/materials/colour_map_lookup.h"
#include "engine/materials/shading_state.h"
#include "engine/materials/texture.h"
#include "engine/render/atmosphere_blend.h"

namespace {

constexpr double kFarPoint = 100000000.0;  // the sky dome is looked up this far along the ray
constexpr double kNearestCloud = 0.00001;

// The fade-out colour of the object a ray leaves the scene from, when the
// ray starts inside a see-through one.
bool FadeColourSeenFromInside(const Ray& ray, TDrawInfo* draw, CLRINT& colour) {
  if (!ray.skipList || ray.skipList->IsEmpty()) return false;
  const int first = ray.skipList.LowerBound();
  // No hit here: an object of several materials fades with the part the ray entered it through.
  Texture* m = InsideEntryMaterial(draw, ray.skipList[first], ray.skipList.PartAt(first));
  if (!m || m->oneSided) return false;
  CLR fade{};
  float k = 0;
  if (m->kind != Texture::KindMixed) {
    fade = m->transparency.fadeOutColour;
    k = m->transparency.clearness;
  } else {
    const TransparencyParams* first = m->material1 ? &m->material1->transparency : nullptr;
    const TransparencyParams* second = m->material2 ? &m->material2->transparency : nullptr;
    const bool firstClear = first && first->globalTransparency != 0;
    const bool secondClear = second && second->globalTransparency != 0;
    if (firstClear && secondClear) {
      const CLR &a = first->fadeOutColour, &b = second->fadeOutColour;
      fade = CLR{static_cast<std::uint8_t>((a.b + b.b) * 0.5), static_cast<std::uint8_t>((a.g + b.g) * 0.5),
                 static_cast<std::uint8_t>((a.r + b.r) * 0.5)};
      k = (first->clearness + second->clearness) * 0.5f;
    } else if (secondClear) {
      fade = second->fadeOutColour, k = second->clearness;
    } else if (firstClear) {
      fade = first->fadeOutColour, k = first->clearness;
    }
  }
  if (k == 0) return false;
  colour = CLRINT{fade.r, fade.g, fade.b};
  return true;
}

std::uint8_t GlowChannel(float q, float sun) {
  const float v = std::floor(q * sun);
  if (!(v > 0)) return 0;  // NaN too
  return v >= 255 ? 255 : static_cast<std::uint8_t>(v);
}

// The sky map's position of a far point at altitude pz: 1 at and below the
// map's lowest altitude, 0 at and above its top.
float MapPosition(const TPaysage& scene, float pz) {
  const float L = scene.SkyMapLowest, Hm = scene.SkyMapHeight;
  if (Hm == 0) return pz <= L ? 1.0f : 0.0f;
  return std::clamp((L + Hm - pz) / Hm, 0.0f, 1.0f);
}

// A colour map position; out-of-range values (a damaged distortion) would
// make the conversion undefined.
int MapIndex(float v) {
  if (!(v > 0)) return 0;  // NaN too
  return v >= 10000 ? 10000 : static_cast<int>(v);
}

// CloudLayerDistance for the sky below, inline: the exported one is
// reached through the library's PLT, for every layer of every sky ray.
float LayerDistance(const VECTEUR& origin, const VECTEUR& d, float altitude) {
  const VECTEUR P{origin.x, origin.y, origin.z + kPlanetRadius};
  const double b = Dot(d, P);
  const double R = kPlanetRadius + altitude;
  const double disc = b * b - (Dot(P, P) - R * R);
  if (disc < 0) return 0;
  const double t1 = -std::sqrt(disc) - b, t2 = std::sqrt(disc) - b;
  if (t1 > kNearestCloud) return static_cast<float>(t1);
  if (t2 > kNearestCloud) return static_cast<float>(t2);
  return 0;
}

}  // namespace

float CloudLayerDistance(const VECTEUR& origin, const VECTEUR& d, float altitude) {
  return LayerDistance(origin, d, altitude);
}

void SkyColour(Ray* ray, CLRINT& colour, TGlobalInfo* info, TDrawInfo* draw) {
  if (FadeColourSeenFromInside(*ray, draw, colour)) return;
  colour = CLRINT{0, 0, 0};
  if (!draw || !draw->scene) return;
  TPaysage& scene = *draw->scene;
  const VECTEUR& o = ray->origin;
  const VECTEUR& d = ray->direction;

  const float pz = static_cast<float>(o.z + kFarPoint * d.z);
  const float Fa = scene.SkyFogMaxAltitude;
  const float f = Fa != 0 ? (Fa - pz) / Fa : 0.0f;
  const float skyFog = std::min(1.0f, f >= 0 ? f * f * scene.SkyFogThickness : 0.0f);
  const float g = MapPosition(scene, pz);

  TLight* sun = info ? info->sun : nullptr;
  const float s = sun ? std::clamp(static_cast<float>(-Dot(d, sun->normal)), 0.0f, 1.0f) : 0.0f;

  CLRINT base;
  const float Ts = scene.SunDiscCosine;
  if (s > Ts) {
    ExtraireCouleur(MapIndex((s - Ts) * 10000 / (1 - Ts)), &scene.SunColorMap, base);
  } else {
    const float D = scene.SkyMapSunDistortion;
    const float pulled = D + 1 == 0 ? g : (s * D + g) / (D + 1);
    ExtraireCouleur(MapIndex((1 - pulled) * 10000), &scene.SkyColorMap, base);
  }

  const float Gt = scene.SunGlowThreshold;
  const float q = Gt < 1 ? (s - Gt) * scene.SunGlowIntensity / (1 - Gt) : 0.0f;
  if (q > 0) {
    const float glow = 255 * q * q * q * q;
    base.r = ChannelOf(base.r + GlowChannel(glow, draw->sunColour.x));
    base.g = ChannelOf(base.g + GlowChannel(glow, draw->sunColour.y));
    base.b = ChannelOf(base.b + GlowChannel(glow, draw->sunColour.z));
  }

  float T = 1;
  const VECTEUR P{o.x, o.y, o.z + kPlanetRadius};
  if (scene.cloudLayers) {
    for (CloudLayer* layer : *scene.cloudLayers) {
      if (!layer || !layer->material) continue;
      const float t = LayerDistance(o, d, layer->altitude);
      if (t == 0) continue;
      const VECTEUR K = P + static_cast<double>(t) * d;
      ImpactInfo impact;
      impact.worldPoint = impact.objectPoint = 0.0005 * (K - VECTEUR{0, 0, kPlanetRadius});
      impact.worldNormal = impact.objectNormal = Normalized(K);

      const float boost = 1 + layer->boostGlobal + layer->boostNearSun * T;
      float rho = layer->horizonThickness * layer->altitude / t;
      rho = rho >= 1 ? 1 : rho * rho;
      const float E = std::exp2(layer->exposure);

      // Made from the render's copies, not by scaling the light found: a
      // reflective cloud shades its reflection, and a reflected ray that
      // leaves the scene comes back here with this layer's light still set.
      const float k = boost * E;
      CLRINT cloud;
      float a;
      {
        const SkyLayerLightScope layerLight(
            sun, VECFLOAT{draw->sunColour.x * k, draw->sunColour.y * k, draw->sunColour.z * k}, scene,
            VECFLOAT{draw->ambientColour.x * E, draw->ambientColour.y * E, draw->ambientColour.z * E});
        a = layer->material->ExtraireAspect(impact, static_cast<float>(kFarPoint), ray, cloud, info, draw, nullptr,
                                            0.01f * draw->pixelFootprint * t);
      }

      const float w = T * rho;
      colour.r = ChannelOf(colour.r + cloud.r * w);
      colour.g = ChannelOf(colour.g + cloud.g * w);
      colour.b = ChannelOf(colour.b + cloud.b * w);
      T *= 1 - rho * (1 - a);
      if (T < 0.009f) {
        T = 0;
        break;
      }
    }
  }

  colour.r = ChannelOf(base.r * T + colour.r);
  colour.g = ChannelOf(base.g * T + colour.g);
  colour.b = ChannelOf(base.b * T + colour.b);

  AddHaze(colour, scene.HazeColor, (1 - 0.8f * HazeLuminance(colour)) * skyFog);
  BlendFog(colour, scene.FogColor, skyFog);
}
