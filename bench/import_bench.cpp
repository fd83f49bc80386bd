// DXF import, plant building and the object preview at full size: 100,000
// 3DFACEs, a polyface of 50,000 vertices (whose vertex merging must stay
// far from quadratic), plants of species 4 and 12, a 100 x 100 preview of a
// plant. KOR_BENCH_SCENE=small (the test suite's brief run) makes them
// small: 2000 faces, 1000 vertices, a 24 x 24 preview.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/platform/ui_context.h"
#include "app/scene/dxf_import.h"
#include "app/scene/object_preview.h"
#include "app/scene/plant_builder.h"
#include "engine/foundation/basic_object.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/plant.h"
#include "engine/materials/noise_tables.h"
#include "runtime/kor_random.h"

namespace {

// Only the exact value "small" picks the small sizes; an unset variable or any other text gives
// the full ones.
bool SmallFixtures() {
  const char* size = std::getenv("KOR_BENCH_SCENE");
  return size && std::string(size) == "small";
}

// Answers every box unseen: the plants' materials are not on disk here.
class Quiet : public UiContext {
 public:
  int ShowMessageBox(const char*, const char*, unsigned flags) override { return CautiousAnswer(flags); }
  std::unique_ptr<ProgressView> OpenProgress(const ProgressBox&) override { return nullptr; }
};

// Swaps in the silent context for the life of the scope. The order of the members matters: quiet
// is built before its address is installed, and the destructor puts the previous context back
// while quiet still exists.
struct QuietScope {
  Quiet quiet;
  UiContext* previous = InstallUiContext(&quiet);
  ~QuietScope() { InstallUiContext(previous); }
};

// Appends one DXF group: the code right-aligned to three places on its own line, then the value on
// the next. Code 10 with 0.5 gives " 10" and "0.500000".
void Pair(std::string& text, int code, double value) {
  char line[64];
  std::snprintf(line, sizeof line, "%3d\n%.6f\n", code, value);
  text += line;
}

// Faces over a grid of side x side cells, two triangles a cell, as a
// terrain's export lays them out.
std::string FacesFile(int faces) {
  std::string text = "  0\nSECTION\n  2\nENTITIES\n";
  const int side = 1000;
  for (int i = 0; i < faces; ++i) {
    // Two faces in a row share a cell, and 1000 cells make a row: face 2001 falls in cell 1000, so
    // x is 0 and y is 1.
    const int cell = i / 2, x = cell % side, y = cell / side;
    text += "  0\n3DFACE\n  8\n0\n";
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // A 3DFACE has four corners, so a triangle repeats its third. The two orders split the cell
    // along the diagonal from corner 0 to corner 2.
    static const int kOrders[2][4] = {{0, 1, 2, 2}, {0, 2, 3, 3}};
    const int* order = kOrders[i % 2];
    for (int c = 0; c < 4; ++c) {
      Pair(text, 10 + c, x + corners[order[c]][0]);
      Pair(text, 20 + c, y + corners[order[c]][1]);
      // The height depends on the cell and not on the corner, so each cell is level, at 0 to 0.10.
      Pair(text, 30 + c, 0.01 * ((x * 7 + y * 3) % 11));
    }
  }
  return text + "  0\nENDSEC\n  0\nEOF\n";
}

// A polyface over a grid of about `vertices` vertices.
std::string PolyfaceFile(int vertices) {
  // Ends with the largest square grid that fits, but never under 2 a side: 50,000 gives 223
  // (49,729 vertices) and 1000 gives 31 (961).
  int side = 2;
  while ((side + 1) * (side + 1) <= vertices) ++side;
  // Two triangles for each cell between vertices: a side of 223 gives 98,568 faces, a side of 31
  // gives 1800.
  const int faces = 2 * (side - 1) * (side - 1);
  // Group 66 says that vertices follow, and flag 64 in group 70 makes the polyline a polyface
  // mesh. Groups 71 and 72 then give its vertex and face counts, which must agree with the records
  // written below.
  std::string text = "  0\nSECTION\n  2\nENTITIES\n  0\nPOLYLINE\n  8\n0\n 66\n1\n 70\n64\n";
  text += " 71\n" + std::to_string(side * side) + "\n 72\n" + std::to_string(faces) + "\n";
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      text += "  0\nVERTEX\n  8\n0\n";
      Pair(text, 10, x * 0.5), Pair(text, 20, y * 0.5), Pair(text, 30, 0.01 * ((x * 5 + y) % 7));
      // 192 is 128 + 64, which marks a polyface vertex that carries a position.
      text += " 70\n192\n";
    }
  for (int y = 0; y + 1 < side; ++y)
    for (int x = 0; x + 1 < side; ++x) {
      // Face records count vertices from 1, in the order written above, hence the + 1. With a side
      // of 31 the first cell has a = 1, b = 2, c = 32 and d = 33.
      const int a = y * side + x + 1, b = a + 1, c = a + side, d = c + 1;
      const int triangles[2][3] = {{a, b, d}, {a, d, c}};
      // Flag 128 without 64 marks a face record: its position is a dummy zero and groups 71 to 73
      // hold the vertex numbers.
      for (const int* f : triangles)
        text += "  0\nVERTEX\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 70\n128\n 71\n" + std::to_string(f[0]) + "\n 72\n" +
                std::to_string(f[1]) + "\n 73\n" + std::to_string(f[2]) + "\n";
    }
  return text + "  0\nSEQEND\n  0\nENDSEC\n  0\nEOF\n";
}

