#include "app/editors/terrain/terrain_settings.h"

#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"

namespace {
constexpr std::int16_t kBaseAmplitudes[8] = {1280, 1280, 1600, 800, 400, 200, 100, 25};

struct Amplitudes {
  std::int16_t values[kFractalAmplitudeCount];
  Amplitudes() { Reset(); }
  void Reset() {
    for (int i = 0; i < 8; ++i) values[i] = kBaseAmplitudes[i];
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

float TerrainAltitudeUnit() { return altitudeUnit; }
void SetTerrainAltitudeUnit(float unit) { altitudeUnit = unit; }

float RockSoftness() { return EngineEnvironment().RockSoftness; }

bool IsIdentityFilter(const FiltreNumerique& filter) {
  if (filter.smooth || !filter.HasIndex(0)) return false;
  const FLTR& first = filter.At(0).point;
  return first.x == 10000 && first.y == 10000;
}
