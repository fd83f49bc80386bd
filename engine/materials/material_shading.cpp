/*
 * Turns a ray's hit on a material into a colour and a returned transparency.
 * Texture::ExtraireAspect hands shadow rays to ExtraireShadow; for other rays it fills one
 * ShadingState, which the later steps read and change. ShadeSimple or ShadeMixed first set colour,
 * normal, reflectivity and transparency, then transmitted and reflected rays are traced, then the
 * opaque share is worked out, and last come lights, ambient light and fading inside objects. That
 * order matters, because the lights need the bumped normal and the opaque share. The colour builds
 * up in out, and mixed materials may call ExtraireAspect again for their parts.
 */
#include <algorithm>
#include <cmath>

#include "engine/foundation/colour_channel.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/impact_info.h"
#include "engine/foundation/object3d.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/render_settings.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/light.h"
#include "engine/geometry/light_shading_calls.h"
#include "engine/geometry/material_flags.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/scratch_ray.h"
#include "engine/geometry/sky_layer_light.h"
#include "engine/materials/colour_map_lookup.h"
#include "engine/materials/filter_evaluation.h"
#include "engine/materials/noise_kernels.h"
#include "engine/materials/perturbation.h"
#include "engine/materials/picture_mapping.h"
#include "engine/materials/shading_state.h"
#include "engine/materials/texture.h"