// Times reading the text together with freeing the object it yields. The text is built by the
// caller, outside the timed loop.
void ImportText(benchmark::State& state, const std::string& text) {
  QuietScope quiet;
  for (auto _ : state) {
    BasicObject* out = nullptr;
    if (!ReadDxfText(&out, text, "bench.dxf")) state.SkipWithError("import failed");
    delete out;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_DxfFaces(benchmark::State& state) {
  // Static, because the library may call this function several times while it settles the number
  // of iterations; the text is then built only once.
  static const std::string text = FacesFile(SmallFixtures() ? 2000 : 100000);
  ImportText(state, text);
}
BENCHMARK(BM_DxfFaces)->Unit(benchmark::kMillisecond);

void BM_DxfPolyface(benchmark::State& state) {
  static const std::string text = PolyfaceFile(SmallFixtures() ? 1000 : 50000);
  ImportText(state, text);
}
BENCHMARK(BM_DxfPolyface)->Unit(benchmark::kMillisecond);

PlantSpecies Species(int number) {
  PlantSpecies species;
  species.speciesNumber = number;
  // Neither path is meant to exist, so building a plant does not depend on material files; the
  // callers hold a QuietScope for the boxes this may raise.
  species.materialPaths = {"/nonexistent/bark.mat", "/nonexistent/leaf.mat"};
  species.leafAnchors = {{0, 0.5f, 0}, {0.5f, 0.05f, 0}};
  species.initialState.heading = {0, 0, 1};
  species.initialState.leafCurvature = 1.5f;
  return species;
}

void BM_BuildPlant(benchmark::State& state) {
  QuietScope quiet;
  const PlantSpecies species = Species(static_cast<int>(state.range(0)));
  std::uint64_t parts = 0;
  for (auto _ : state) {
    // Seeding anew on each pass makes every pass draw the same random numbers, so the passes build
    // the same plant and their times can be compared.
    KorSrand(1);
    TPaysage scene;
    // Declared after the scene, so the plant is destroyed before it. Both are built and freed
    // within the timed pass.
    std::unique_ptr<TPlant> plant(BuildPlantOfSpecies(species, &scene));
    parts = plant ? plant->cylinderCount + plant->paraboloidCount : 0;
  }
  state.counters["parts"] = static_cast<double>(parts);
}
BENCHMARK(BM_BuildPlant)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_ObjectPreview(benchmark::State& state) {
  QuietScope quiet;
  // The noise tables, the plant and the picture are set up once, ahead of the loop, so only the
  // rendering is timed.
  InitNoise();
  KorSrand(1);
  TPaysage scene;
  std::unique_ptr<TPlant> plant(BuildPlantOfSpecies(Species(4), &scene));
  const int size = SmallFixtures() ? 24 : 100;
  TDib24 picture(size, size);
  for (auto _ : state) RenderObjectPreview(scene, *plant, picture);
}
BENCHMARK(BM_ObjectPreview)->Unit(benchmark::kMillisecond);

}  // namespace
