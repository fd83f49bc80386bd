#pragma once
// The rate the ray benchmarks report: rays traced per second of real time.
#include <benchmark/benchmark.h>

namespace bench {

inline void ReportRays(benchmark::State& state, double raysPerIteration = 1) {
  state.counters["rays/s"] =
      benchmark::Counter(raysPerIteration * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace bench
