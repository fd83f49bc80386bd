// The scene window's selection and undo snapshot: selecting every object of
// a scene of 10,000 one by one (each selection recomputes the selection
// box) and at once, and the snapshot of one object beside a 2048 x 2048 terrain and of
// the terrain itself (a deep copy of its altitudes). KOR_BENCH_SCENE_WINDOW=small
// takes 500 objects and a 64 x 64 terrain, for the brief run of the tests.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "app/scenewindow/scene_document.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/sphere.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/texture.h"

namespace {

bool Small() {
  const char* size = std::getenv("KOR_BENCH_SCENE_WINDOW");
  return size && std::strcmp(size, "small") == 0;
}

// at once: through SetObjectsSelected, one box for the whole list.
void SelectEveryObject(benchmark::State& state, bool atOnce) {
  const int count = Small() ? 500 : 10000;
  SceneDocument document;
  document.Scene.materials->Add(new Texture);
  for (int i = 0; i < count; ++i) {
    auto* sphere = new Sph(0);
    sphere->MoveOf(static_cast<float>(i % 100) * 30, static_cast<float>(i / 100) * 30, 0, nullptr);
    document.AddObject(sphere, -1, 0);
  }
  for (auto _ : state) {
    if (atOnce)
      document.SetObjectsSelected(*document.Scene.objects, true);
    else
      for (BasicObject* object : *document.Scene.objects) document.SetObjectSelected(object, true);
    benchmark::DoNotOptimize(document.SelectionBox);
    state.PauseTiming();
    document.DeselectAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK_CAPTURE(SelectEveryObject, one_by_one, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SelectEveryObject, at_once, true)->Unit(benchmark::kMillisecond);

// beside: the snapshot lists the sphere; else the terrain.
void SnapshotBesideATerrain(benchmark::State& state, bool ofTerrain) {
  const unsigned size = Small() ? 64 : 2048;
  SceneDocument document;
  for (int i = 0; i < 8; ++i) {
    auto* material = new Texture;
    material->scale = static_cast<float>(i + 1);
    document.Scene.materials->Add(material);
  }
  auto* terrain = new Terrain(size, size, 0);
  auto* sphere = new Sph(1);
  document.AddObject(terrain, -1, 0);
  document.AddObject(sphere, -1, 0);
  ObjectsList listed;
  listed.Add(ofTerrain ? static_cast<BasicObject*>(terrain) : sphere);
  for (auto _ : state) {
    document.SaveUndo(&listed);
    benchmark::DoNotOptimize(document.UndoCopies);
  }
}
BENCHMARK_CAPTURE(SnapshotBesideATerrain, one_sphere, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SnapshotBesideATerrain, the_terrain, true)->Unit(benchmark::kMillisecond);

}  // namespace
