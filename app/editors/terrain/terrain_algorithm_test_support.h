#pragma once
// For the terrain algorithm tests: the settings reset before each test, the
// library's message boxes counted, and altitudes read out for comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/editors/terrain/fractal_terrain.h"
#include "app/editors/terrain/terrain_settings.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/noise_tables.h"
#include "runtime/kor_message.h"
#include "runtime/kor_random.h"

// Counts the boxes the libraries raise while it lives.
class CountedMessages {
 public:
  CountedMessages() : previous_(KorSetMessageHandler(&Count)) { count_ = 0; }
  ~CountedMessages() { KorSetMessageHandler(previous_); }
  int Count() const { return count_; }

 private:
  static void Count(const char*, const char*, KorMessageKind) { ++count_; }
  static inline int count_ = 0;
  KorMessageHandler previous_;
};

class TerrainAlgorithmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitNoise();
    ResetFractalAmplitudes();
    NoiseDistributionFilter().RAZ();
    SetTerrainAltitudeUnit(0.04f);
    EngineEnvironment().RockSoftness = 0.5f;
  }
  void TearDown() override { SetUp(); }
};

// Every grid point, border included, row by row.
inline std::vector<int> AllAltitudes(Terrain& t) {
  std::vector<int> out;
  t.Lock();
  for (int y = -1; y <= t.height + 1; ++y)
    for (int x = -1; x <= t.width + 1; ++x) out.push_back(t.GetAltitude(x, y));
  t.Unlock();
  return out;
}

// The terrain proper, row by row.
inline std::vector<int> InnerAltitudes(Terrain& t) {
  std::vector<int> out;
  t.Lock();
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) out.push_back(t.GetAltitude(x, y));
  t.Unlock();
  return out;
}

inline long long SumOf(const std::vector<int>& v) {
  long long s = 0;
  for (int a : v) s += a;
  return s;
}

// FNV-1a over the 16-bit altitudes of the terrain proper.
inline std::uint32_t AltitudeHash(Terrain& t) {
  std::uint32_t h = 2166136261u;
  for (int a : InnerAltitudes(t)) {
    const auto v = static_cast<std::uint16_t>(a);
    h = (h ^ (v & 0xffu)) * 16777619u;
    h = (h ^ (v >> 8)) * 16777619u;
  }
  return h;
}

// A generated terrain of the default amplitudes.
inline std::unique_ptr<Terrain> FractalTestTerrain(int w, int h, short seed) {
  auto t = std::make_unique<Terrain>(w, h, 0);
  GenerateFractalTerrain(t.get(), nullptr, seed);
  return t;
}

// A rugged relief of w x h: rolling hills with a spike on every few cells,
// steep enough for the hardest rock's thermal pass; maximum 4700.
inline std::unique_ptr<Terrain> RuggedRelief(int w, int h) {
  auto t = std::make_unique<Terrain>(static_cast<unsigned>(w), static_cast<unsigned>(h), 0);
  t->Lock();
  for (int y = -1; y <= h + 1; ++y)
    for (int x = -1; x <= w + 1; ++x) {
      const int hills = static_cast<int>(2000 + 1500 * std::sin(x * 0.3) * std::cos(y * 0.23));
      const int spike = ((x + 1) * 7919 + (y + 1) * 104729) % 97 * 12;
      t->SetAltitude(x, y, hills + spike);
    }
  t->Unlock();
  t->maxAltitude = 4700;
  return t;
}

// A filter whose value is c everywhere (keys at 0 and 10000).
inline FiltreNumerique ConstantFilter(float c) {
  FiltreNumerique f;
  const auto y = static_cast<std::int16_t>(c * 10000);
  f[0].point = {0, y};
  FILTRE last;
  last.point = {10000, y};
  f.Add(last);
  f.identity = 0;
  return f;
}
