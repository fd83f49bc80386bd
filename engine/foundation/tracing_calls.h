#pragma once
// The tracer as the layers below it see it. The lights and material shading
// launch shadow, secondary and blurred rays through these two calls; the
// render layer defines them over the table of tracing functions that the
// render-wide state chooses (engine/render/tracing.h).
struct CLRINT;
struct TDrawInfo;
struct TGlobalInfo;
struct VECTEUR;
class Ray;

// Traces ray up to maxDistance into colour with the function of the tracing
// mode (0 scene, 1 preview shape, 2 preview object); any other mode traces
// nothing and leaves colour as it was.
void TraceRayByMode(Ray* ray, TDrawInfo* info, float maxDistance, CLRINT& colour, TGlobalInfo* global);
// The colour of a ray blurred over a cone of half-angle blur around its
// direction, kept on the side of normal; blur 0 traces the ray once by mode,
// up to the largest distance of interest.
void SampleBlurredRayByMode(Ray* ray, float blur, const VECTEUR& normal, CLRINT& colour, TGlobalInfo* global,
                            TDrawInfo* info);

// The largest distance of interest of secondary rays.
constexpr float kSecondaryRayDistance = 200000.0f;
