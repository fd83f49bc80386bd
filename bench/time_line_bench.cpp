#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "app/animation/time_bar_math.h"
#include "engine/geometry/camera.h"
#include "runtime/kor_array.h"

namespace {

std::vector<float> KeyTimes(TCamera& camera) {
  TArray<float> all(1, 0, 1);
  camera.GetAllKeyFrameList(all);
  std::vector<float> times(all.begin(), all.end());
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  return times;
}

// One Ctrl key-drag move on the time line's ruler: the second key of a
// camera with 1,000 keys per property moves a pixel, every later key with
// it, and the panel's key times are rebuilt. Moves go right and left in turn.
void BM_CtrlKeyDragMove(benchmark::State& state) {
  TCamera camera(nullptr);
  for (int property = 0; property < TCamera::kPropertyCount; ++property)
    for (int i = 1; i < 1000; ++i) camera.SetAnimPropertyAtTime(nullptr, property, 0.5f * static_cast<float>(i), true);
  std::vector<float> times = KeyTimes(camera);
  const timebar::View view{0, 100, 400};
  int dx = 1;
  for (auto _ : state) {
    const float old = times[1];
    const float moved = timebar::MovedKeyTime(old, dx, view, 25, times, true);
    timebar::MoveObjectKeys(camera, -1, old, moved, true, times);
    times = KeyTimes(camera);
    benchmark::DoNotOptimize(times.data());
    dx = -dx;
  }
  state.counters["keys"] = static_cast<double>(times.size());
}
BENCHMARK(BM_CtrlKeyDragMove)->Unit(benchmark::kMillisecond);

}  // namespace
