// The rays a surface sends on: through itself (transmission, with
// refraction, fuzzy media and tinted light), away from itself (reflection),
// past itself (pass-through), and the shading of shadow rays that cross it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/foundation/colour_channel.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/impact_info.h"
#include "engine/foundation/object3d.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/render_settings.h"
#include "engine/foundation/tracing_calls.h"
#include "engine/geometry/scratch_ray.h"
#include "engine/materials/filter_evaluation.h"
#include "engine/materials/shading_state.h"
#include "engine/materials/texture.h"

namespace {

CLRINT FromClr(const CLR& c) { return CLRINT{c.r, c.g, c.b}; }

// A child gets the parent's level plus one, so this test keeps child levels from passing
// kDeepestLevel.
bool MayLaunchChild(const Ray& parent) { return parent.level < kDeepestLevel; }

// Child rays start on one side of the surface: where the ray goes (through
// it) or where it comes from (away from it), whichever way the normal faces.
VECTEUR OffsetTowards(const ShadingState& s, bool through) {
  // With D = (0, 0, -1) and N0 = (0, 0, 1) the ray is facing, so going through moves the start
  // against N0, below the surface. With N0 turned round both the test and the sign flip, and the
  // start is again below.
  const bool facing = Dot(s.D, s.N0) < 0;  // N0 faces the ray
  const double k = (facing == through) ? -kRayOffset : kRayOffset;
  return s.hit.worldPoint + k * s.N0;
}

// The inside list of a ray that crosses the surface: leaving top from
// inside; entering it from outside (a finite plane has no inside).
void CrossSurface(Ray& child, const ShadingState& s) {
  // Both callers that measure fuzziness do so before this step, so the intersection search still
  // sees the list copied from the parent. The hit part is stored only when the top object is the
  // object hit itself.
  if (!s.top) return;
  if (s.inside)
    InsideListRemove(child, s.top);
  else if (s.top->type != BasicObject::TypePlane)
    InsideListAdd(child, s.top, s.top == s.object ? s.hitPart : RaySkipList::kNoPart);
}

// How far the ray runs inside the fuzzy top object, as a share of its
// clearness: th / (2 clearness size), 0 when the object is not met.
float Fuzziness(const Texture& m, const ShadingState& s, Ray& ray) {
  if (!s.top) return 0;
  VECTEUR point, normal;
  double th = kSecondaryRayDistance;
  s.top->FindNearestIntersection(&ray, s.di, th, point, normal);
  // Nothing met ahead: look the other way along the same line. The direction is turned back
  // afterwards because the caller goes on to trace this same ray.
  if (th > 100000) {
    ray.direction = ray.direction * -1.0;
    th = kSecondaryRayDistance;
    s.top->FindNearestIntersection(&ray, s.di, th, point, normal);
    ray.direction = ray.direction * -1.0;
  }
  // With clearness 0.5 and size 10 the depth is 10, so a run of 4 gives 0.4. An untouched th means
  // neither search met the object, and a zero depth would divide by zero.
  const double depth = 2.0 * m.transparency.clearness * s.top->size;
  if (!(th < kSecondaryRayDistance) || depth == 0) return 0;
  return static_cast<float>(th / depth);
}

// Fuzzy media: a thin one lets more light through; f is kept as the
// fuzziness of the opacity.
void ApplyFuzziness(const Texture& m, ShadingState& s, Ray& ray) {
  // With f = 0.4 a T of 0.3 becomes 0.9; with f = 1.2 it drops to 0.1. For an additive material f
  // stops at 1, so the sum cannot fall below the old T. Callers must work out anything derived
  // from s.T again after this.
  float f = Fuzziness(m, s, ray);
  if (m.additive) f = std::min(f, 1.0f);
  s.T = std::clamp((1 - f) + s.T, 0.0f, 1.0f);
  s.fuzziness = std::min(f, 1.0f);
}

// Light through or from a surface coloured by it: a blend of two materials
// weighs the sub-materials' switches; a single material uses its own.
void ColourBySurface(const ShadingState& s, bool blendSwitch, bool firstSwitch, bool secondSwitch,
                     CLRINT& c) {
  // k is the share of the light that takes the surface colour. With only the first switch on and m
  // = 0.25, k is 0.75; a surface channel of 51 then gives the factor 0.75 x 0.2 + 0.25 = 0.4. A
  // blend with m = 0 falls to the material's own switch.
  if (s.blended && s.m != 0) {
    const float k = (firstSwitch ? 1.0f : 0.0f) * (1 - s.m) + (secondSwitch ? 1.0f : 0.0f) * s.m;
    c = {ChannelOf(c.r * (k * s.S.r / 255.0f + 1 - k)), ChannelOf(c.g * (k * s.S.g / 255.0f + 1 - k)),
         ChannelOf(c.b * (k * s.S.b / 255.0f + 1 - k))};
  } else if (blendSwitch) {
    c = {ChannelOf(s.S.r / 255.0f * c.r), ChannelOf(s.S.g / 255.0f * c.g), ChannelOf(s.S.b / 255.0f * c.b)};
  }
}

// Adds to what out already holds, so the caller must have set out before the first call.
void AddScaled(CLRINT& out, const CLRINT& c, float k) {
  out = {ChannelOf(c.r * k + out.r), ChannelOf(c.g * k + out.g), ChannelOf(c.b * k + out.b)};
}

// The fade (f, fade colour, light colour) of one inside-list material over
// distance t; false when it fades nothing.
bool FadeOf(const Texture* m, float t, float& f, CLR& fade, CLR& light) {
  // On false the three outputs are not written, so callers must skip the entry.
  if (!m || m->oneSided) return false;
  const auto single = [&](const Texture& k) {
    // f grows with distance and is not limited here; both callers cap it at 1 before blending.
    f = k.fuzzy ? 0.0f : t * k.transparency.clearness;
    fade = k.transparency.fadeOutColour;
    light = k.transparency.lightColour;
  };
  if (m->kind != Texture::KindMixed || (!m->material1 && !m->material2)) {
    single(*m);
    return true;
  }
  const Texture* a = m->material1;
  const Texture* b = m->material2;
  // Only sub-materials with some global transparency count. A missing one counts as opaque, so the
  // other is then used alone.
  const bool ta = a && a->transparency.globalTransparency != 0;
  const bool tb = b && b->transparency.globalTransparency != 0;
  if (ta && tb) {
    // The mean clearness times the distance: 0.2 and 0.4 over t = 2 give 0.6. One fuzzy
    // sub-material is enough to switch the fade off.
    f = (a->fuzzy || b->fuzzy) ? 0.0f : (a->transparency.clearness + b->transparency.clearness) * t * 0.5f;
    const auto mean = [](const CLR& x, const CLR& y) {
      return CLR{static_cast<std::uint8_t>((x.b + y.b) * 0.5f), static_cast<std::uint8_t>((x.g + y.g) * 0.5f),
                 static_cast<std::uint8_t>((x.r + y.r) * 0.5f)};
    };
    fade = mean(a->transparency.fadeOutColour, b->transparency.fadeOutColour);
    light = mean(a->transparency.lightColour, b->transparency.lightColour);
  } else if (ta || tb) {
    single(ta ? *a : *b);
  } else {
    // Neither part is transparent: f = 0 makes both callers' blends keep the colour they had.
    f = 0;
    fade = light = CLR{};
  }
  return true;
}

// Light that crossed transparent objects on its way to a shadowed point
// takes their fade and light colours.
CLRINT ShadowTint(const ShadingState& s) {
  CLRINT tint{255, 255, 255};
  const RaySkipList& inside = s.ray->skipList;
  for (int i = inside.LowerBound(); i <= inside.UpperBound(); ++i) {
    float f;
    CLR fade, light;
    if (!FadeOf(InsideEntryMaterial(s.di, inside[i], inside.PartAt(i), s.object, s.hitPart), s.t, f, fade, light))
      continue;
    // The light colour sets in ten times faster than the fade, then gives way to it so that the
    // three weights add up to 1. f = 0.05 gives g = 0.5 and keep = 0.45; f = 0.2 gives g = 0.8 and
    // keep = 0. Each entry blends over the result of the entries before it, so list order matters.
    float g = 10 * f;
    f = std::min(f, 1.0f);
    g = std::min(g, 1.0f);
    if (f + g > 1) g = 1 - f;
    const float keep = 1 - g - f;
    tint = {ChannelOf(light.r * g + tint.r * keep + fade.r * f), ChannelOf(light.g * g + tint.g * keep + fade.g * f),
            ChannelOf(light.b * g + tint.b * keep + fade.b * f)};
  }
  return tint;
}

}  // namespace

