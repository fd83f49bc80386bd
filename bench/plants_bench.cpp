// Growing one plant of each species into the caller's buffer.
#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/kor_random.h"
#include "ruzoviviv/ruzoviviv.h"

namespace {
void BM_GrowPlant(benchmark::State& state) {
  std::vector<char> buffer(kPlantBufferSize);
  int seed = 1;
  for (auto _ : state) {
    KorSrand(seed++);
    GrowPlant(static_cast<EPlantModel>(state.range(0)), buffer.data());
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_GrowPlant)->DenseRange(0, 12)->DenseRange(14, 21);
}  // namespace
