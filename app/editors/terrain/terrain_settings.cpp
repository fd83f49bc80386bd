/*
 * Holds the process-wide state the terrain tools share, mostly as function-local statics built on
 * first call and handed out by reference or pointer, so one caller's write is seen by later
 * callers. The reset functions assign defaults into the same objects, which keeps references
 * already held valid. Rock softness is instead read from the engine environment on each call, and
 * the repair function changes just the environment passed to it.
 */
#include "app/editors/terrain/terrain_settings.h"

#include "engine/foundation/colour_map.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/materials/fonction3d.h"

namespace {
constexpr std::int16_t kBaseAmplitudes[8] = {1280, 1280, 1600, 800, 400, 200, 100, 25};

struct Amplitudes {
  std::int16_t values[kFractalAmplitudeCount];
  Amplitudes() { Reset(); }
  void Reset() {
    for (int i = 0; i < 8; ++i) values[i] = kBaseAmplitudes[i];
    // Fills [8..14] from bases 1 to 7; base 0 has no share. The cast drops the fraction: 0.707 *
    // 1600 = 1131.2 gives 1131, and 0.707 * 25 = 17.675 gives 17.
    for (int i = 1; i < 8; ++i) values[7 + i] = static_cast<std::int16_t>(0.707 * kBaseAmplitudes[i]);
  }
};

Amplitudes& AmplitudeTable() {
  static Amplitudes table;
  return table;
}

float altitudeUnit = 0.04f;
}  // namespace

std::int16_t* FractalAmplitudes() { return AmplitudeTable().values; }
void ResetFractalAmplitudes() { AmplitudeTable().Reset(); }

FiltreNumerique& NoiseDistributionFilter() {
  static FiltreNumerique filter;
  return filter;
}

FiltreNumerique& TerrainAltitudeFilter() {
  static FiltreNumerique filter;
  return filter;
}

Fonction3D& AddedFunction() {
  static Fonction3D function;
  return function;
}

FiltreNumerique& AddedFunctionFilter() {
  static FiltreNumerique filter;
  return filter;
}

void ResetAddedFunction() {
  AddedFunction() = Fonction3D();
  AddedFunctionFilter() = FiltreNumerique();
}

float TerrainAltitudeUnit() { return altitudeUnit; }
void SetTerrainAltitudeUnit(float unit) { altitudeUnit = unit; }

float RockSoftness() { return EngineEnvironment().RockSoftness; }

bool IsIdentityFilter(const FiltreNumerique& filter) {
  // The index test comes before At(0), so a filter without keys is reported as not identity
  // instead of being read. Later keys are not looked at.
  if (filter.smooth || !filter.HasIndex(0)) return false;
  const FLTR& first = filter.At(0).point;
  return first.x == 10000 && first.y == 10000;
}

namespace {
TableDeCouleurs DefaultMapColours() {
  TableDeCouleurs map;
  map.Flush();
  // (position, red, green, blue); the key at 1 next to the key at 0 makes a
  // sharp step at the bottom of the map.
  const struct {
    std::int16_t position;
    std::uint8_t r, g, b;
  } keys[] = {{0, 0, 60, 120}, {1, 60, 120, 40}, {5000, 150, 130, 50}, {9000, 255, 255, 255}, {10000, 255, 255, 255}};
  for (const auto& k : keys) {
    VALCLR key;
    key.position = k.position;
    key.colour.r = k.r;
    key.colour.g = k.g;
    key.colour.b = k.b;
    map.Add(key);
  }
  return map;
}
}  // namespace

TableDeCouleurs& MapAltitudeColors() {
  static TableDeCouleurs map = DefaultMapColours();
  return map;
}

void ResetMapAltitudeColors() { MapAltitudeColors() = DefaultMapColours(); }

FiltreNumerique& LastAltitudeFilter() {
  static FiltreNumerique filter;
  return filter;
}

void RepairTerrainEditorSettings(TEnvironment& e) {
  // The constructor's defaults (a TEnvironment made here would draw KorRand).
  const auto within = [](float v, float lo, float hi) { return v >= lo && v <= hi; };  // false for NaN
  // Out-of-range values are replaced, not clamped: a radius of 60 becomes 10, not 51.
  if (e.BrushRadius < 1 || e.BrushRadius > 51) e.BrushRadius = 10;
  if (e.BrushValue < 0 || e.BrushValue > 100) e.BrushValue = 10;
  // The negated range test also catches NaN, which v < lo || v > hi would let through.
  if (!within(e.BrushStrength, 0, 1)) e.BrushStrength = 0.3f;
  if (!within(e.RockSoftness, 0, 1)) e.RockSoftness = 0.5f;
  if (e.BrushMode < 0 || e.BrushMode > 5) e.BrushMode = 0;
  if (e.TerrainEditorPage < 0 || e.TerrainEditorPage > 2) e.TerrainEditorPage = 0;
}