namespace {

constexpr double kDirectionalDistance = 1e8;  // a directional light stands this far away

// Always inline: called for every light and for the ambient term of every hit.
[[gnu::always_inline]] inline void AddTo(CLRINT& out, double r, double g, double b) {
  out.r = ChannelOf(out.r + r);
  out.g = ChannelOf(out.g + g);
  out.b = ChannelOf(out.b + b);
}

// The bump function, filtered, at q.
float BumpAt(Texture& m, const VECTEUR& q, const VECTEUR& n, TObject3D* object, bool world) {
  return ExtraireFiltre(m.bumpFunction.ExtraireFonction(q, n, object, world) * 10000.0f, &m.bumpFilter);
}

// The gradient vector turned into a normal: away from the gradient on an
// object, towards it on a preview shape; nearly straight up is straight up.
VECTEUR BumpedNormal(const VECTEUR& n0, const VECTEUR& g, bool object) {
  VECTEUR n = Normalized(object ? n0 - g : n0 + g);
  if (n.z > 0.9999) n = {0, 0, 1};
  return n;
}

// The procedural colour for the colour function's value v.
void ProceduralColour(Texture& m, float v, CLRINT& out) {
  const float f = ExtraireFiltre(v * 10000.0f, &m.colourFilter);
  ExtraireCouleur(static_cast<int>(f * 10000.0f), &m.colourMap, out);
}

// Bumps are sampled at steps of d; without a usable step there is no slope.
bool UsableStep(float d) { return d != 0 && std::isfinite(d); }

// Out of line, as the mix below: four function samples dwarf a call, and
// inline they spread the plain shading's path over more cache lines.
[[gnu::noinline]] float ShadeSimpleBumps(Texture& m, ShadingState& s, float d, bool world) {
  const VECTEUR& p = s.P;
  const float bump = BumpAt(m, p, s.N0, s.object, world);
  if (!UsableStep(d)) return bump;
  const double bx = BumpAt(m, p + VECTEUR{d, 0, 0}, s.N0, s.object, world);
  const double by = BumpAt(m, p + VECTEUR{0, d, 0}, s.N0, s.object, world);
  const double bz = BumpAt(m, p + VECTEUR{0, 0, d}, s.N0, s.object, world);
  // Differences along the three axes become slopes. With gain 2, d 0.1 and a rise of 0.01 along x,
  // the gradient there is 0.2, and on an object an upright normal leans to (-0.2, 0, 1) before it
  // is normalized.
  const double k = m.bumpGain / d;
  s.N = BumpedNormal(s.N0, VECTEUR{bx - bump, by - bump, bz - bump} * k, s.object != nullptr);
  return bump;
}

void ShadeSimple(Texture& m, ShadingState& s, float d, float& bump) {
  const bool world = m.worldCoordinates != 0;
  s.diffuse = m.diffuse;
  s.ambient = m.ambient;
  // Moves s.P itself, so the colour, reflection, transparency, bump and highlight reads that
  // follow use the displaced point.
  m.AppliquerDeplacements(s.P);
  // Both read the one function at the same point when it follows the colour.
  const bool shared = m.TransparencyFollowsColour();
  const float v = shared ? m.colourFunction.ExtraireFonction(s.P, s.N0, s.object, world) : 0.0f;
  if (shared)
    ProceduralColour(m, v, s.S);
  else if (m.colourMode == Texture::ColourProcedural)  // as ExtraireCouleurMatiere, without its call
    ProceduralColour(m, m.colourFunction.ExtraireFonction(s.P, s.N0, s.object, world), s.S);
  else
    m.ExtraireCouleurMatiere(s.P, s.N0, s.S, s.object);
  const TRenderQuality& q = s.Quality();
  // Reflectivity is left unread at the last ray level, where no reflected ray may follow. Without
  // an object the quality switches are ignored.
  if (s.ray->level < kLastLevel && ((q.subRays && q.reflections) || !s.object))
    s.R = m.reflection.ExtraireReflexion(s.P, s.N0, s.reflectionBlur, s.object, world);
  if ((q.subRays && q.transparency) || !s.object)
    s.T = shared ? m.transparency.TransparencyOfFunctionValue(v, s.transparencyBlur)
                 : m.transparency.ExtraireTransparence(s.P, s.N0, s.transparencyBlur, s.object, world);
  // An additive material lets the background through whole: T becomes 1, and T0 keeps the
  // material's own value for the opaque share in ExtraireAspect.
  if (m.additive) {
    s.T0 = s.T;
    s.T = 1;
  }
  s.refractionIndex = m.transparency.refractionIndex;

  bump = HasNoBumps(m) ? 0.0f : ShadeSimpleBumps(m, s, d, world);
}

// Shades the blend of the two sub-materials (both present). True when one of
// them shades the point alone, or the simple blend did: result then holds
// what ExtraireAspect returns.
[[gnu::noinline]] bool ShadeMixed(Texture& m, ShadingState& s, float d, float& bump, CLRINT& out, float& result) {
  Texture& a = *m.material1;
  Texture& b = *m.material2;
  const bool world = m.worldCoordinates != 0;
  const VECTEUR& n = m.worldOrientation ? s.N0 : s.hit.objectNormal;
  const float env = MixEnvironment(m, s.P, n, false);
  const float f = Distribution(m, s.P, n, s.object) + env;
  // With threshold 0.4 and strip 0.2, f = 0.3 is the first material alone, 0.5 gives a weight of
  // 0.5, and 0.7 is the second alone. Method 4 skips that last shortcut, so its weight can pass 1
  // and is capped further down.
  if (f < m.mixThreshold) {
    result = a.ExtraireAspect(s.hit, s.t, s.ray, out, s.gi, s.di, s.object, d);
    return true;
  }
  if (f >= m.mixThreshold + m.mixStripWidth && m.mixingMethod != 4) {
    result = b.ExtraireAspect(s.hit, s.t, s.ray, out, s.gi, s.di, s.object, d);
    return true;
  }
  float w = MixWeight(m, f);
  if (m.mixingMethod == 0) {
    // Copied before the first shading, because in bake mode ExtraireAspect writes the bump height
    // into hit.worldNormal.z and the second material has to start from the original hit.
    ImpactInfo second = s.hit;
    CLRINT c1, c2;
    const float a1 = a.ExtraireAspect(s.hit, s.t, s.ray, c1, s.gi, s.di, s.object, d);
    const float a2 = b.ExtraireAspect(second, s.t, s.ray, c2, s.gi, s.di, s.object, d);
    out = {ChannelOf(c2.r * w + c1.r * (1 - w)), ChannelOf(c2.g * w + c1.g * (1 - w)),
           ChannelOf(c2.b * w + c1.b * (1 - w))};
    result = (1 - w) * a1 + w * a2;
    return true;
  }
  float bw;  // the weight of the second material's bumps
  switch (m.mixingMethod) {
    case 2:
      // An S-shaped ramp that flattens at both edges of the strip: 0.25 becomes 0.0625 x 2.5 =
      // 0.156, and 0.5 stays 0.5.
      w = w * w * (3 - 2 * w);
      bw = w;
      break;
    case 3:
      // Method 3 fades the bumps across the strip while the colour and lighting values are wholly
      // the second material's.
      bw = w;
      w = 1;
      break;
    case 4:
      w = std::min(w, 1.0f);
      bw = 0;
      break;
    default:
      bw = w;
      break;
  }
  s.diffuse = (1 - w) * a.diffuse + w * b.diffuse;
  s.ambient = (1 - w) * a.ambient + w * b.ambient;

  // The sub-materials have their own coordinates and displacements, so colour, reflection and
  // transparency are sampled at separate points p1 and p2.
  VECTEUR p1 = a.worldCoordinates ? s.hit.worldPoint : s.hit.objectPoint;
  VECTEUR p2 = b.worldCoordinates ? s.hit.worldPoint : s.hit.objectPoint;
  a.AppliquerDeplacements(p1);
  b.AppliquerDeplacements(p2);
  CLRINT c1{0, 0, 0}, c2{0, 0, 0};
  a.ExtraireCouleurMatiere(p1, s.N0, c1, s.object);
  b.ExtraireCouleurMatiere(p2, s.N0, c2, s.object);
  s.S = {ChannelOf((1 - w) * c1.r + w * c2.r), ChannelOf((1 - w) * c1.g + w * c2.g),
         ChannelOf((1 - w) * c1.b + w * c2.b)};
  // Colour and lighting only: everything else is the first material's.
  if (m.mixingMethod == 4) w = 1e-8f;

  const TRenderQuality& q = s.Quality();
  if (s.ray->level < kLastLevel && q.subRays && q.reflections) {
    const float r1 = a.reflection.ExtraireReflexion(p1, s.N0, s.reflectionBlur, s.object, world);
    const float r2 = b.reflection.ExtraireReflexion(p2, s.N0, s.reflectionBlur, s.object, world);
    s.R = (1 - w) * r1 + w * r2;
  }
  const float t1 = a.transparency.ExtraireTransparence(p1, s.N0, s.transparencyBlur, s.object, world);
  const float t2 = b.transparency.ExtraireTransparence(p2, s.N0, s.transparencyBlur, s.object, world);
  s.T = (1 - w) * t1 + w * t2;
  if (m.additive) {
    s.T0 = s.T;
    s.T = 1;
  }
  s.refractionIndex = (1 - w) * a.transparency.refractionIndex + w * b.transparency.refractionIndex;
  s.blended = true;
  // Method 4 leaves 1e-8 here, not 0, so ShadeLight takes its blended branch and in effect uses
  // the first material's highlight.
  s.m = w;
  s.first = &a;
  s.second = &b;

  // Bumps: each sub-material's, blended by the mix around the point.
  const auto bumpOf = [&](Texture& k, const VECTEUR& q) {
    return HasNoBumps(k) ? 0.5f : BumpAt(k, q, s.N0, s.object, world);
  };
  const double g1 = a.bumpGain, g2 = b.bumpGain;
  const double b1 = bumpOf(a, s.P), b2 = bumpOf(b, s.P);
  const double base = bw * g2 * b2 + (1 - bw) * g1 * b1;
  bump = static_cast<float>(base);
  if (!UsableStep(d)) return false;
  double g[3];
  for (int i = 0; i < 3; ++i) {
    const VECTEUR qi = s.P + VECTEUR{i == 0 ? d : 0.0, i == 1 ? d : 0.0, i == 2 ? d : 0.0};
    // The weight is worked out again at the shifted point, since a changing mix makes a slope even
    // between two flat but different heights. The shift can leave the strip, hence the clamp; env
    // is still the value found at the hit.
    float mi = std::clamp(MixWeight(m, Distribution(m, qi, s.N0, s.object) + env), 0.0f, 1.0f);
    if (m.mixingMethod == 4) mi = 0;
    if (m.mixingMethod == 2) mi = mi * mi * (3 - 2 * mi);
    // Here the slope comes from the change in weight times the height difference, and fades as the
    // second material takes over: the factor 1 - sqrt(bw) is 0.5 at bw = 0.25 and 0 at bw = 1.
    if (m.mixingMethod == 3)
      g[i] = (mi - bw) * ((g2 * b2 - g1 * b1) * (1 - std::sqrt(bw)) / d);
    else
      g[i] = (mi * g2 * bumpOf(b, qi) + (1 - mi) * g1 * bumpOf(a, qi) - base) / d;
  }
  s.N = BumpedNormal(s.N0, VECTEUR{g[0], g[1], g[2]}, s.object != nullptr);
  return false;
}

// One light's diffuse, highlight and flare terms.
void ShadeLight(Texture& m, ShadingState& s, TLight* light, Ray& shadow, CLRINT& out) {
  const VECTEUR& mirror = s.M;
  VECTEUR toLight = light->type == BasicObject::TypeDirectionalLight ? light->normal * -kDirectionalDistance
                                                                     : light->center - s.hit.worldPoint;
  const double distance = Length(toLight);
  // A light exactly at the hit point would divide by 0; with the fixed value, toLight simply stays
  // a null vector.
  const float inverse = distance == 0 ? 1e8f : static_cast<float>(1.0 / distance);
  toLight = toLight * inverse;
  shadow.direction = toLight;

  const TPaysage* scene = ShadingScene(s.gi, s.di);
  const bool clouds = s.gi && light == s.gi->sun && scene && scene->sunMaskedByClouds != 0 && s.object;
  VECFLOAT lc;
  const bool lit = light->ComputeLightContribution(&m, s.m, &shadow, clouds, s.N, inverse, lc, s.gi, s.di,
                                                   s.object);
  if (lit) {
    int h;
    if (s.blended && s.m != 0) {
      const int h1 = const_cast<Texture*>(s.first)->ExtraireBrillance(s.P, mirror, toLight, s.object, s.R);
      const int h2 = const_cast<Texture*>(s.second)->ExtraireBrillance(s.P, mirror, toLight, s.object, s.R);
      h = static_cast<int>((1 - s.m) * h1 + s.m * h2);
    } else {
      h = m.ExtraireBrillance(s.P, mirror, toLight, s.object, s.R);
    }
    if (!m.additive) {
      // Transparency dims the highlight, less so with a stronger refraction: index 1 leaves h x (1
      // - T), 1.5 leaves h x (1 - T / 2) and 2 leaves h whole. An index below 1 is inverted first,
      // so 0.5 acts like 2.
      const float n = UsableRefractionIndex(m.transparency.refractionIndex);
      const float k = n >= 1 ? n - 1 : 1 / n - 1;
      h = static_cast<int>(h * (1 - (1 - k) * s.T));
    }
    const VECFLOAT& hc = m.specular.colour;
    const float f = s.diffuse;
    // On metal the highlight is multiplied by the surface colour; otherwise it is added in its own
    // colour. Both forms are scaled by the diffuse factor f.
    if (m.specular.metallic)
      AddTo(out, (h / 255.0f * hc.x + s.O) * s.S.r * lc.x * f, (h / 255.0f * hc.y + s.O) * s.S.g * lc.y * f,
            (h / 255.0f * hc.z + s.O) * s.S.b * lc.z * f);
    else
      AddTo(out, (s.S.r * s.O + h * hc.x) * lc.x * f, (s.S.g * s.O + h * hc.y) * lc.y * f,
            (s.S.b * s.O + h * hc.z) * lc.z * f);
  }

  // Light seen through the surface near the light's direction.
  const float intensity = m.transparency.flareIntensity, span = m.transparency.flareSpan;
  // This part also runs when lit is false. A span of 1 or more is turned away because 1 - span is
  // a divisor below.
  if (intensity == 0 || s.T == 0 || !(span < 1)) return;
  const float e = static_cast<float>(Dot(s.D, toLight));
  if (!(e > span)) return;
  // The factor (1 - T) x T peaks at half transparency. With intensity 8, span 0.9, cosine 0.95 and
  // T 0.5 the flare is 25.5 x 8 x 0.5 x 0.25 = 25.5.
  const float flare = 25.5f * intensity * ((e - span) / (1 - span)) * (1 - s.T) * s.T;
  if (flare == 0) return;
  light->GetLightColour(s.ray, inverse, lc);
  AddTo(out, flare * lc.x, flare * lc.y, flare * lc.z);
}

void ShadeLights(Texture& m, ShadingState& s, CLRINT& out) {
  if (!s.gi) return;
  ScratchRay borrowed;
  Ray& shadow = *borrowed;
  const TDrawInfo* di = s.di;
  CopyRayKeepingStorage(shadow, *s.ray, [&s, di](TObject3D* entry, std::int32_t part) {
    const Texture* inside = InsideEntryMaterial(di, entry, part, s.object, s.hitPart);
    return !inside || !inside->fuzzy;
  });
  // Origin, level and weight are set once for the lights that follow; ShadeLight fills in the
  // direction for its own light.
  shadow.origin = s.hit.worldPoint;
  shadow.level = static_cast<std::int16_t>(s.ray->level + 1);
  shadow.shadowRay = true;
  shadow.weight = 1;
  if (!s.object) {
    if (s.gi->sun) ShadeLight(m, s, s.gi->sun, shadow, out);
    return;
  }
  if (!s.gi->lights) return;
  for (TLight* light : *s.gi->lights)
    if (light) ShadeLight(m, s, light, shadow, out);
}

void ShadeAmbient(const ShadingState& s, CLRINT& out) {
  const TPaysage* scene = ShadingScene(s.gi, s.di);
  if (!scene) return;
  const float balance = scene->ambientLightBalance;
  // Surfaces turned upward gain a second share. With balance 0.5, ambient 0.4, diffuse 0.6 and N.z
  // 1, a = 1 x 0.4 + 2/3 x 0.5 x 0.6 = 0.6; facing down, it stays 0.4.
  const double a = (1.5f - balance) * s.ambient + (s.N.z > 0 ? (2.0 / 3.0) * s.N.z * balance * s.diffuse : 0.0);
  const VECFLOAT& c = AmbientColourOf(*scene);
  AddTo(out, s.O * c.x * a * s.S.r, s.O * c.y * a * s.S.g, s.O * c.z * a * s.S.b);
}

}  // namespace

