/*
 * Times a matrix applied to a vector and a matrix inverted in place, each with two elements set by
 * hand.
 */
#include <benchmark/benchmark.h>

#include "engine/foundation/matrix.h"

namespace {
void BM_MatrixTimesVector(benchmark::State& state) {
  Matrix m;
  m.m[0][1] = 0.5f;
  m.m[2][0] = -0.25f;
  VECTEUR v{1, 2, 3};
  for (auto _ : state) {
    // Each product is the next one's input, so the passes form a chain.
    v = m * v;
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_MatrixTimesVector);

void BM_MatrixInvert(benchmark::State& state) {
  for (auto _ : state) {
    // Rebuilt on each pass, because Invert overwrites it.
    Matrix m;
    m.m[0][1] = 0.5f;
    m.m[1][2] = 2;
    m.Invert();
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_MatrixInvert);
}  // namespace
