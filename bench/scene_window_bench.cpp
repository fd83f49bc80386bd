// The scene window's selection and undo snapshot: selecting every object of
// a scene of 10,000 one by one (each selection recomputes the selection
// box), at once and by Select all, and the snapshot of one object beside a
// 2048 x 2048 terrain and of the terrain itself (a deep copy of its
// altitudes); Copy then Paste of that terrain; Select by type over 10,000
// objects in nested groups, Drop of 100 objects onto a 2048 x 2048 terrain
// and Group of 1,000 of 10,000 top-level objects. KOR_BENCH_SCENE_WINDOW=small
// takes 500 objects and a 64 x 64 terrain, for the brief run of the tests.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/scenewindow/arrange_commands.h"
#include "app/scenewindow/edit_commands.h"
#include "app/scenewindow/scene_document.h"
#include "engine/foundation/memory_block.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/group.h"
#include "engine/geometry/sphere.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/texture.h"
#include "engine/test_support/terrain_test_support.h"

namespace {

bool Small() {
  const char* size = std::getenv("KOR_BENCH_SCENE_WINDOW");
  return size && std::strcmp(size, "small") == 0;
}

enum class Selecting { OneByOne, AtOnce, SelectAll };

// at once: through SetObjectsSelected, one box for the whole list.
void SelectEveryObject(benchmark::State& state, Selecting how) {
  const int count = Small() ? 500 : 10000;
  SceneDocument document;
  document.Scene.materials->Add(new Texture);
  for (int i = 0; i < count; ++i) {
    auto* sphere = new Sph(0);
    sphere->MoveOf(static_cast<float>(i % 100) * 30, static_cast<float>(i / 100) * 30, 0, nullptr);
    document.AddObject(sphere, -1, 0);
  }
  for (auto _ : state) {
    switch (how) {
      case Selecting::AtOnce: document.SetObjectsSelected(*document.Scene.objects, true); break;
      case Selecting::SelectAll: SelectAllObjects(document); break;
      case Selecting::OneByOne:
        for (BasicObject* object : *document.Scene.objects) document.SetObjectSelected(object, true);
        break;
    }
    benchmark::DoNotOptimize(document.SelectionBox);
    state.PauseTiming();
    document.DeselectAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK_CAPTURE(SelectEveryObject, one_by_one, Selecting::OneByOne)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SelectEveryObject, at_once, Selecting::AtOnce)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SelectEveryObject, select_all, Selecting::SelectAll)->Unit(benchmark::kMillisecond);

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

// Groups of five spheres each holding a group of five more: every sphere of
// the tree is selected, the groups are not.
void SelectByTypeInNestedGroups(benchmark::State& state) {
  const int groups = (Small() ? 500 : 10000) / 10;
  SceneDocument document;
  BasicObject* reference = nullptr;
  for (int g = 0; g < groups; ++g) {
    ObjectsList inner, outer;
    for (int i = 0; i < 5; ++i) inner.Add(new Sph(0));
    outer.Add(new Group(&inner));
    for (int i = 0; i < 5; ++i) outer.Add(new Sph(0));
    auto* group = new Group(&outer);
    group->MoveOf(static_cast<float>(g % 100) * 30, static_cast<float>(g / 100) * 30, 0, nullptr);
    document.AddObject(group, -1, 0);
    if (!reference) reference = outer.At(1);
  }
  for (auto _ : state) {
    state.PauseTiming();
    document.SelectOnly(reference);
    state.ResumeTiming();
    SelectByAttribute(document, SelectAttribute::ObjectType);
    benchmark::DoNotOptimize(document.SelectionBox);
  }
  state.SetItemsProcessed(state.iterations() * groups * 10);
}
BENCHMARK(SelectByTypeInNestedGroups)->Unit(benchmark::kMillisecond);

// Each iteration drops the cubes from the same height again.
void DropOntoATerrain(benchmark::State& state) {
  const int size = Small() ? 64 : 2048;
  SceneDocument document;
  document.AddObject(MakeTerrain(size, size, [](int x, int y) { return 400 + (x * 7 + y * 3) % 200; }).release(), -1, 1);
  std::vector<BasicObject*> cubes;
  for (int i = 0; i < 100; ++i) {
    auto* cube = new TCube(0);
    document.AddObject(cube, -1, 0);
    document.SetObjectSelected(cube, true);
    cubes.push_back(cube);
  }
  const double step = size / 12.0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 100; ++i)
      cubes[static_cast<std::size_t>(i)]->MoveTo(static_cast<float>((i % 10 - 4.5) * step),
                                                 static_cast<float>((i / 10 - 4.5) * step), 500, nullptr);
    state.ResumeTiming();
    benchmark::DoNotOptimize(DropSelected(document));
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(DropOntoATerrain)->Unit(benchmark::kMillisecond);

// One in ten of the top-level spheres grouped; the ungroup between runs is
// not timed.
void GroupATenthOfTheScene(benchmark::State& state) {
  const int count = Small() ? 500 : 10000;
  SceneDocument document;
  std::vector<BasicObject*> chosen;
  for (int i = 0; i < count; ++i) {
    auto* sphere = new Sph(0);
    sphere->MoveOf(static_cast<float>(i % 100) * 30, static_cast<float>(i / 100) * 30, 0, nullptr);
    document.AddObject(sphere, -1, 0);
    if (i % 10 == 3) chosen.push_back(sphere);
  }
  ObjectsList selection;
  for (BasicObject* o : chosen) selection.Add(o);
  for (auto _ : state) {
    state.PauseTiming();
    document.DeselectAll();
    document.SetObjectsSelected(selection, true);
    state.ResumeTiming();
    GroupSelected(document, AggregateKind::Group);
    state.PauseTiming();
    UngroupSelected(document);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(chosen.size()));
}
BENCHMARK(GroupATenthOfTheScene)->Unit(benchmark::kMillisecond);

// The list's bytes of the selected terrain, then their paste as a second
// terrain; the undo that removes it is not timed.
void CopyThenPasteATerrain(benchmark::State& state) {
  const unsigned size = Small() ? 64 : 2048;
  SceneDocument document;
  document.Scene.materials->Add(new Texture);
  auto* terrain = new Terrain(size, size, 0);
  document.AddObject(terrain, -1, 0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    document.SelectOnly(terrain);
    const std::vector<std::uint8_t> copied = CopySelectionBytes(document);
    MemoryBlock block;
    block.Allocate(copied.size());
    std::memcpy(BlockLock(block).Bytes(), copied.data(), copied.size());
    PasteObjects(document, &block);
    bytes = copied.size();
    state.PauseTiming();
    UndoLastChange(document);
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(CopyThenPasteATerrain)->Unit(benchmark::kMillisecond);

}  // namespace