float Distribution(Texture& m, const VECTEUR& p, const VECTEUR& n, TObject3D* object) {
  return ExtraireFiltre(m.colourFunction.ExtraireFonction(p, n, object, m.worldCoordinates != 0) * 10000.0f,
                        &m.colourFilter);
}

float MixEnvironment(const Texture& m, const VECTEUR& p, const VECTEUR& n, bool guarded) {
  if (!m.environmentDistribution) return 0;
  const float slope = static_cast<float>(m.onSteepSlopes ? 1 - n.z : n.z);
  const float altitude = static_cast<float>(m.atHighAltitudes ? (p.z - m.altitudeMin) - m.halfHeight
                                                              : (m.altitudeMax - p.z) - m.halfHeight);
  float e = altitude * m.altitudeInfluence + slope * m.slopeInfluence;
  // Dividing by the length of the normal's horizontal part, below, makes the facing independent of
  // the steepness. That length is 0 on level ground, so unguarded calls put 1.0001 under the root
  // and guarded ones drop the term.
  const double facing = (n.x * m.azimuthDirection.x + n.y * m.azimuthDirection.y) * m.orientationInfluence;
  if (!guarded)
    e += static_cast<float>(facing / std::sqrt(1.0001 - n.z * n.z));
  else if (std::fabs(n.z) < 0.99999)
    e += static_cast<float>(facing / std::sqrt(1 - n.z * n.z));
  return e;
}