// Continues the ray in a straight line as if the surface were absent. When the ray is inside, the
// top object is filtered out of the child's inside list; when it comes from outside, nothing is
// added. At the depth limit out is left as it was.
void TracePassThrough(const ShadingState& s, bool probe, CLRINT& out) {
  if (!MayLaunchChild(*s.ray)) return;
  ScratchRay borrowed;
  Ray& child = *borrowed;
  const TObject3D* leaving = s.inside ? s.top : nullptr;
  CopyRayKeepingStorage(child, *s.ray, [leaving](const TObject3D* o, std::int32_t) { return o != leaving; });
  child.origin = s.hit.worldPoint + kRayOffset * s.D;
  child.direction = s.D;
  child.level = static_cast<std::int16_t>(s.ray->level + 1);
  child.shadowRay = probe;
  child.travelled = s.ray->travelled + s.t;
  TraceRayByMode(&child, s.di, kSecondaryRayDistance, out, s.gi);
}

// Settles the direction and the split between s.T and s.R first, then fuzziness, then the weak-ray
// cut, and only then traces and adds the light. It can raise s.R, so TraceReflection picks up that
// share only if it runs afterwards.
void TraceTransmission(const Texture& m, ShadingState& s, CLRINT& out) {
  const Ray& parent = *s.ray;
  ScratchRay borrowed;
  Ray& child = *borrowed;
  CopyRayKeepingStorage(child, parent);
  child.level = static_cast<std::int16_t>(parent.level + 1);
  child.direction = s.D;
  CLRINT colour{0, 0, 0};
  const float n = UsableRefractionIndex(s.refractionIndex);
  const TRenderQuality& q = s.Quality();
  if (n == 1) {
    if (parent.level >= kLastLevel) s.T = 0;
  } else if (!q.subRays || !q.transparency) {
    // Refraction without sub-rays or transparency adds the flat fade-out colour in place of a
    // traced ray, and leaves s.T and s.R unchanged.
    AddScaled(out, FromClr(m.transparency.fadeOutColour), s.T);
    return;
  } else {
    const float eta = s.inside ? n : 1 / n;
    const float nx = static_cast<float>(s.N.x), ny = static_cast<float>(s.N.y), nz = static_cast<float>(s.N.z);
    const float dx = static_cast<float>(s.D.x), dy = static_cast<float>(s.D.y), dz = static_cast<float>(s.D.z);
    const float c = dx * nx + dy * ny + dz * nz;
    // k is the squared cosine of the refracted angle, for unit N and D. Leaving an index of 1.5 at
    // 45 degrees gives 1 - 2.25 x 0.5 = -0.125: no refracted ray exists, and the branch below
    // turns 0.6 of T into reflection while the level allows it.
    const float k = 1 - eta * eta * (1 - c * c);
    if (k <= 0) {
      if (parent.level < kLastLevel) {
        s.R += 0.6f * s.T;
        s.T = 0;
      }
    } else {
      float w;
      if (eta > 1) {
        // Close to total reflection part of the light already turns back: k = 0.1 gives w = 0.5,
        // and from k = 0.2 on w is 0. s.R must be raised before s.T is reduced below, since it
        // uses the old T.
        w = std::clamp(1 - 5 * k, 0.0f, 0.9f);
        s.R += 0.6f * w * s.T;
      } else {
        const float angled = m.transparency.reflectiveWithAngle;
        // Reflection grows at grazing angles: eta = 2/3, c = -0.01 and angled = 0.99 give 4/3 x (1
        // - 0.4) = 0.8. Head-on the bracket is negative and w stops at 0. Here s.R gains exactly
        // what s.T loses.
        w = angled == 0 ? 0.0f : 4 * (1 - eta) * (1 - 4 * std::sqrt(std::fabs(c)) / (0.01f + angled));
        w = std::max(std::min(w, 0.9f), 0.0f);
        s.R += w * s.T;
      }
      s.T = (1 - w) * s.T;
      // The root takes the sign of c, so the refracted ray goes on across the surface whichever
      // way N faces.
      const float root = (c > 0 ? 1.0f : -1.0f) * std::sqrt(k);
      child.direction = {eta * (dx - c * nx) + root * nx, eta * (dy - c * ny) + root * ny,
                         eta * (dz - c * nz) + root * nz};
    }
  }
  child.origin = OffsetTowards(s, true);
  child.travelled = parent.travelled;
  // Needs the child's origin and direction, as it searches along that ray, and may change s.T
  // before the weak-ray test.
  if (m.fuzzy) ApplyFuzziness(m, s, child);
  CrossSurface(child, s);
  if (parent.contribution * s.T < kWeakRay) s.T = 0;
  if (s.T != 0 && MayLaunchChild(parent)) {
    child.weight = s.T;
    child.contribution = parent.contribution * s.T;
    SampleBlurredRayByMode(&child, s.transparencyBlur, s.N, colour, s.gi, s.di);
  }
  // The surface colour is applied only on the way in, so light crossing an object is not coloured
  // again on leaving.
  if (!s.inside)
    ColourBySurface(s, m.colourTransmittedLight != 0, s.first && s.first->colourTransmittedLight,
                    s.second && s.second->colourTransmittedLight, colour);
  AddScaled(out, colour, s.T);
}

