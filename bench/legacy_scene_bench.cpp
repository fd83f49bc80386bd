// Reading a version 1.2 scene: 100 older-form material bodies one after the
// other in a memory stream, each with a three-layer colour function whose
// turbulence is converted; and a whole scene body of 16 x 16 terrain tiles.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/scene/data_stream.h"
#include "app/scene/legacy_scene_body.h"
#include "app/scene/material12.h"
#include "app/scene/preview_picture.h"
#include "engine/foundation/byte_stream.h"
#include "engine/foundation/image.h"
#include "engine/foundation/paysage.h"
#include "engine/materials/texture.h"

namespace {

// Closes each filter, colour map and function, and the sections within a material and the scene
// body.
constexpr std::uint8_t kEnd = '.';

// Writes a filter of four keys. The fields have no tags, so their order and widths are the format
// itself and must stay as the reader expects them.
void Filter12(ByteWriter& w, int seed) {
  const std::int16_t xs[] = {0, 2500, 6000, 10000};
  w.I16(1);
  w.I16(0);
  w.I16(4);
  for (std::int16_t x : xs) {
    w.I16(x);
    // Spreads the second value over 0 to 10000 and varies it with the seed: x = 2500 and seed 1
    // give 17501 % 10001 = 7500.
    w.I16(static_cast<std::int16_t>((x * 7 + seed) % 10001));
    for (int i = 0; i < 4; ++i) w.I16(0);
    w.F32(0);
    w.F32(0);
    w.I16(0);
    w.I16(0);
    w.F32(0);
    w.I16(x);
    for (int i = 0; i < 4; ++i) w.F32(0.25f * static_cast<float>(i));
  }
  w.U8(kEnd);
}

// Writes a map of two keys, at 0 and 10000. The first colour byte is x / 40, so the last key gives
// 250 and still fits a byte.
void ColourMap12(ByteWriter& w) {
  w.I16(2);
  for (std::int16_t x : {0, 10000}) {
    w.I16(x);
    w.U8(static_cast<std::uint8_t>(x / 40));
    w.U8(100);
    w.U8(200);
  }
  w.U8(kEnd);
}

// Writes two colour maps, then as many layers as the count says. The count goes ahead of the
// layers, so it must equal the number of passes of the loop.
void Function12(ByteWriter& w, int layers, int seed) {
  w.I16(1);
  w.I16(3);
  ColourMap12(w);
  ColourMap12(w);
  w.F32(1);
  w.I16(static_cast<std::int16_t>(layers));
  for (int i = 0; i < layers; ++i) {
    // Keeps the code within 1 to 40 whatever the seed: seed 39 gives 40 for the first layer and
    // wraps to 1 for the second.
    w.U8(static_cast<std::uint8_t>(1 + (seed + i) % 40));
    for (float v : {0.0f, 0.0f, 0.0f, 2.0f, 2.0f, 2.0f, 1.0f}) w.F32(v);
    w.I16(0);
    // Ones at 0, 4 and 8 make the first nine values a 3 x 3 identity; the last three are zeros.
    for (int k = 0; k < 12; ++k) w.F32(k % 4 == 0 ? 1.0f : 0.0f);
    w.I16(1);  // turbulence on
    for (float v : {0.25f, 0.5f, 4.0f}) w.F32(v);
    w.I16(2);
    w.I16(0);  // procedural
  }
  w.U8(kEnd);
}

// Writes one whole material body, using the writers above for its nested records. A field added,
// dropped or resized here shifts everything after it, the following bodies included.
void Material12(ByteWriter& w, int seed) {
  // The name takes a fixed 25 bytes; the array fills the rest with zeros, and all of it is
  // written.
  const char name[25] = "Rock";
  w.Bytes(name, sizeof name);
  w.F32(1);
  for (int i = 0; i < 3; ++i) w.U8(0);
  w.I16(1);
  w.I16(3);
  ColourMap12(w);
  ColourMap12(w);
  w.I16(0);  // simple
  w.I16(0);  // procedural colour
  Filter12(w, seed);
  ColourMap12(w);
  w.I16(0);
  // The three-layer function, then a second one of a single layer with the next seed.
  Function12(w, 3, seed);
  Function12(w, 1, seed + 1);
  w.I16(0);
  Filter12(w, seed + 2);
  for (float v : {1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.3f}) w.F32(v);
  w.I16(0);  // highlight
  w.F32(0.4f);
  w.F32(0.35f);
  w.I16(0);
  w.U8(kEnd);
  w.F32(1.33f);  // transparency
  for (int i = 0; i < 6; ++i) w.U8(100);
  w.F32(0.002f);
  w.I16(0);
  w.I16(0);
  w.F32(0);
  w.U8(kEnd);
  w.I16(0);  // reflection
  w.F32(0.1f);
  w.U8(kEnd);
  w.I16(0);
  for (int k = 0; k < 12; ++k) w.F32(k % 4 == 0 ? 1.0f : 0.0f);
  w.I16(1);
  for (float v : {0.25f, 0.5f, 4.0f}) w.F32(v);
  w.I16(2);
  w.I16(0);
  w.F32(0.8f);
  w.F32(0);
  w.F32(0.05f);
  for (float v : {0.6f, 0.4f, 0.8f, 1.25f}) w.F32(v);
  w.U8(kEnd);
}

// One hundred bodies back to back with nothing between them, built on first use. The index is the
// seed, so noise codes and filter keys differ from body to body.
const std::vector<std::uint8_t>& Bodies() {
  static const std::vector<std::uint8_t> bytes = [] {
    ByteWriter w;
    for (int i = 0; i < 100; ++i) Material12(w, i);
    return w.Data();
  }();
  return bytes;
}

void BM_ReadLegacySceneMaterials(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = Bodies();
  MemoryBlock block(bytes.size());
  // The temporary lock lasts to the end of the statement, so the block stays locked for the whole
  // copy.
  std::memcpy(BlockLock(block).Bytes(), bytes.data(), bytes.size());
  for (auto _ : state) {
    // A new stream on each pass starts again at the first body; the block itself is filled once
    // and shared by the passes.
    TDataStream stream;
    stream.AttachMemory(&block);
    for (int i = 0; i < 100; ++i) {
      auto material = std::make_unique<Texture>();
      // Each read must stop exactly at the end of its body, as the next one starts there. After a
      // failure the position means nothing, and SkipWithError does not leave the loop by itself,
      // hence the return.
      if (!ReadMaterial12(*material, stream)) {
        state.SkipWithError("a body did not read");
        return;
      }
      benchmark::DoNotOptimize(material.get());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadLegacySceneMaterials)->Unit(benchmark::kMillisecond);

// The bare 1.2 preview: the current preview without its two sizes.
std::vector<std::uint8_t> PreviewGif() {
  Image picture;
  if (!picture.Allocate(100, 100, kColourImage)) return {};
  {
    // The inner scope ends the pixel access before the picture is written out. Each row is 100
    // pixels of 3 bytes, filled with one grey from 40 to 139.
    ImagePixels pixels(picture);
    for (int y = 0; y < 100; ++y) std::memset(pixels.Row(y), 40 + y, 300);
  }
  TDataStream stream;
  stream.CreateMemory();
  if (!WritePreviewPicture(picture, stream)) return {};
  // The position after writing is the length of the data, and it is taken while the stream still
  // has its block.
  const std::int32_t length = stream.GetPosition();
  std::unique_ptr<MemoryBlock> block = stream.TakeBlock();
  const auto* bytes = static_cast<const std::uint8_t*>(BlockLock(*block).Bytes());
  // Skips the two sizes of four bytes each at the front.
  return std::vector<std::uint8_t>(bytes + 8, bytes + length);
}

constexpr int kTiles = 16;

const std::vector<std::uint8_t>& SceneBody() {
  static const std::vector<std::uint8_t> bytes = [] {
    ByteWriter w;
    // Carries kTiles - 1 = 15, the highest tile index of the loops below, rather than the count of
    // 16.
    for (std::int16_t v : {0, 0, 0, kTiles - 1, kTiles - 1, 5}) w.I16(v);
    for (int i = 0; i < 15; ++i) w.I16(static_cast<std::int16_t>(100 + i));
    Filter12(w, 1);
    Filter12(w, 2);
    // Each tile has 129 x 129 samples, as both inner loops include 128. That makes 256 x 16,641 =
    // 4,260,096 values of two bytes, about 8.5 MB, so the heights dominate the body.
    for (int j = 0; j < kTiles; ++j)
      for (int k = 0; k < kTiles; ++k)
        for (int l = 0; l <= 128; ++l)
          for (int m = 0; m <= 128; ++m) w.I16(static_cast<std::int16_t>((j * 131 + k * 71 + l * 13 + m * 7) % 3000));
    w.U8(kEnd);
    w.F32(0.08f);
    for (float v : {0.6f, 0.8f, 0.0f, 0.0f, 40.0f, 60.0f, 7.0f}) w.F32(v);
    w.I16(0);
    w.I16(0);
    for (float v : {2.0f, 0.5f, 0.0f, -0.6f, 0.8f, 0.0f}) w.F32(v);
    ColourMap12(w);
    for (float v : {0.4f, 0.0f, 0.6f, 300.0f, 0.0f, 4.5e7f, 0.5f, 0.7f, 30.0f, 0.5f, 0.8f, 0.9f, 8.0f}) w.F32(v);
    ColourMap12(w);
    for (float v : {5.0f, 0.001f, 0.0f, 0.0f, 0.0f}) w.F32(v);
    for (int i = 0; i < 3; ++i) w.U8(200);
    for (int i = 0; i < 8; ++i) w.F32(1);
    w.U8(0);
    for (int i = 0; i < 16; ++i) w.I16(static_cast<std::int16_t>(i));
    w.F32(0.001f);
    for (int i = 0; i < 5; ++i) w.U8(100);
    w.F32(0);
    // The same number as the pairs of preview and material written by the loop below.
    w.U8(3);
    const std::vector<std::uint8_t> gif = PreviewGif();
    for (int i = 0; i < 3; ++i) {
      w.Bytes(gif.data(), gif.size());
      Material12(w, i);
    }
    w.U16(0);
    w.U8(kEnd);
    return w.Data();
  }();
  return bytes;
}

// Reads the whole body into an empty scene on each pass, so the time also covers creating and
// destroying the scene.
void BM_ReadLegacySceneBody16x16Tiles(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = SceneBody();
  MemoryBlock block(bytes.size());
  std::memcpy(BlockLock(block).Bytes(), bytes.data(), bytes.size());
  for (auto _ : state) {
    TDataStream stream;
    stream.AttachMemory(&block);
    TPaysage scene;
    if (!ReadLegacySceneBody(scene, stream)) {
      state.SkipWithError("the body did not read");
      return;
    }
    benchmark::DoNotOptimize(scene.objects);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadLegacySceneBody16x16Tiles)->Unit(benchmark::kMillisecond);

}  // namespace
