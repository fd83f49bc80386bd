// The idle purge of unused materials on a large scene: 200 materials, each
// used, over one mesh of a million triangles, so every run compares all
// pairs and walks every face and deletes nothing (the scene stays as it is).
#include <benchmark/benchmark.h>

#include "app/shell/material_purge.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/mesh.h"
#include "engine/materials/texture.h"

namespace {

void BM_PurgeUnusedMaterials(benchmark::State& state) {
  constexpr int kMaterials = 200;
  constexpr std::uint32_t kFaces = 1000000;
  TPaysage scene;  // owns what its lists hold
  ObjectsList& objects = *scene.objects;
  TArray<Texture*>& materials = *scene.materials;
  for (int i = 0; i < kMaterials; ++i) {
    auto* material = new Texture;
    material->scale = 1.0f + static_cast<float>(i);
    materials.Add(material);
  }
  auto* mesh = new TMesh;
  mesh->AllocateSections(3, 0, kFaces, 0);
  {
    MeshLock lock(*mesh);
    for (std::uint32_t f = 0; f < kFaces; ++f) lock->faces3[f].material = static_cast<std::uint16_t>(f % kMaterials);
  }
  objects.Add(mesh);
  for (auto _ : state) {
    PurgeUnusedMaterials(scene, PurgeHooks());
    benchmark::DoNotOptimize(materials.GetItemsInContainer());
  }
  state.SetItemsProcessed(state.iterations() * kFaces);
}
BENCHMARK(BM_PurgeUnusedMaterials)->Unit(benchmark::kMillisecond);

}  // namespace
