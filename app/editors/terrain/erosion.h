#pragma once
// Whole-terrain erosion passes, one call per pass; each reads the rock
// softness of the settings block at its start, locks the terrain itself and
// leaves the clusters to the caller. GUI thread only.
#include "engine/geometry/terrain.h"

// A smooth window that brings the outer rows and columns down to 0.
void LowerTerrainEdges(Terrain* terrain);
// Material slides from cells steeper than the talus threshold to their four
// neighbours (border included).
void ErodeThermal(Terrain* terrain);
// Weighted smoothing with the four neighbours.
void ErodeDiffusive(Terrain* terrain);
// Smoothing of the cells exposed to a wind toward +x; columns 0..9 stay.
void ErodeWind(Terrain* terrain);

// The talus threshold and the moving share of ErodeThermal for a size and softness.
int ThermalThreshold(int width, int height, float softness);
float ThermalShare(float softness);