float MixWeight(const Texture& m, float f) {
  if (!(m.mixStripWidth > 0)) return f < m.mixThreshold ? 0.0f : 1.0f;
  // Not clamped: with threshold 0.4 and strip 0.2, f = 0.7 gives 1.5 and f = 0.3 gives -0.5, so a
  // caller that needs 0..1 has to limit it.
  return (f - m.mixThreshold) / m.mixStripWidth;
}

namespace {
// TopObject for the shading below, inline: the exported one is reached
// through the library's PLT.
TObject3D* OutermostCombination(TObject3D* object) {
  TObject3D* top = object;
  // The walk goes up to the root and keeps the last combination met, so parents of other kinds are
  // stepped over and do not end it. An object under no combination is its own top.
  for (BasicObject* p = object->parent; p; p = p->parent)
    if (p->type == BasicObject::TypeUnion || p->type == BasicObject::TypeIntersection ||
        p->type == BasicObject::TypeDifference)
      top = static_cast<TObject3D*>(p);
  return top;
}
}  // namespace

TObject3D* TopObject(TObject3D* object) { return object ? OutermostCombination(object) : nullptr; }

namespace {
// The material an object of several materials has as a whole: its first
// part's (a constant-time look-up, unlike GetTexture, which compares them all).
unsigned int FirstPartMaterial(BasicObject* o) {
  if (o->type == BasicObject::TypeMesh) return static_cast<TMesh*>(o)->FirstTriangleMaterial();
  if (o->type == BasicObject::TypePlant) return static_cast<TPlant*>(o)->HeadMaterial();
  return o->GetTexture();
}
}  // namespace

