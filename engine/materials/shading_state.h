#pragma once
// What one call of Texture::ExtraireAspect works out before it traces and
// lights: shared by the surface shading and the secondary rays it launches.
#include <cmath>
#include <cstdint>

#include "engine/foundation/colour.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/impact_info.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/ray_skip_list.h"
#include "engine/foundation/vecteur.h"
#include "engine/materials/texture.h"

class TObject3D;
struct TDrawInfo;
struct TGlobalInfo;
struct TPaysage;

struct ShadingState {
  // Inline, as the one-line helpers below: once or more per hit.
  ShadingState(ImpactInfo& hit, float t, Ray* ray, TGlobalInfo* gi, TDrawInfo* di, TObject3D* object,
               const TEnvironment& settings)
      : hit(hit),
        t(t),
        ray(ray),
        gi(gi),
        di(di),
        object(object),
        settings(settings),
        hitPart(object && ray && ray->hitPart.object == object ? ray->hitPart.material : RaySkipList::kNoPart) {}

  ImpactInfo& hit;
  float t;
  Ray* ray;
  TGlobalInfo* gi;
  TDrawInfo* di;
  TObject3D* object;
  const TEnvironment& settings;
  // The material of the part hit, as the query recorded it in the ray, when
  // the object has several (RaySkipList::kNoPart otherwise).
  std::int32_t hitPart;

  TObject3D* top = nullptr;  // the object the inside list records
  bool inside = false;       // the ray runs inside top
  VECTEUR P;                 // the shading point
  VECTEUR N0;                // the world normal, as the query returned it
  VECTEUR N;                 // N0 perturbed by the bumps
  VECTEUR D;                 // the ray's direction
  VECTEUR M;                 // the mirror direction of D about N
  CLRINT S;                  // the surface colour
  float R = 0, T = 0, T0 = 0;
  float O = 1;               // share of the surface's own colour
  float fuzziness = 1;
  float diffuse = 0.6f, ambient = 0.4f;
  float refractionIndex = 1;
  float reflectionBlur = 0, transparencyBlur = 0;
  // A blend of two sub-materials: the weight of the second in the colour,
  // lighting and transmitted light (first, second valid when blended).
  bool blended = false;
  float m = 0;
  const Texture* first = nullptr;
  const Texture* second = nullptr;

  const TRenderQuality& Quality() const { return settings.quality; }
  bool SubRays() const { return Quality().subRays != 0; }
};

// Shading numbers.
constexpr float kWeakRay = 0.009f;    // a child ray carrying less of the pixel is not traced
constexpr int kLastLevel = 6;         // no reflection from this level on
constexpr double kRayOffset = 1e-5;   // child rays start this far off the surface
// A chain of transmitted rays cannot run deeper than this (each surface adds
// a level); it guards the stack against a scene whose glass never dims.
constexpr int kDeepestLevel = 256;

inline VECTEUR MirrorDirection(const VECTEUR& d, const VECTEUR& n) { return d - 2 * Dot(d, n) * n; }

// The outermost CSG combination among object's ancestors, or object.
TObject3D* TopObject(TObject3D* object);
// The scene material an inside-list entry fades light with. A CSG
// combination descends to its first child, while it has one. An object of
// several materials takes the part's: the part hit now when the ray hits that
// object (hitObject, hitPart as ShadingState has them), else the part the
// ray entered it through (part, the entry's RaySkipList::PartAt), else its
// first part's. Null for a bad index or a childless CSG.
Texture* InsideEntryMaterial(const TDrawInfo* di, TObject3D* entry, std::int32_t part,
                             const TObject3D* hitObject = nullptr, std::int32_t hitPart = RaySkipList::kNoPart);
// The scene that lights the shading: the render-wide state's, else the context's.
inline TPaysage* ShadingScene(const TGlobalInfo* gi, const TDrawInfo* di) {
  if (gi && gi->scene) return gi->scene;
  return di ? di->scene : nullptr;
}
// A refraction index held to the editor's 0.01..1000 (NaN gives 1).
inline float UsableRefractionIndex(float n) {
  if (std::isnan(n)) return 1;
  return n < 0.01f ? 0.01f : n > 1000.0f ? 1000.0f : n;
}
// The bump function's first layer is the null noise (or it has no layer).
inline bool HasNoBumps(const Texture& m) {
  return m.bumpFunction.GetItemsInContainer() == 0 || m.bumpFunction[m.bumpFunction.LowerBound()].noiseCode == 0;
}

// The distribution of a mix at a point: its function, filtered.
float Distribution(Texture& m, const VECTEUR& p, const VECTEUR& n, TObject3D* object);
// The environment term of a mix (0 unless it spreads by environment). The
// orientation term divides by the horizontal length of n: guarded, it is
// left out where n is nearly vertical; else the length is taken of 1.0001 - nz^2.
float MixEnvironment(const Texture& m, const VECTEUR& p, const VECTEUR& n, bool guarded);
// The weight of the second material at distribution value f across the
// strip; a strip of no width is a step at the threshold.
float MixWeight(const Texture& m, float f);

// Secondary rays (secondary_rays.cpp).
// The surface does not stop the ray: it goes on from just past the hit, in
// the same direction, leaving top when it was inside; traced into out.
void TracePassThrough(const ShadingState& s, bool probe, CLRINT& out);
void TraceTransmission(const Texture& m, ShadingState& s, CLRINT& out);
void TraceReflection(const Texture& m, ShadingState& s, CLRINT& out);
// The light a shadow ray brings through the surface (seen from outside) in
// the surface colour S: the material's own switch, or the sub-materials'
// switches weighed by the mix.
void ColourShadowLight(const Texture& m, const ShadingState& s, const CLRINT& tint, CLRINT& light);
// Whether ColourShadowLight reads S at all: when not, it leaves the light as
// it is, and the shadow shading skips both S and the call.
bool ShadowLightTakesColour(const Texture& m, const ShadingState& s);
// Light travelling inside transparent objects fades towards their colour.
// Inline: most rays run inside nothing, and every hit asks.
void FadeThroughInsideList(const ShadingState& s, CLRINT& out);
inline void FadeInsideObjects(const ShadingState& s, CLRINT& out) {
  if (!s.ray->skipList.IsEmpty()) FadeThroughInsideList(s, out);
}
