#pragma once
// Effects of the editor's Effects page that act at scattered spots
// (terrain_spots.h). Terraces and craters draw KorRand; the others read the
// FastRandom table from where it stands (the tool actions place it for fir
// trees, stones and pebbles, so a held button grows the same spots). Each
// locks the terrain itself and prepares neither clusters nor border
// afterwards; M below is the maximum altitude the terrain holds when the pass
// starts. GUI thread only.
#include "engine/geometry/terrain.h"

// Around about w x h / 164 spots, cells within M / 20 of the spot's
// altitude (less toward the rim) are pulled halfway to it.
void TerrainTerraces(Terrain* terrain);
// One to 50 round craters of radius 1 to 30, clamped to 0..M; prepares the
// border first. Nothing when M <= 0.
void TerrainCraters(Terrain* terrain);
// A plus-shaped bump on cells of at least 1, centres in 2..w-2 x 2..h-2.
void TerrainFirTrees(Terrain* terrain);
// Round stones of radius r in 2..9 shaped by the fractal patch, centred in
// r..w-r x r..h-r; a stone only ever raises a cell.
void TerrainStones(Terrain* terrain);
// Smaller elongated stones of radius 1..3 at random angles.
void TerrainPebbles(Terrain* terrain);
// About 0.6 spots per cell, each lifting a cell and its four neighbours
// halfway toward the highest of them.
void TerrainPlateaus(Terrain* terrain);
// Zigzag cracks toward +y, with branches, that may go below 0; a terrain
// with fewer than two bands across y gets none.
void TerrainCracks(Terrain* terrain, float scale);
