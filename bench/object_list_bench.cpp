// The object list: its rows over a layer of 10,000 objects (every tenth a
// group of three, expanded), and a material dragged over that layer's row,
// which selects the whole layer. KOR_BENCH_SCENE_WINDOW=small takes 500
// objects, for the brief run of the tests.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "app/panels/object_list.h"
#include "app/panels/panels_test_scene.h"
#include "app/scenewindow/scene_document.h"

namespace {

bool SmallList() {
  const char* size = std::getenv("KOR_BENCH_SCENE_WINDOW");
  return size && std::strcmp(size, "small") == 0;
}

void FillLayer(SceneDocument& document, int count) {
  for (int i = 0; i < count; ++i) {
    if (i % 10 == 0) {
      document.AddObject(panels_test::GroupOf("g", {new Sph(0), new Sph(0), new Sph(0)}, true), -1, 0);
    } else {
      auto* sphere = new Sph(0);
      sphere->MoveOf(static_cast<float>(i % 100) * 30, static_cast<float>(i / 100) * 30, 0, nullptr);
      document.AddObject(sphere, -1, 0);
    }
  }
}

void ObjectListRows(benchmark::State& state) {
  const int count = SmallList() ? 500 : 10000;
  SceneDocument document;
  FillLayer(document, count);
  for (BasicObject* object : *document.Scene.objects)
    if (object->type != BasicObject::TypeGroup) document.SetObjectSelected(object, true);
  ObjectListModel model(&document);
  for (auto _ : state) {
    model.Fill();
    benchmark::DoNotOptimize(model.Rows().Items.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(model.Rows().Items.size()));
}
BENCHMARK(ObjectListRows)->Unit(benchmark::kMillisecond);

void MaterialDragOverLayer(benchmark::State& state) {
  const int count = SmallList() ? 500 : 10000;
  SceneDocument document;
  FillLayer(document, count);
  ObjectListModel model(&document);
  model.Fill();
  for (auto _ : state) {
    // From an empty selection to the whole layer, and back.
    benchmark::DoNotOptimize(MaterialDragOver(document, model.Rows(), 0, false));
    benchmark::DoNotOptimize(MaterialDragOver(document, model.Rows(), -1, false));
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(MaterialDragOverLayer)->Unit(benchmark::kMillisecond);

}  // namespace
