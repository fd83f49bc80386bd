#pragma once
// Seeded midpoint-displacement terrains, the altitude filter and two small
// routines the other terrain algorithms share. GUI thread only; the grid of a
// generation is local to the call.
#include "engine/foundation/filter.h"
#include "engine/geometry/terrain.h"

class TProgres;

// Replaces every altitude (size kept) by a relief whose lowest cell is 0,
// from FastRandom's table at seed; clusters and border prepared on return.
// False, with the out-of-memory box and the terrain untouched, when the grid
// cannot be had or the terrain has no grid. progress may be null.
bool GenerateFractalTerrain(Terrain* terrain, TProgres* progress, short seed);
// The same refinement with everything outside the terrain held at a floor and
// a central mound added; also draws KorRand. On return the border is
// prepared, the clusters are not.
bool GenerateMounds(Terrain* terrain, TProgres* progress, short seed);

// Every altitude of the terrain proper through filter, on the scale of the
// maximum altitude the terrain holds (nothing when that is not above 0);
// neither border nor clusters prepared.
void FilterTerrainAltitudes(Terrain* terrain, FiltreNumerique* filter);

// Negative altitudes become 0, border included; locks itself.
void ZeroNegativeAltitudes(Terrain* terrain);
// Whether the terrain proper (border not looked at) is all 0; the caller
// holds the lock.
bool IsTerrainAllZero(Terrain* terrain);

// The grid core of a terrain axis: the smallest multiple of 128 not below n.
constexpr int FractalCoreSize(int n) { return (n + 127) / 128 * 128; }
