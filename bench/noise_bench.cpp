/*
 * Times the noise functions one by one, then a filter lookup chained into a colour map lookup.
 * Each benchmark hands a function of x, y and z to RunOverPoints, which supplies the points and
 * runs the loop, so the bodies here hold only the call under test. Functions with another
 * signature are wrapped in a lambda that returns a single number.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/point_samples.h"
#include "engine/materials/colour_map_lookup.h"
#include "engine/materials/filter_evaluation.h"
#include "engine/materials/noise_kernels.h"
#include "engine/materials/noise_tables.h"

namespace {

using bench::RunOverPoints;

using Kernel = float (*)(float, float, float);
// One body serves all kernels of this signature; each capture below passes its function as f and
// adds a label to the benchmark's name.
void BM_Kernel(benchmark::State& state, Kernel f) { RunOverPoints(state, f); }

BENCHMARK_CAPTURE(BM_Kernel, Gradient, GradientNoise);
BENCHMARK_CAPTURE(BM_Kernel, LinearValue, LinearValueNoise);
BENCHMARK_CAPTURE(BM_Kernel, FlatValue, FlatValueNoise);
BENCHMARK_CAPTURE(BM_Kernel, VaryBlock, VaryBlockNoise);
BENCHMARK_CAPTURE(BM_Kernel, Dots, DotsNoise);
BENCHMARK_CAPTURE(BM_Kernel, Squares, SquaresNoise);
BENCHMARK_CAPTURE(BM_Kernel, Cubelets, CubeletsNoise);
BENCHMARK_CAPTURE(BM_Kernel, Lines, LinesNoise);
BENCHMARK_CAPTURE(BM_Kernel, Fabric, FabricNoise);
BENCHMARK_CAPTURE(BM_Kernel, Chipped, ChippedNoise);
BENCHMARK_CAPTURE(BM_Kernel, Crystals, CrystalsNoise);
BENCHMARK_CAPTURE(BM_Kernel, Clumps, ClumpsNoise);
BENCHMARK_CAPTURE(BM_Kernel, Cracks, CracksNoise);
BENCHMARK_CAPTURE(BM_Kernel, Drought, DroughtNoise);
BENCHMARK_CAPTURE(BM_Kernel, WaterCress, WaterCressNoise);
BENCHMARK_CAPTURE(BM_Kernel, Pebble, PebbleNoise);
BENCHMARK_CAPTURE(BM_Kernel, Stones, StonesNoise);
BENCHMARK_CAPTURE(BM_Kernel, SquareBlobs, SquareBlobsNoise);
BENCHMARK_CAPTURE(BM_Kernel, SquareStones, SquareStonesNoise);

void BM_GradientVector(benchmark::State& state) {
  RunOverPoints(state, [](float x, float y, float z) {
    VECTEUR v;
    GradientVectorNoise(v, x, y, z);
    // One component is enough as a result; the call fills the whole vector.
    return v.x;
  });
}
BENCHMARK(BM_GradientVector);

void BM_RadialSine(benchmark::State& state) {
  RunOverPoints(state, [](float x, float y, float z) { return RadialSineNoise(x, y, z, 1.5f, 0.75f); });
}
BENCHMARK(BM_RadialSine);

void BM_FastRandom(benchmark::State& state) {
  // Ignores the point, so this shows the cost of the generator plus that of the shared loop.
  RunOverPoints(state, [](float, float, float) { return FastRandom(1000); });
}
BENCHMARK(BM_FastRandom);

void BM_FilterAndColourMap(benchmark::State& state) {
  FiltreNumerique filter;
  filter.Flush();
  // Six keys on a falling line, each y being 10000 - x: the key at 2000 has 8000.
  for (std::int16_t x : {0, 2000, 4000, 6000, 8000, 10000}) {
    FILTRE key;
    key.point = {x, static_cast<std::int16_t>(10000 - x)};
    filter.Add(key);
  }
  TableDeCouleurs map;
  map.Flush();
  // Five evenly spaced keys; p / 40 reaches 250 at most, so it fits a byte.
  for (std::int16_t p : {0, 2500, 5000, 7500, 10000}) map.Add({p, {static_cast<std::uint8_t>(p / 40), 128, 30}});
  RunOverPoints(state, [&](float x, float, float) {
    CLRINT c;
    // Maps x from -20 to 20 onto the filter's keys at 0 to 10000: x = 0 looks up 5000. The
    // filter's result is then scaled by 10000 to reach the positions of the colour map.
    ExtraireCouleur(static_cast<int>(ExtraireFiltre((x + 20) * 250, &filter) * 10000), &map, c);
    return c.r;
  });
}
BENCHMARK(BM_FilterAndColourMap);

}  // namespace
