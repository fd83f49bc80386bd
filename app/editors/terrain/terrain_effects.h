#pragma once
// Whole-terrain effects of the editor's Effects page that reshape every cell:
// noise (grit, gravel), sharpening and the two altitude curves (stairs,
// peaks). Each locks the terrain itself and prepares neither clusters nor
// border afterwards; M below is the maximum altitude the terrain holds when
// the pass starts. GUI thread only.
#include "engine/geometry/terrain.h"

// Noise on every cell that is not 0: (entry - 0.5) x strength x M / 819200
// with a FastRandom entry 0..4095, so it lifts by up to strength x M / 200;
// never below 0. Each column reseeds FastRandom from its own next entry.
void TerrainGrit(Terrain* terrain, int strength);
// Noise that grows with the slope, from column and row 1 on; prepares the
// border first.
void TerrainGravel(Terrain* terrain, int strength);
// Doubles the local rise of every cell over its upper-left neighbours, then
// rescales so the highest cell is M again (all 0 when nothing stays above 0).
// Nothing when M <= 0.
void TerrainSharpen(Terrain* terrain);
// Every altitude down onto steps levels between 0 and M. Nothing when M <= 0
// or steps < 1.
void TerrainStairs(Terrain* terrain, int steps);
// M x (altitude / M)^2: 0 and M stay, the slopes below the peaks sink.
// Nothing when M <= 0.
void TerrainPeaks(Terrain* terrain);