void TraceReflection(const Texture& m, ShadingState& s, CLRINT& out) {
  const Ray& parent = *s.ray;
  if (parent.contribution * s.R < kWeakRay) {
    s.R = 0;
    return;
  }
  if (!MayLaunchChild(parent)) return;
  ScratchRay borrowed;
  Ray& child = *borrowed;
  CopyRayKeepingStorage(child, parent);
  child.level = static_cast<std::int16_t>(parent.level + 1);
  child.origin = OffsetTowards(s, false);
  child.direction = s.M;
  child.weight = s.R;
  child.contribution = parent.contribution * s.R;
  child.travelled = parent.travelled;
  CLRINT colour{0, 0, 0};
  SampleBlurredRayByMode(&child, s.reflectionBlur, s.N, colour, s.gi, s.di);
  ColourBySurface(s, m.specular.metallic != 0, s.first && s.first->specular.metallic,
                  s.second && s.second->specular.metallic, colour);
  AddScaled(out, colour, s.R);
}

void FadeThroughInsideList(const ShadingState& s, CLRINT& out) {
  const RaySkipList& inside = s.ray->skipList;
  for (int i = inside.LowerBound(); i <= inside.UpperBound(); ++i) {
    float f;
    CLR fade, light;
    if (!FadeOf(InsideEntryMaterial(s.di, inside[i], inside.PartAt(i), s.object, s.hitPart), s.t, f, fade, light))
      continue;
    f = std::min(f, 1.0f);
    out = {ChannelOf(fade.r * f + out.r * (1 - f)), ChannelOf(fade.g * f + out.g * (1 - f)),
           ChannelOf(fade.b * f + out.b * (1 - f))};
  }
}

