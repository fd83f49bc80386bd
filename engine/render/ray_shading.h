#pragma once
// Tracing one scene ray: the nearest hit through the render's box tree,
// shaded by its material, then hazed and fogged by the scene's atmosphere;
// a ray that hits nothing takes the sky colour.
#include <cstdint>

#include "engine/foundation/vecteur.h"

struct CLRINT;
struct TDrawInfo;
struct TGlobalInfo;
class Ray;
class TObject3D;

// What ProcessARay returns for a ray that hits nothing.
constexpr double kMissDistance = 100000000.0;

// Writes the ray's colour (channels may pass 255; the caller clamps) and
// returns the hit distance, or kMissDistance. A shadow ray that hits nothing
// is white and one that hits gets no atmosphere. Adds the hit distance to
// ray->travelled.
double ProcessARay(Ray* ray, TDrawInfo* draw, float maxDistance, CLRINT& colour, TGlobalInfo* info);
// ProcessARay as an entry of the tracing table (mode 0).
void TraceSceneRay(Ray* ray, TDrawInfo* draw, float maxDistance, CLRINT& colour, TGlobalInfo* info);

// The nearest hit below draw->root within maxDistance, or 0 when there is
// none (object null, the vectors undefined). The normals are unit length
// (a zero normal stays zero); the object point and normal are scaled by the
// object's per-axis scale, except the point on planes and plants.
double FindNearestHit(Ray* ray, TDrawInfo* draw, float maxDistance, VECTEUR& worldPoint, VECTEUR& objectPoint,
                      VECTEUR& worldNormal, VECTEUR& objectNormal, TObject3D*& object);

// The fog gathered along a ray of direction (dx, dy, dz) from altitude z0
// over distance: uniform fog plus the altitude fog integrated along the
// ray's climb. Not clamped: 100 stands for "fully fogged".
float AltitudeFog(float z0, double dx, double dy, double dz, float distance, TDrawInfo* draw);
// The haze over distance x; not clamped.
float HazeFactor(float x, TDrawInfo* draw);

// The count of traced rays, of the scene tracer and the preview tracers of
// every thread; for statistics only, so it wraps. Each thread counts on its
// own; reading the count sums the threads' counts.
std::uint32_t TracedRayCount();
void ResetTracedRayCount();
void CountTracedRay();
