#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/materials/picture_mapping.h"

namespace {

const Image& Picture(ImageType type) {
  static const Image* pictures[2] = {};
  const Image*& p = pictures[type == kColourImage ? 0 : 1];
  if (!p) {
    auto* image = new Image;
    image->Allocate(256, 256, type);
    ImagePixels pixels(*image);
    for (int r = 0; r < 256; ++r)
      for (int c = 0; c < image->bytesPerRow; ++c) pixels.Row(r)[c] = static_cast<std::uint8_t>(c * 7 + r * 3);
    p = image;
  }
  return *p;
}

// ns per sample is the reported time per iteration.
void BM_SamplePicture(benchmark::State& state) {
  const Image& picture = Picture(1);
  const int code = static_cast<int>(state.range(0));
  float u = 0.1f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SamplePicture(&picture, code, true, false, u, 0.7f * u));
    // Wrapped, so that u keeps its fraction however long the run.
    if ((u += 0.0137f) > 4) u -= 4;
  }
}
BENCHMARK(BM_SamplePicture)->DenseRange(0, 3);

void BM_SamplePictureColour(benchmark::State& state) {
  const Image& picture = Picture(kColourImage);
  const int code = static_cast<int>(state.range(0));
  float u = 0.1f;
  CLRINT out;
  for (auto _ : state) {
    SamplePictureColour(&picture, code, false, true, u, 0.7f * u, out);
    benchmark::DoNotOptimize(out);
    // Wrapped, so that u keeps its fraction however long the run.
    if ((u += 0.0137f) > 4) u -= 4;
  }
}
BENCHMARK(BM_SamplePictureColour)->DenseRange(0, 3);

void BM_SelectPictureMapping(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const VECTEUR n{0.2, 0.3, 0.9};
  const VECFLOAT centre{0, 0, 0}, size{2, 3, 4};
  VECTEUR p{0.3, -1.2, 0.8};
  float u, v;
  for (auto _ : state) {
    SelectPictureMapping(6, type, &p, &n, &u, &v, 1, 1, &centre, &size);
    benchmark::DoNotOptimize(u);
    benchmark::DoNotOptimize(v);
    p.x += 0.001;
  }
}
// Plane, cylinder, sphere, cube: the four projections that automatic mode picks.
BENCHMARK(BM_SelectPictureMapping)->Arg(2)->Arg(3)->Arg(4)->Arg(5);

}  // namespace