// Tells whether ColourShadowLight may read s.S, so that the caller can skip working out the
// surface colour. It has to stay in step with that function's conditions; a blend counts because
// its sub-materials have switches of their own.
bool ShadowLightTakesColour(const Texture& m, const ShadingState& s) {
  return !s.inside && (m.colourTransmittedLight || (s.blended && s.m != 0));
}

void ColourShadowLight(const Texture& m, const ShadingState& s, const CLRINT& tint, CLRINT& light) {
  if (s.inside) return;
  ColourBySurface(s, m.colourTransmittedLight != 0, s.first && s.first->colourTransmittedLight,
                  s.second && s.second->colourTransmittedLight, light);
  // The whole product in 64 bits: a bright light (past 33,000) times 255 x 255
  // overflowed an int. Below that the float is the same as before.
  auto tinted = [](int surface, int by, int channel) {
    // The cast comes first so that both multiplications run in 64 bits. 65025 is 255 x 255, so a
    // white surface and a white tint leave the channel unchanged.
    return ChannelOf(static_cast<std::int64_t>(surface) * by * channel / 65025.0f);
  };
  if (m.colourTransmittedLight)
    light = {tinted(s.S.r, tint.r, light.r), tinted(s.S.g, tint.g, light.g), tinted(s.S.b, tint.b, light.b)};
}

