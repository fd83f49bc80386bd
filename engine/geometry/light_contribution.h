#pragma once
// The sun's shadow from the sky's cloud layers. The light's contribution to a
// shaded point itself is TLight::ComputeLightContribution (light.h).
class Ray;
struct TDrawInfo;
struct TGlobalInfo;

// The fraction 0..1 of sunlight that passes the scene's cloud layers along
// ray (1 when the scene masks no sunlight by clouds). The earth is a sphere of
// radius 6400000 whose top touches z = 0; each layer is the concentric sphere
// at its altitude. Worked in double precision: |O|^2 - R^2 cancels in single.
float ComputeCloudShadow(Ray* ray, TGlobalInfo* global, TDrawInfo* info);

constexpr double kEarthRadius = 6400000.0;
