#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/point_samples.h"
#include "engine/materials/fonction3d.h"
#include "engine/materials/layer_evaluation.h"
#include "engine/materials/noise_tables.h"
#include "engine/materials/perturbation.h"

namespace {

using bench::RunOverPoints;

// One plain layer of each noise type, as a function preview evaluates it.
void BM_LayerType(benchmark::State& state) {
  Fonction3D f;
  f[0].noiseCode = static_cast<std::uint8_t>(state.range(0));
  RunOverPoints(state, [&](float x, float y, float z) { return ExtraireFNCT(x, y, z, VECTEUR{}, &f, 0, nullptr, false); });
}
BENCHMARK(BM_LayerType)->DenseRange(1, 44);

// A typical material function: three fractal layers, one with turbulence,
// prepared for an object as a render does.
void BM_ThreeLayerFractalFunction(benchmark::State& state) {
  Fonction3D f;
  f.Flush();
  const int codes[] = {1, 14, 18};
  for (int code : codes) {
    FNCT l;
    l.noiseCode = static_cast<std::uint8_t>(code);
    l.fractalOn = 1;
    l.octaves = 4;
    l.fractalMode = code == 14 ? 8 : 1;
    f.Add(l);
  }
  f[0].turbulenceOn = 1;
  f.Preparer(VECFLOAT{2, 2, 2}, 3);
  RunOverPoints(state, [&](float x, float y, float z) { return f.ExtraireFonction(x, y, z, VECTEUR{}, nullptr, false); });
}
BENCHMARK(BM_ThreeLayerFractalFunction);

void BM_Perturbation(benchmark::State& state) {
  TurbParams t;
  t.frequency = 0.5f;
  t.gain = 0.5f;
  t.octaves = 3;
  t.noise = static_cast<std::int32_t>(state.range(0));
  t.combination = 1;
  RunOverPoints(state, [&](float x, float y, float z) {
    VECTEUR out;
    ExtrairePerturbation(&out, x, y, z, &t);
    return out.x;
  });
}
BENCHMARK(BM_Perturbation)->Arg(1)->Arg(4)->Arg(40);

}  // namespace