// Writes the light that reaches the shadowed point through this surface to out and returns the
// share let through, s.T. A return of 0 does not mean black: a surface that casts no shadow
// returns 0 with the passed-through light in out.
float Texture::ExtraireShadow(ImpactInfo& hit, Ray* ray, WhatSide side, float t, CLRINT& out, TGlobalInfo* gi,
                              TDrawInfo* di, TObject3D* object) {
  // A mixed material with exactly one sub-material hands the whole call to it.
  if (kind == KindMixed && (!material1) != (!material2))
    return (material1 ? material1 : material2)->ExtraireShadow(hit, ray, side, t, out, gi, di, object);
  ShadingState s(hit, t, ray, gi, di, object, RenderSettingsOf(di));
  s.P = worldCoordinates ? hit.worldPoint : hit.objectPoint;
  s.N0 = s.N = hit.worldNormal;
  s.D = ray->direction;
  s.top = object ? TopObject(object) : nullptr;
  s.inside = side == SideInside;
  out = CLRINT{0, 0, 0};

  if (!castShadows || (oneSided && s.inside)) {
    TracePassThrough(s, true, out);
    return 0;
  }
  AppliquerDeplacements(s.P);
  const TRenderQuality& q = s.Quality();
  const bool world = worldCoordinates != 0;
  if ((ray->level < kLastLevel && q.subRays && q.transparency) || !object) {
    if (kind == KindMixed && material1 && material2) {
      const VECTEUR& n = worldOrientation ? s.N0 : hit.objectNormal;
      const VECTEUR& p = worldOrientation ? s.P : hit.objectPoint;
      // Distribution and environment together place the point in the mix. With a threshold of 0.4
      // and a strip of 0.2, f = 0.3 is all first material, 0.7 all second, and 0.5 goes through
      // MixWeight.
      const float f = Distribution(*this, p, n, object) + MixEnvironment(*this, p, n, true);
      s.blended = true;
      s.first = material1;
      s.second = material2;
      float blur;
      const float t1 = material1->transparency.ExtraireTransparence(s.P, s.N0, blur, object, world);
      const float t2 = material2->transparency.ExtraireTransparence(s.P, s.N0, blur, object, world);
      if (f < mixThreshold) {
        s.m = 0;
      } else if (f >= mixThreshold + mixStripWidth) {
        s.m = 1;
      } else {
        s.m = MixWeight(*this, f);
      }
      s.T = (1 - s.m) * t1 + s.m * t2;
    } else {
      s.T = transparency.ExtraireTransparence(s.P, s.N0, s.transparencyBlur, object, world);
    }
  }
  float e = ray->contribution * s.T;
  // A fuzzy material goes on even at zero, because ApplyFuzziness can still raise s.T.
  if (e == 0 && !fuzzy) return 0;
  const CLRINT tint = ShadowTint(s);
  Texture* underlying = transparency.underlyingMaterial;
  if ((object && fuzzy) || (e > kWeakRay && !underlying)) {
    ScratchRay borrowed;
    Ray& child = *borrowed;
    CopyRayKeepingStorage(child, *ray);
    child.origin = hit.worldPoint + kRayOffset * s.D;
    child.direction = s.D;
    child.level = static_cast<std::int16_t>(ray->level + 1);
    child.travelled = ray->travelled + t;
    if (fuzzy && object) {
      ApplyFuzziness(*this, s, child);
      // s.T has just changed, and the test for the underlying material further down reads e.
      e = ray->contribution * s.T;
    }
    CrossSurface(child, s);
    CLRINT light{0, 0, 0};
    if (s.T != 0 && MayLaunchChild(*ray)) TraceRayByMode(&child, di, kSecondaryRayDistance, light, gi);
    // The surface colour is worked out only where the light takes it.
    if (ShadowLightTakesColour(*this, s)) {
      ExtraireCouleurMatiere(s.P, s.N0, s.S, object);
      ColourShadowLight(*this, s, tint, light);
    }
    AddScaled(out, light, s.T);
    out = {ChannelOf(tint.r / 255.0f * out.r), ChannelOf(tint.g / 255.0f * out.g),
           ChannelOf(tint.b / 255.0f * out.b)};
  }
  if (e > kWeakRay && underlying) {
    CLRINT u;
    underlying->ExtraireAspect(hit, t, ray, u, gi, di, object, 0.01f);
    // The underlying material covers what was gathered so far in proportion to s.T: at 0.25, three
    // quarters of out remain.
    const float keep = std::max(0.0f, 1 - s.T);
    out = {ChannelOf(out.r * keep + u.r * s.T), ChannelOf(out.g * keep + u.g * s.T),
           ChannelOf(out.b * keep + u.b * s.T)};
  }
  return s.T;
}

