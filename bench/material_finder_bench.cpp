// The summary's select-by-material finder on a large scene: one mesh of a
// million triangles and 1,000 plants of 20 parts each, the material found
// on the mesh's last face and on every tenth plant.
#include <benchmark/benchmark.h>

#include "app/editors/materials/atmosphere_core.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"
#include "engine/materials/texture.h"

namespace {

void BM_ObjectsUsingMaterial(benchmark::State& state) {
  constexpr std::uint32_t kFaces = 1000000;
  constexpr int kPlants = 1000, kParts = 20, kSought = 7;
  TPaysage scene;  // owns what its lists hold
  for (int i = 0; i < 8; ++i) scene.materials->Add(new Texture);
  auto* mesh = new TMesh;
  mesh->AllocateSections(3, 0, kFaces, 0);
  {
    MeshLock lock(*mesh);
    for (std::uint32_t f = 0; f < kFaces; ++f) lock->faces3[f].material = static_cast<std::uint16_t>(f % kSought);
    lock->faces3[kFaces - 1].material = kSought;
  }
  scene.objects->Add(mesh);
  for (int p = 0; p < kPlants; ++p) {
    auto* plant = new TPlant;
    for (int k = 0; k < kParts; ++k) {
      PlantCylinder part;
      part.material = static_cast<std::uint16_t>(p % 10 == 0 && k == kParts - 1 ? kSought : k % kSought);
      plant->AddCylinder(part);
    }
    scene.objects->Add(plant);
  }
  std::size_t found = 0;
  for (auto _ : state) {
    found = ObjectsUsingMaterial(scene, kSought).size();
    benchmark::DoNotOptimize(found);
  }
  if (found != 1 + kPlants / 10) state.SkipWithError("the finder missed objects");
  state.SetItemsProcessed(state.iterations() * (kFaces + kPlants * kParts));
}
BENCHMARK(BM_ObjectsUsingMaterial)->Unit(benchmark::kMillisecond);

}  // namespace
