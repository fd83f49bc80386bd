#pragma once
// The colour of a ray that leaves the scene: the sky map by altitude pulled
// towards the sun, the sun disc and glow, the cloud layers front to back,
// then the sky fog and haze. A ray leaving from inside a see-through object
// takes that object's fade-out colour instead.
#include "engine/foundation/vecteur.h"

struct CLRINT;
struct TDrawInfo;
struct TGlobalInfo;
class Ray;

// Cloud layers are spheres about the planet's centre, this far below the
// world origin.
constexpr double kPlanetRadius = 6400000.0;

// Where a ray from origin along the unit direction d meets the cloud layer at
// altitude: the nearer crossing beyond 0.00001, else the farther; 0 when the
// ray meets neither.
float CloudLayerDistance(const VECTEUR& origin, const VECTEUR& d, float altitude);

void SkyColour(Ray* ray, CLRINT& colour, TGlobalInfo* info, TDrawInfo* draw);
