#include "engine/render/ray_shading.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "engine/foundation/colour.h"
#include "engine/foundation/colour_channel.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/impact_info.h"
#include "engine/foundation/obj.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/bounding_volume.h"
#include "engine/geometry/material_flags.h"
#include "engine/geometry/world_normal.h"
#include "engine/materials/texture.h"
#include "engine/render/atmosphere_blend.h"
#include "engine/render/sky_colour.h"

namespace {

// Each thread counts its rays in a slot of its own, on its own cache line,
// so that a ray costs a plain store rather than a shared read-modify-write.
// The slots are linked (no heap: a thread's first ray may fall inside an
// allocation probe); a slot's count joins the retired sum at thread exit.
struct alignas(64) RaySlot {
  std::atomic<std::uint32_t> rays{0};
  RaySlot* next = nullptr;
  RaySlot();
  ~RaySlot();
};

std::mutex& SlotsMutex() {
  static std::mutex m;
  return m;
}
RaySlot* slotList = nullptr;                 // under SlotsMutex
std::atomic<std::uint32_t> retiredRays{0};   // counts of ended threads
std::atomic<std::uint32_t> countOrigin{0};   // the total at the last reset

RaySlot::RaySlot() {
  std::lock_guard<std::mutex> lock(SlotsMutex());
  next = slotList;
  slotList = this;
}

RaySlot::~RaySlot() {
  std::lock_guard<std::mutex> lock(SlotsMutex());
  retiredRays.fetch_add(rays.load(std::memory_order_relaxed), std::memory_order_relaxed);
  for (RaySlot** link = &slotList; *link; link = &(*link)->next)
    if (*link == this) {
      *link = next;
      break;
    }
}

// Initial-exec: the engine is linked at start-up, so no call per access.
// The slot itself is built on the thread's first ray; the pointer to it is
// constant-initialised, so reading it needs no guard (a guarded thread_local
// went through the run-time's general lookup on every ray).
thread_local RaySlot* threadSlot __attribute__((tls_model("initial-exec"))) = nullptr;

[[gnu::noinline]] RaySlot& MakeThreadSlot() {
  thread_local RaySlot slot;
  threadSlot = &slot;
  return slot;
}

std::uint32_t TotalRays() {
  std::lock_guard<std::mutex> lock(SlotsMutex());
  std::uint32_t sum = retiredRays.load(std::memory_order_relaxed);
  for (const RaySlot* s = slotList; s; s = s->next) sum += s->rays.load(std::memory_order_relaxed);
  return sum;
}

// The hit's material; material 0 stands in for a bad index or entry. A mesh
// or plant hit records its triangle's or part's in the ray.
Texture* MaterialOfHit(TDrawInfo* draw, const Ray& ray, TObject3D* object) {
  if (Texture* m = SceneTexture(draw, HitMaterialIndex(ray, *object))) return m;
  return SceneTexture(draw, 0);
}

}  // namespace

