/*
 * Measures how fast procedural materials are written to and read from a stream in memory. One set
 * of 100 mixes is built on first use and shared by both benchmarks. The write benchmark serialises
 * the whole set in each iteration; the read benchmark serialises it once, then decodes that block
 * again and again into new materials. Both turn the length of the written block into bytes per
 * second.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/scene/data_stream.h"
#include "app/scene/material_codec.h"
#include "engine/materials/texture.h"

namespace {

// A function of three procedural layers, each with its own filter.
void ThreeLayers(Fonction3D& function, int seed) {
  function.Flush();
  for (int i = 0; i < 3; ++i) {
    FNCT layer;
    // The code stays within 1 to 40 and wraps: with seed 39 the three layers get 40, 1 and 2.
    layer.noiseCode = static_cast<std::uint8_t>(1 + (seed + i) % 40);
    layer.fractalOn = 1;
    layer.turbulenceOn = 1;
    layer.filter.Flush();
    for (std::int16_t x : {0, 2500, 6000, 10000}) {
      FILTRE point;
      // The points go in with x rising, and the remainder keeps y within 0 to 10000: for seed 0, x
      // = 2500 gives 17500 % 10001 = 7499.
      point.point = {x, static_cast<std::int16_t>((x * 7 + seed) % 10001)};
      layer.filter.Add(point);
    }
    function.Add(layer);
  }
}

// A simple material whose functions have three layers each and whose
// highlight, transparency and reflection are variable.
void Varied(Texture& m, int seed) {
  // The five functions take consecutive seeds, so their layers differ within one material.
  m.colourMode = Texture::ColourProcedural;
  ThreeLayers(m.colourFunction, seed);
  ThreeLayers(m.bumpFunction, seed + 1);
  m.specular.variable = 1;
  ThreeLayers(m.specular.function, seed + 2);
  m.transparency.variable = 1;
  ThreeLayers(m.transparency.function, seed + 3);
  m.reflection.variable = 1;
  ThreeLayers(m.reflection.function, seed + 4);
}

// 100 mixes of two such materials, distributed by a three-layer function.
std::vector<std::unique_ptr<Texture>>& Materials() {
  static std::vector<std::unique_ptr<Texture>> materials = [] {
    std::vector<std::unique_ptr<Texture>> all;
    for (int i = 0; i < 100; ++i) {
      auto mix = std::make_unique<Texture>();
      mix->kind = Texture::KindMixed;
      mix->material1 = new Texture();
      mix->material2 = new Texture();
      Varied(*mix->material1, i);
      // The seeds lie 50 apart so that the halves differ: in mix 0 the first noise codes are 1 and
      // 11.
      Varied(*mix->material2, i + 50);
      ThreeLayers(mix->colourFunction, i + 7);
      all.push_back(std::move(mix));
    }
    return all;
  }();
  return materials;
}

// Returns null as soon as one material fails, leaving length unchanged. The length is read before
// the block is taken out of the stream.
std::unique_ptr<MemoryBlock> WriteAll(std::int32_t& length) {
  TDataStream stream;
  stream.CreateMemory();
  for (auto& m : Materials())
    if (!WriteMaterial(*m, stream)) return nullptr;
  length = stream.GetPosition();
  return stream.TakeBlock();
}

void WriteMaterials(benchmark::State& state) {
  std::int32_t length = 0;
  for (auto _ : state) {
    auto block = WriteAll(length);
    benchmark::DoNotOptimize(block.get());
  }
  state.SetBytesProcessed(state.iterations() * length);
}
BENCHMARK(WriteMaterials)->Unit(benchmark::kMillisecond);

void ReadMaterials(benchmark::State& state) {
  std::int32_t length = 0;
  auto block = WriteAll(length);
  if (!block) {
    state.SkipWithError("write failed");
    return;
  }
  for (auto _ : state) {
    TDataStream stream;
    stream.AttachMemory(block.get());
    // The count must match the number of mixes in Materials(), which lie one after another in the
    // block.
    for (int i = 0; i < 100; ++i) {
      Texture m;
      if (!ReadMaterial(m, stream)) {
        state.SkipWithError("read failed");
        return;
      }
    }
  }
  state.SetBytesProcessed(state.iterations() * length);
}
BENCHMARK(ReadMaterials)->Unit(benchmark::kMillisecond);

}  // namespace
