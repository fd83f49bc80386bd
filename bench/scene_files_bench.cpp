// Scene files and raw import at full size: a scene of a 2048 x 2048
// terrain, a mesh of a million triangles and 100 materials written to and
// read from a memory stream, in MB/s; a raw file of a million triangles
// imported. KOR_BENCH_SCENE=small (the test suite's brief run) makes the
// fixtures small: a 64 x 64 terrain, 2000 triangles, 4 materials.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/scene/data_stream.h"
#include "app/scene/raw_import.h"
#include "app/scene/raw_mesh_builder.h"
#include "app/scene/scene_file.h"
#include "engine/foundation/basic_object.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/memory_block.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/mesh.h"
#include "engine/materials/texture.h"
#include "engine/test_support/terrain_test_support.h"

namespace {

// Only the exact word "small" picks the small fixtures; an unset variable or any other value means
// full size. The null test must come first, as a std::string cannot be built from a null pointer.
bool SmallFixtures() {
  const char* size = std::getenv("KOR_BENCH_SCENE");
  return size && std::string(size) == "small";
}

// A raw file of a grid's triangles, each vertex shared by its neighbours as
// in an exported terrain: (side - 1)^2 x 2 triangles.
const std::string& RawGridFile(int side) {
  // One file is kept at a time, remembered by its side. A call with another side replaces it and
  // removes the old one, and since the returned reference is to this static string, earlier
  // callers then see the new path.
  static std::string path;
  static int made = 0;
  if (made == side) return path;
  // mkstemp writes the chosen name over the X's, so this must be a writable array. The file exists
  // from then on; its descriptor is closed and the file is reopened by name below.
  char name[] = "/tmp/kor-raw-bench-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) std::abort();
  close(fd);
  if (!path.empty()) std::remove(path.c_str());
  path = name;
  made = side;
  std::FILE* file = std::fopen(name, "wb");
  // Writes one corner as three numbers, each followed by a space, with the height second: (1, 1)
  // gives h = 20 x 0.25 = 5 and the text "0.5 5 0.5 ".
  auto vertex = [&](int x, int y) {
    char text[96];
    char* at = text;
    const float h = static_cast<float>((x * 7 + y * 13) % 100) * 0.25f;
    for (float v : {x * 0.5f, h, y * 0.5f}) {
      // to_chars adds no terminating zero, so the end pointer is carried along and fwrite gets an
      // explicit length.
      at = std::to_chars(at, text + sizeof text, v).ptr;
      *at++ = ' ';
    }
    std::fwrite(text, 1, static_cast<std::size_t>(at - text), file);
  };
  std::fputs("Terrain\n", file);
  for (int y = 0; y + 1 < side; ++y)
    for (int x = 0; x + 1 < side; ++x) {
      // Each cell is split along the diagonal from (x + 1, y) to (x, y + 1), and both triangles
      // turn the same way. The comma operators fix the order in which the corners reach the file.
      vertex(x, y), vertex(x + 1, y), vertex(x, y + 1), std::fputc('\n', file);
      vertex(x + 1, y), vertex(x + 1, y + 1), vertex(x, y + 1), std::fputc('\n', file);
    }
  std::fclose(file);
  return path;
}

void BM_ImportRawTriangles(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  // The file is made or found before the loop, so writing it is not timed; freeing the imported
  // object at the end of each pass is.
  const std::string& path = RawGridFile(side);
  for (auto _ : state) {
    std::unique_ptr<BasicObject> object;
    if (!ImportRawObject(object, path)) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(object.get());
  }
  // Two triangles per cell: 709 points a side give 2 x 708 x 708 = 1,002,528, and 33 give 2,048.
  state.SetItemsProcessed(state.iterations() * 2LL * (side - 1) * (side - 1));
}
// 709 x 709 points: a million triangles (33 x 33 in the brief run).
BENCHMARK(BM_ImportRawTriangles)->Apply([](benchmark::internal::Benchmark* b) {
  // This runs while the benchmarks register, before main, so KOR_BENCH_SCENE must already be set
  // when the program starts.
  b->Arg(SmallFixtures() ? 33 : 709);
})->Unit(benchmark::kMillisecond);

// The scene of the file benchmarks, built once.
TPaysage& BigScene() {
  // Built on the first call and shared by all later ones, so a benchmark that changed this scene
  // would change what the others measure.
  static TPaysage* scene = [] {
    const bool small = SmallFixtures();
    const int side = small ? 64 : 2048, meshSide = small ? 33 : 709, materials = small ? 4 : 100;
    auto* s = new TPaysage;
    s->objects->Add(MakeTerrain(side, side, [](int x, int y) { return (x * 37 + y * 91) % 16000; }).release());
    RawMeshBuilder builder;
    // The same grid as the raw file, but with the height in z. A point depends on x and y alone,
    // so neighbouring triangles pass identical coordinates for a shared corner.
    auto point = [](int x, int y) {
      return VECFLOAT{x * 0.5f, y * 0.5f, static_cast<float>((x * 7 + y * 13) % 100) * 0.25f};
    };
    for (int y = 0; y + 1 < meshSide; ++y)
      for (int x = 0; x + 1 < meshSide; ++x) {
        builder.Add(point(x, y), point(x + 1, y), point(x, y + 1));
        builder.Add(point(x + 1, y), point(x + 1, y + 1), point(x, y + 1));
      }
    auto mesh = std::make_unique<TMesh>(1);
    // There is no benchmark state here to report a failure to, so a mesh that cannot be filled
    // ends the program.
    if (!builder.Fill(*mesh)) std::abort();
    s->objects->Add(mesh.release());
    // Layers count from 1 up to and including kLayers; entry 0 is left as it was.
    for (int l = 1; l <= TPaysage::kLayers; ++l) s->layerStart[l] = 2;
    for (int i = 0; i < materials; ++i) {
      auto* m = new Texture;
      std::snprintf(m->name, sizeof m->name, "Material %d", i);
      m->scale = 1.0f + static_cast<float>(i);
      s->materials->Add(m);
    }
    return s;
  }();
  return *scene;
}

// Writes the shared scene into a new memory stream and hands its block to the caller. On failure
// it returns null and leaves length untouched, so callers set it to 0 first.
std::unique_ptr<MemoryBlock> WrittenScene(std::int32_t& length) {
  static const TDib24 preview(200, 100);
  TDataStream stream;
  stream.CreateMemory();
  if (!WriteSceneFile(BigScene(), preview, stream, nullptr, nullptr)) return nullptr;
  // The position after the last write serves as the byte count, and is read before TakeBlock takes
  // the block out of the stream.
  length = stream.GetPosition();
  return stream.TakeBlock();
}

void BM_WriteSceneFile(benchmark::State& state) {
  std::int64_t bytes = 0;
  for (auto _ : state) {
    std::int32_t length = 0;
    std::unique_ptr<MemoryBlock> block = WrittenScene(length);
    if (!block) state.SkipWithError("write failed");
    // Adds up what each pass really wrote; a failed write adds 0.
    bytes += length;
    benchmark::DoNotOptimize(block.get());
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WriteSceneFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadSceneFile(benchmark::State& state) {
  std::int32_t length = 0;
  // Written once, outside the timing. The block stays owned here and outlives every stream
  // attached to it below.
  const std::unique_ptr<MemoryBlock> block = WrittenScene(length);
  if (!block) {
    state.SkipWithError("write failed");
    return;
  }
  for (auto _ : state) {
    // A new scene and stream for each pass, so nothing read earlier is still there; tearing the
    // scene down is part of the measured time.
    TPaysage scene;
    TDataStream stream;
    stream.AttachMemory(block.get());
    if (!ReadSceneFile(scene, stream, nullptr, nullptr)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(scene.objects->Count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(length));
}
BENCHMARK(BM_ReadSceneFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
