#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/scene/raw_import.h"
#include "engine/foundation/basic_object.h"

namespace {

// A raw file of a grid's triangles, each vertex shared by its neighbours as
// in an exported terrain: (side - 1)^2 x 2 triangles.
const std::string& RawGridFile(int side) {
  static std::string path;
  static int made = 0;
  if (made == side) return path;
  char name[] = "/tmp/kor-raw-bench-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) std::abort();
  close(fd);
  if (!path.empty()) std::remove(path.c_str());
  path = name;
  made = side;
  std::FILE* file = std::fopen(name, "wb");
  auto vertex = [&](int x, int y) {
    char text[96];
    char* at = text;
    const float h = static_cast<float>((x * 7 + y * 13) % 100) * 0.25f;
    for (float v : {x * 0.5f, h, y * 0.5f}) {
      at = std::to_chars(at, text + sizeof text, v).ptr;
      *at++ = ' ';
    }
    std::fwrite(text, 1, static_cast<std::size_t>(at - text), file);
  };
  std::fputs("Terrain\n", file);
  for (int y = 0; y + 1 < side; ++y)
    for (int x = 0; x + 1 < side; ++x) {
      vertex(x, y), vertex(x + 1, y), vertex(x, y + 1), std::fputc('\n', file);
      vertex(x + 1, y), vertex(x + 1, y + 1), vertex(x, y + 1), std::fputc('\n', file);
    }
  std::fclose(file);
  return path;
}

void BM_ImportRawTriangles(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::string& path = RawGridFile(side);
  for (auto _ : state) {
    std::unique_ptr<BasicObject> object;
    if (!ImportRawObject(object, path)) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(object.get());
  }
  state.SetItemsProcessed(state.iterations() * 2LL * (side - 1) * (side - 1));
}
// 709 x 709 points: a million triangles.
BENCHMARK(BM_ImportRawTriangles)->Arg(709)->Unit(benchmark::kMillisecond);

}  // namespace
