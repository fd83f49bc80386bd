// Terrain export: the DXF faces, the height-field picture and the baked
// material maps of a 512 x 512 (and 1024 x 1024) terrain.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/editors/terrain/terrain_settings.h"
#include "app/platform/ui_context.h"
#include "app/scene/dxf_terrain_writer.h"
#include "app/scene/terrain_export.h"
#include "app/scene/terrain_material_maps.h"
#include "engine/foundation/image.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/texture.h"
#include "engine/test_support/shading_materials.h"
#include "engine/test_support/terrain_test_support.h"

namespace {

// Times three ways of exporting a terrain: its faces to a DXF file, its altitudes to a picture in
// memory, and its baked colour and bump maps to two files. Each benchmark builds its terrain
// through one helper before the timed loop, so that work stays out of the results. Scratch files
// are reused by every pass and removed after the loop.
std::unique_ptr<Terrain> Hills(int size) {
  // Altitudes stay between 0 and 448: a repeating ramp below 400 plus a bit pattern below 50. At x
  // = 3, y = 5 that is 86 % 400 + 6 % 50 = 92.
  auto terrain = MakeTerrain(size, size, [](int x, int y) { return (x * 7 + y * 13) % 400 + (x ^ y) % 50; });
  terrain->PrepareEdges();
  terrain->PrepareClusters();
  return terrain;
}

// The process id keeps two runs at the same time from sharing a file.
std::string Scratch(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp ? tmp : "/tmp") + "/kor_bench_" + std::to_string(getpid()) + "_" + name;
}

void BM_WriteDxfTerrain(benchmark::State& state) {
  SetTerrainAltitudeUnit(0.04f);
  auto terrain = Hills(512);
  const std::string path = Scratch("t.dxf");
  for (auto _ : state) benchmark::DoNotOptimize(WriteDxfTerrain(*terrain, 1, path));
  std::remove(path.c_str());
  state.counters["faces"] = 2.0 * 512 * 512;
}
BENCHMARK(BM_WriteDxfTerrain)->Unit(benchmark::kMillisecond);

void BM_BuildHeightField(benchmark::State& state) {
  auto terrain = Hills(1024);
  for (auto _ : state) {
    Image picture;
    benchmark::DoNotOptimize(BuildHeightField(*terrain, picture));
  }
  state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(BM_BuildHeightField)->Unit(benchmark::kMillisecond);

// Stands in for the user: overwriting is agreed to, so later passes can replace the first one's
// files; the other two questions are refused.
class YesToAll : public ExportAnswers {
 public:
  int AskOverwrite(const std::string&) override { return kIdYes; }
  bool Choose(ExportFile, std::string&, PictureOptions*) override { return false; }
  bool ConfirmDxfOptions(Terrain&) override { return false; }
};

void BM_BakeTerrainMaps(benchmark::State& state) {
  auto terrain = Hills(512);
  Texture material;
  MakeOneColour(material, Rgb(120, 140, 60));
  material.bumpFunction[material.bumpFunction.LowerBound()].noiseCode = 1;
  TPaysage scene;
  scene.objects->Add(terrain.get());
  scene.materials->Add(&material);
  TerrainExportRequest request;
  request.terrain = terrain.get();
  request.scene = &scene;
  request.paths.colourMap = Scratch("c.tga");
  request.paths.bumpMap = Scratch("b.gif");
  YesToAll answers;
  for (auto _ : state) {
    double spread = 0;
    benchmark::DoNotOptimize(BakeTerrainMaps(request, answers, 512, 512, false, spread));
  }
  // The scene is declared after both, so it is destroyed first and must have let go of them by
  // then.
  scene.ForgetBorrowed();  // the terrain and the material are this function's
  std::remove(request.paths.colourMap.c_str());
  std::remove(request.paths.bumpMap.c_str());
  state.SetItemsProcessed(state.iterations() * 512 * 512);
}
BENCHMARK(BM_BakeTerrainMaps)->Unit(benchmark::kMillisecond);

}  // namespace