Texture* InsideEntryMaterial(const TDrawInfo* di, TObject3D* entry, std::int32_t part, const TObject3D* hitObject,
                             std::int32_t hitPart) {
  BasicObject* o = entry;
  while (o && (o->type == BasicObject::TypeUnion || o->type == BasicObject::TypeIntersection ||
               o->type == BasicObject::TypeDifference)) {
    const ObjectsList* children = static_cast<TAggregate*>(o)->children;
    if (!children || children->GetItemsInContainer() == 0) return nullptr;
    o = (*children)[children->LowerBound()];
  }
  if (!o) return nullptr;
  // For the object just hit, the part of this hit takes precedence over the part stored with the
  // entry. The stored part counts only when the entry is the object itself and not a combination
  // around it.
  if (o == hitObject && hitPart != RaySkipList::kNoPart) return SceneTexture(di, static_cast<unsigned>(hitPart));
  if (o == entry && part != RaySkipList::kNoPart) return SceneTexture(di, static_cast<unsigned>(part));
  return SceneTexture(di, FirstPartMaterial(o));
}

void Texture::ApplyDisplacements(VECTEUR& p) const {
  // The steps are chained, so their order changes the result: turbulence is sampled at the cycled
  // point and rotation comes last. At amount 0.8 the point keeps 0.8 of itself and takes 0.2 of
  // the noise vector; at 1 cycling has no effect.
  if (cyclingOn) {
    VECTEUR v;
    GradientVectorNoise(v, static_cast<float>(p.x * cycling.scale), static_cast<float>(p.y * cycling.scale),
                        static_cast<float>(p.z * cycling.scale));
    p = cycling.amount * p + (1 - cycling.amount) * v;
  }
  if (turbulenceOn) {
    VECTEUR v;
    ExtrairePerturbation(&v, static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), &turbulence);
    p = p + v * turbulence.amplitude;
  }
  if (rotationOn) p = rotation * p;
}

