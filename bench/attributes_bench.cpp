// The attributes panel's model: a keystroke in a position field applied to
// 1,000 selected objects, and the update of both tabs' values over a
// selection of 10,000 (the edited list taken again, the running values and
// their texts). KOR_BENCH_SCENE_WINDOW=small takes a tenth, for the brief
// run of the tests.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "app/panels/attributes_model.h"
#include "app/scenewindow/scene_document.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/sphere.h"

namespace {

int Count(int full) {
  const char* size = std::getenv("KOR_BENCH_SCENE_WINDOW");
  return size && std::strcmp(size, "small") == 0 ? full / 10 : full;
}

void SelectSpheres(SceneDocument& document, int count) {
  ObjectsList all;
  for (int i = 0; i < count; ++i) {
    auto* sphere = new Sph(0);
    sphere->MoveOf(static_cast<float>(i % 100) * 30, static_cast<float>(i / 100) * 30, 0, nullptr);
    document.AddObject(sphere, -1, 0);
    all.Add(sphere);
  }
  document.SetObjectsSelected(all);
}

void AttributesKeystroke(benchmark::State& state) {
  SceneDocument document;
  SelectSpheres(document, Count(1000));
  attributes::EditedObjects edited;
  edited.Take(*document.SelectedObjects);
  TDrawInfo info;
  info.scene = &document.Scene;
  int k = 0;
  for (auto _ : state) {
    const std::string text = std::to_string(k++ % 50);
    benchmark::DoNotOptimize(attributes::ApplyCoordField(10021, text, edited.Objects(), info));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(edited.Objects().size()));
}
BENCHMARK(AttributesKeystroke)->Unit(benchmark::kMillisecond);

void AttributesUpdate(benchmark::State& state) {
  SceneDocument document;
  SelectSpheres(document, Count(10000));
  for (auto _ : state) {
    attributes::EditedObjects edited;
    edited.Take(*document.SelectedObjects);
    benchmark::DoNotOptimize(edited.InStep(*document.SelectedObjects));
    benchmark::DoNotOptimize(attributes::CoordTexts(attributes::RunningCoords(edited.Objects())));
    benchmark::DoNotOptimize(attributes::ReadAspect(document.Scene, edited.Objects()).kind);
    benchmark::DoNotOptimize(attributes::DescribeSelection(*document.SelectedObjects).any);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(document.SelectedObjects->GetItemsInContainer()));
}
BENCHMARK(AttributesUpdate)->Unit(benchmark::kMillisecond);

}  // namespace
