#pragma once
// The process-wide settings of the terrain algorithms. The amplitudes are
// start-up values only (the settings file keeps the filters, never these);
// the seed and the rock softness live in the engine's settings block.
#include <cstdint>

#include "engine/foundation/filter.h"

class Fonction3D;
class TableDeCouleurs;
struct TEnvironment;

inline constexpr int kFractalAmplitudeCount = 15;

// [0] the seed corners; [1..7] centre and corner passes of levels 1..7;
// [8..14] the edge passes, 0.707 x [1..7] truncated.
std::int16_t* FractalAmplitudes();
void ResetFractalAmplitudes();

FiltreNumerique& NoiseDistributionFilter();
FiltreNumerique& TerrainAltitudeFilter();

// Scene units per altitude step (the editor sets 0.04 while it is open).
float TerrainAltitudeUnit();
void SetTerrainAltitudeUnit(float unit);

// The rock softness 0..1 of the engine's settings block.
float RockSoftness();

// A filter the generators skip: first key (10000, 10000), not smoothed.
bool IsIdentityFilter(const FiltreNumerique& filter);

// The colours of the terrain map by altitude, kept in the settings file;
// ResetMapAltitudeColors puts back the five default keys.
TableDeCouleurs& MapAltitudeColors();
void ResetMapAltitudeColors();

// What "Add function" adds to a terrain and its filter, kept in the
// settings file; ResetAddedFunction puts back the default function and the
// identity filter.
Fonction3D& AddedFunction();
FiltreNumerique& AddedFunctionFilter();
void ResetAddedFunction();

// The filter the altitude filter dialog edits; it starts each opening as the
// identity.
FiltreNumerique& LastAltitudeFilter();

// The terrain editor's settings as read from a file, held to what the editor
// can use: radius 1..51, strength 0..100, softness and rock softness 0..1,
// effect 0..5, page 0..2; anything else takes its default.
void RepairTerrainEditorSettings(TEnvironment& environment);