void Texture::ExtraireCouleurMatiere(const VECTEUR& p, const VECTEUR& n, CLRINT& out, BasicObject* object) {
  // Other colour modes leave out as it was, which is why ShadeMixed clears its two colours before
  // calling.
  if (colourMode == ColourProcedural) {
    ProceduralColour(*this, colourFunction.ExtraireFonction(p, n, object, worldCoordinates != 0), out);
  } else if (colourMode == ColourPicture) {
    ExtraireCouleurBitmap(p, n, out, object);
  }
}

void Texture::ExtraireCouleurBitmap(const VECTEUR& p, const VECTEUR& n, CLRINT& out, BasicObject* object) {
  const VECTEUR centre = object ? object->GetCenter() : VECTEUR{};
  const VECTEUR r = worldCoordinates ? p - centre : p;
  float u = 0, v = 0;
  SelectPictureMapping(mappingMode, object ? object->type : BasicObject::TypeInfinitePlane, &r, &n, &u, &v,
                       functionScale.x, functionScale.y, &mappingOrigin, &preparedScale);
  // Offsets are in pixels and become a fraction of the picture: 64 on a width of 256 moves u by
  // -0.25. A size of 0 is skipped to avoid dividing by it.
  if (pictureOffsetX != 0 && picture.width != 0) u -= static_cast<float>(pictureOffsetX) / picture.width;
  if (pictureOffsetY != 0 && picture.height != 0) v -= static_cast<float>(pictureOffsetY) / picture.height;
  SamplePictureColour(&picture, overSampling, mirrorX != 0, mirrorY != 0, u, v, out);
}

