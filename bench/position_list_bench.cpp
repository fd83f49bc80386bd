/*
 * Times the two costs of an animated position path built by MakePath: recomputing its spline for 4
 * or 32 keys, and reading positions from a 12-key path.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/foundation/position_list.h"

namespace {
// A winding path of `keys` keys over one minute at 30 frames per second.
TPositionList MakePath(int keys) {
  TPositionList list;
  list.SetFramesPerSecond(30);
  for (int i = 0; i < keys; ++i) {
    double a = i * 0.9;
    // Times run evenly from 0 to 60: four keys fall at 0, 20, 40 and 60. Fewer than two keys would
    // divide by zero.
    list.SetValue(60.0f * static_cast<float>(i) / static_cast<float>(keys - 1),
                  TPositionFrame(VECTEUR{100 * std::cos(a), 80 * std::sin(a), 10.0 * (i % 3)}));
  }
  return list;
}

void BM_ComputeSpline(benchmark::State& state) {
  TPositionList list = MakePath(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    list.ComputeSpline();
    benchmark::DoNotOptimize(list.GetFrameTable());
  }
}
BENCHMARK(BM_ComputeSpline)->Arg(4)->Arg(32);

void BM_PositionAtTime(benchmark::State& state) {
  TPositionList list = MakePath(12);
  TPositionFrame out;
  float t = 0;
  for (auto _ : state) {
    list.GetValue(t, out);
    benchmark::DoNotOptimize(out.position);
    // Small steps sweep the whole path, then start again from 0.
    t = t < 60 ? t + 0.0333f : 0;
  }
}
BENCHMARK(BM_PositionAtTime);
}  // namespace
