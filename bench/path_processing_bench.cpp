// The processing of a camera path over a terrain: a 60 s path of 61
// waypoints over 512 x 512 hills, re-timed at constant velocity, grounded,
// sampled once per pixel of a 300-pixel plot and lifted where it meets the
// hills.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "app/animation/path_processing.h"
#include "bench/point_samples.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/noise_kernels.h"
#include "engine/test_support/terrain_test_support.h"

namespace {

void ProcessPathOverHills(benchmark::State& state) {
  // Must come before the terrain is made, as its heights are computed with GradientNoise.
  bench::EnsureNoiseTables();
  TPaysage scene;
  constexpr int kSize = 512;
  const float scale = 8.0f / kSize;
  std::unique_ptr<Terrain> hills = MakeTerrain(kSize, kSize, [&](int x, int y) {
    float sum = 0, amplitude = 1, frequency = 1;
    // Four octaves, each with half the amplitude and twice the frequency of the one before: 1,
    // 0.5, 0.25 and 0.125. The scale makes the first octave span 8 noise units over the 512
    // samples.
    for (int o = 0; o < 4; ++o, amplitude *= 0.5f, frequency *= 2)
      sum += amplitude * GradientNoise(x * scale * frequency, y * scale * frequency, 0.5f);
    return static_cast<int>(8000 + 7000 * sum);
  });
  TBoundingBox box;
  hills->IncludeObjectInBox(box, false, true);
  // The scene takes over the terrain here; its box was measured just before, while the local
  // pointer still held it.
  scene.objects->Add(hills.release());
  const VECTEUR low = box.GetMin(), high = box.GetMax(), centre = (low + high) * 0.5;
  // At 0.4 of the shorter side, the circle around the centre stays inside the terrain.
  const double radius = 0.4 * std::fmin(high.x - low.x, high.y - low.y);
  TCamera path(nullptr);
  path.heightAboveGround = static_cast<float>(0.02 * (high.z - low.z));
  path.positionKeys.Keys().Flush();
  for (int i = 0; i <= 60; ++i) {
    // One key per second, 0.1 radian apart: the last is at 6.0, just short of a full turn. All lie
    // at the height of the highest point.
    const double a = i * 0.1;
    path.positionKeys.SetValue(static_cast<float>(i), TPositionFrame(VECTEUR{centre.x + radius * std::cos(a),
                                                                             centre.y + radius * std::sin(a), high.z}));
  }
  int passes = 0;
  for (auto _ : state) {
    // Each pass works on a fresh camera made from the path, so no pass starts from an already
    // processed one.
    TCamera camera(&path);
    const PathSamples samples = ProcessCameraPath(scene, camera, 300);
    passes = samples.liftingPasses;
    benchmark::DoNotOptimize(samples.minimumClearance);
  }
  state.counters["lifting passes"] = passes;
}
BENCHMARK(ProcessPathOverHills)->Unit(benchmark::kMillisecond);

}  // namespace