float Texture::ExtraireAspect(ImpactInfo& hit, float t, Ray* ray, CLRINT& out, TGlobalInfo* gi, TDrawInfo* di,
                              TObject3D* object, float d) {
  TObject3D* const top = object ? OutermostCombination(object) : nullptr;
  const bool inside = top && InsideListHas(*ray, top);
  out = CLRINT{0, 0, 0};
  // A shadow ray needs the side alone: the shadow shading sets up its own state.
  if (ray->shadowRay) return ExtraireShadow(hit, ray, inside ? SideInside : SideOutside, t, out, gi, di, object);

  ShadingState s(hit, t, ray, gi, di, object, RenderSettingsOf(di));
  s.P = worldCoordinates ? hit.worldPoint : hit.objectPoint;
  s.N0 = s.N = hit.worldNormal;
  s.D = ray->direction;
  s.top = top;
  s.inside = inside;
  // A ray already inside does not get the surface of such a material shaded; it is passed through
  // instead.
  if (s.inside && (oneSided || additive)) {
    TracePassThrough(s, ray->shadowRay, out);
    return 0;
  }

  if (s.Quality().applyMaterials) {
    // A mixed material with one part missing is shaded as the part it has; with both missing it
    // goes on to ShadeSimple.
    if (kind == KindMixed && (!material1) != (!material2))
      return (material1 ? material1 : material2)->ExtraireAspect(hit, t, ray, out, gi, di, object, d);
    float bump = 0;
    if (kind == KindMixed && material1) {
      float result;
      if (ShadeMixed(*this, s, d, bump, out, result)) return result;
    } else {
      ShadeSimple(*this, s, d, bump);
    }
    if (s.settings.BakeMode) {
      // Baking hands back the bump height in the hit's normal and the bare colour in out, with no
      // light applied, so the caller's normal is overwritten.
      hit.worldNormal.z = bump;
      out = s.S;
      return 0;
    }
    // Shares too weak to follow are dropped before O is computed, so what they held goes to the
    // opaque share.
    if (ray->contribution * s.R < kWeakRay) s.R = 0;
    if (ray->contribution * s.T < kWeakRay) s.T = 0;
    s.M = MirrorDirection(s.D, s.N);
    const Texture* underlying = transparency.underlyingMaterial;
    // Unless the material is fuzzy, an underlying material replaces the transmitted ray: it is
    // shaded at this same hit further down and mixed in by T.
    if (object && (fuzzy || (s.T != 0 && !underlying))) TraceTransmission(*this, s, out);
    const TRenderQuality& q = s.Quality();
    if (ray->level < kLastLevel && s.R != 0 && (q.reflections || !object)) TraceReflection(*this, s, out);
    // What is neither reflected nor let through is opaque: R 0.2 and T 0.3 leave 0.5. An additive
    // material uses T0, since its T was forced to 1.
    const float x = additive ? (1 - s.fuzziness) + s.T0 : s.T;
    s.O = std::max(0.0f, 1 - s.R - x);
    if (underlying && s.T != 0) {
      CLRINT u;
      transparency.underlyingMaterial->ExtraireAspect(hit, t, ray, u, gi, di, object, d);
      const double keep = std::max(0.0f, 1 - s.T - s.R);
      out = {ChannelOf(out.r * keep + u.r * s.T), ChannelOf(out.g * keep + u.g * s.T),
             ChannelOf(out.b * keep + u.b * s.T)};
    }
  } else {
    if (!object) return 1;
    s.S = {192, 192, 192};
    s.M = MirrorDirection(s.D, s.N);
  }

  // The mirror direction is set on both paths: the rays sent on leave D and N as they were.
  if (s.diffuse != 0) ShadeLights(*this, s, out);
  ShadeAmbient(s, out);
  // Comes last, so that the fading covers the light added above as well as the traced rays.
  FadeInsideObjects(s, out);
  return s.T;
}

float MaterialShadowTransition(const Texture* material, float mix, float cosine) {
  if (!material) {
    static const float kThreshold = 0.8f, kSlope = 1.25f;
    // Without a material the light fades in steadily: a cosine of 0.8 or more gives 1, 0.4 gives 1
    // - 0.4 x 1.25 = 0.5, and 0 or less gives 0.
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

float CloudLayerTransmission(Texture* material, ImpactInfo& hit, Ray* ray, TGlobalInfo* global, TDrawInfo* info) {
  CLRINT discarded;
  // The colour is thrown away and the returned transparency is the answer. The null object lets
  // ShadeSimple read the transparency even when the quality turns sub-rays off; 0.1 is the bump
  // step.
  return material->ExtraireAspect(hit, 1e8f, ray, discarded, global, info, nullptr, 0.1f);
}