std::uint32_t TracedRayCount() { return TotalRays() - countOrigin.load(std::memory_order_relaxed); }
void ResetTracedRayCount() { countOrigin.store(TotalRays(), std::memory_order_relaxed); }
namespace {
// CountTracedRay's body, inline in the tracer: called from it, it went
// through the engine's PLT on every ray.
[[gnu::always_inline]] inline void CountRay() {
  // Only this thread writes its slot: no read-modify-write needed.
  RaySlot* slot = threadSlot;
  std::atomic<std::uint32_t>& rays = (slot ? *slot : MakeThreadSlot()).rays;
  rays.store(rays.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
}  // namespace

void CountTracedRay() { CountRay(); }

namespace {
// The search of FindNearestHit, inline in the tracer: a call of its own cost
// each of the render's rays its frame. object stays null without a hit.
[[gnu::always_inline]] inline void SearchNearest(Ray* ray, TDrawInfo* draw, double& t, VECTEUR& p, VECTEUR& n,
                                                 TObject3D*& object) {
  object = nullptr;
  ray->hitPart = {};
  if (draw && draw->root) draw->root->FindNearestBoundedIntersection(ray, draw, t, p, n, object);
}
}  // namespace

double FindNearestHit(Ray* ray, TDrawInfo* draw, float maxDistance, VECTEUR& worldPoint, VECTEUR& objectPoint,
                      VECTEUR& worldNormal, VECTEUR& objectNormal, TObject3D*& object) {
  double t = maxDistance;
  VECTEUR p, n;
  SearchNearest(ray, draw, t, p, n, object);
  if (!object) return 0;
  worldPoint = ray->origin + t * ray->direction;
  HitVectorsOf(object, p, n, objectPoint, worldNormal, objectNormal);
  return t;
}

namespace {
// The bodies of AltitudeFog and HazeFactor, inline in the tracer: called
// from it, they went through the engine's PLT for every hit.
[[gnu::always_inline]] inline float FogOf(float z0, double dx, double dy, double dz, float distance, TDrawInfo* draw) {
  if (!draw || !draw->scene) return 0;
  const TPaysage& scene = *draw->scene;
  const double U = scene.FogDensity, A = scene.AltitudeFogDensity, h0 = scene.AltitudeFogAltitude,
               k = scene.AltitudeFogFalloff;
  const float h2 = static_cast<float>(dx * dx + dy * dy);
  // The altitude at distance t along the ray is taken as z0 + s t.
  const double s = h2 != 0 ? dz / std::sqrt(h2) : dz * 100000000.0;
  const double d = distance;
  const double m = (0.21862956 * d + 0.0095801063) / (0.00014475205 * d + 1.0);
  // Without altitude fog only the uniform fog is left, whatever k says.
  if (k == 0 || A == 0) return static_cast<float>(m * U);
  const double e = -k * (s * d + z0 - h0);
  if (e >= 40) return 100;
  if (std::fabs(k * s) < 0.0001) return static_cast<float>(std::exp(-k * (z0 - h0)) * d * A + m * U);
  const double e0 = -k * (z0 - h0);
  if (e0 >= 40) return 100;
  return static_cast<float>((std::exp(e) - std::exp(e0)) * (-A / (k * s)) + m * U);
}

[[gnu::always_inline]] inline float HazeOf(float x, TDrawInfo* draw) {
  if (!draw || !draw->scene) return 0;
  const float hz = draw->scene->HazeDensity;
  return hz == 0 ? 0 : hz * x;
}
}  // namespace

double ProcessARay(Ray* ray, TDrawInfo* draw, float maxDistance, CLRINT& colour, TGlobalInfo* info) {
  CountRay();
  double t = maxDistance;
  VECTEUR p, n;
  TObject3D* object;
  SearchNearest(ray, draw, t, p, n, object);
  // A hit at 0 counts as none, as it always has.
  if (!object || t == 0) {
    if (ray->shadowRay)
      colour = CLRINT{255, 255, 255};
    else
      SkyColour(ray, colour, info, draw);
    return kMissDistance;
  }
  // Built for hits only: a miss never reads it.
  ImpactInfo impact;
  impact.worldPoint = ray->origin + t * ray->direction;
  HitVectorsOf(object, p, n, impact.objectPoint, impact.worldNormal, impact.objectNormal);
  ray->travelled = static_cast<float>(ray->travelled + t);

  float a = 0;
  if (Texture* material = MaterialOfHit(draw, *ray, object))
    a = material->ExtraireAspect(impact, static_cast<float>(t), ray, colour, info, draw, object,
                                 static_cast<float>(draw->pixelFootprint * t));
  else
    colour = CLRINT{0, 0, 0};
  if (ray->shadowRay) return t;

  const TPaysage* scene = draw->scene;
  if (!scene) return t;
  const VECTEUR& d = ray->direction;
  const float fog =
      std::min(1.0f, FogOf(static_cast<float>(ray->origin.z), d.x, d.y, d.z, ray->travelled, draw)) * (1 - a);
  float haze = std::min(1.0f, HazeOf(0.25f * ray->travelled, draw));
  haze = (1 - a) * haze * (1 - 0.8f * HazeLuminance(colour));
  AddHaze(colour, scene->HazeColor, haze);
  BlendFog(colour, scene->FogColor, fog);
  return t;
}

void TraceSceneRay(Ray* ray, TDrawInfo* draw, float maxDistance, CLRINT& colour, TGlobalInfo* info) {
  ProcessARay(ray, draw, maxDistance, colour, info);
}

float AltitudeFog(float z0, double dx, double dy, double dz, float distance, TDrawInfo* draw) {
  return FogOf(z0, dx, dy, dz, distance, draw);
}

float HazeFactor(float x, TDrawInfo* draw) { return HazeOf(x, draw); }
