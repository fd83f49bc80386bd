#pragma once
// Shared by the noise and function benchmarks: the noise tables, and sample
// points spread over a few hundred lattice cells so the tables are read as in
// a render.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/materials/noise_tables.h"

namespace bench {

inline const std::vector<float>& SamplePoints() {
  static const std::vector<float> c = [] {
    std::vector<float> v(3 * 1024);
    std::uint32_t s = 1;
    for (float& f : v) f = ((s = s * 1664525u + 1013904223u) >> 8) * (40.0f / 16777216.0f) - 20;
    return v;
  }();
  return c;
}

inline void EnsureNoiseTables() {
  static const bool built = InitNoise();
  (void)built;
}

// Calls sample(x, y, z) once per iteration over the points; ns per sample is
// the reported time per iteration.
template <typename Sample>
void RunOverPoints(benchmark::State& state, Sample sample) {
  EnsureNoiseTables();
  const std::vector<float>& c = SamplePoints();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sample(c[i], c[i + 1], c[i + 2]));
    i = (i + 3) % c.size();
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace bench