// Gives the transparency at a hit without tracing a ray. Outside the mix strip the chosen
// sub-material answers for itself, displacements included; inside the strip both transparencies
// are read at the same undisplaced point and blended.
float Texture::ExtraireTransparence(ImpactInfo& hit, TObject3D* object) {
  const bool world = worldCoordinates != 0;
  float blur;
  if (kind == KindMixed && (material1 || material2)) {
    if (!material1 || !material2) return (material1 ? material1 : material2)->ExtraireTransparence(hit, object);
    const VECTEUR& p = world ? hit.worldPoint : hit.objectPoint;
    const VECTEUR& n = worldOrientation ? hit.worldNormal : hit.objectNormal;
    const float f = Distribution(*this, p, n, object);
    if (f < mixThreshold) return material1->ExtraireTransparence(hit, object);
    if (f >= mixThreshold + mixStripWidth) return material2->ExtraireTransparence(hit, object);
    const float m = MixWeight(*this, f);
    // Eases both ends of the strip: m = 0.25 becomes 0.0625 x 2.5 = 0.156, while 0, 0.5 and 1 stay
    // as they are.
    const float smooth = m * m * (3 - 2 * m);
    const float t1 = material1->transparency.ExtraireTransparence(p, hit.worldNormal, blur, object, world);
    const float t2 = material2->transparency.ExtraireTransparence(p, hit.worldNormal, blur, object, world);
    return (1 - smooth) * t1 + smooth * t2;
  }
  // A copy, so that the displacement does not alter the caller's hit.
  VECTEUR p = world ? hit.worldPoint : hit.objectPoint;
  AppliquerDeplacements(p);
  return transparency.ExtraireTransparence(p, hit.worldNormal, blur, object, world);
}
