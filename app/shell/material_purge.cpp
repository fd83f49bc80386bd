#include "app/shell/material_purge.h"

#include <vector>

#include "app/platform/message_box.h"
#include "app/scenewindow/material_indices.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/object3d.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/flatten_aggregates.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"
#include "engine/materials/texture.h"

namespace {

bool HoldsNoMaterial(const BasicObject& object) {
  return object.type == BasicObject::TypeCamera ||
         (object.type >= BasicObject::TypeDirectionalLight && object.type <= BasicObject::TypeLaserLight);
}

// Visits every material index a leaf holds, as a reference it may change:
// its parts' and faces', or else its own through its accessors.
template <class Visit>
void ForEachIndex(TObject3D* leaf, Visit visit) {
  if (ForEachPartMaterial(leaf, visit)) return;
  const unsigned int own = leaf->TObject3D::GetTexture();
  std::uint16_t index = static_cast<std::uint16_t>(own);
  visit(index);
  if (index != own) leaf->TObject3D::SetTexture(index);
}

bool HasParts(const TObject3D& leaf) {
  return leaf.type == BasicObject::TypePlant || leaf.type == BasicObject::TypeMesh;
}

// Every leaf object of the scene, at any depth, in order.
std::vector<TObject3D*> AllLeaves(const TPaysage& scene) {
  TArray<TObject3D*> top;
  if (scene.objects)
    for (int i = 0; i < scene.objects->GetItemsInContainer(); ++i)
      if (auto* object = dynamic_cast<TObject3D*>(scene.objects->At(i))) top.Add(object);
  const TArray<TObject3D*> flat = FlattenAggregates(top);
  std::vector<TObject3D*> leaves;
  for (int i = 0; i < flat.GetItemsInContainer(); ++i)
    if (TObject3D* leaf = flat.At(i)) leaves.push_back(leaf);
  return leaves;
}

}  // namespace

void PurgeUnusedMaterials(TPaysage& scene, const PurgeHooks& hooks) {
  if (!scene.materials) return;
  TArray<Texture*>& materials = *scene.materials;
  const std::vector<TObject3D*> all = AllLeaves(scene);
  std::vector<TObject3D*> leaves;  // those whose indices are uses of materials
  for (TObject3D* leaf : all)
    if (!HoldsNoMaterial(*leaf)) leaves.push_back(leaf);
  const int count = materials.GetItemsInContainer();

  // Merge: each material goes to the first one equal to it. One walk over
  // the leaves applies every merge at once.
  std::vector<std::uint16_t> merged(static_cast<std::size_t>(count));
  bool anyMerge = false;
  for (int k = 0; k < count; ++k) {
    merged[k] = static_cast<std::uint16_t>(k);
    for (int i = 0; i < k; ++i)
      if (materials.At(i) && materials.At(k) && *materials.At(i) == *materials.At(k)) {
        merged[k] = static_cast<std::uint16_t>(i);
        anyMerge = true;
        break;
      }
  }
  // The current material follows the material it was merged into.
  std::int32_t* current = hooks.currentMaterial;
  if (current && *current >= 0 && *current < count) *current = merged[static_cast<std::size_t>(*current)];
  std::vector<bool> used(static_cast<std::size_t>(count), false);
  for (TObject3D* leaf : leaves)
    ForEachIndex(leaf, [&](std::uint16_t& index) {
      if (anyMerge && index < count) index = merged[index];
      if (index < count) used[index] = true;
    });

  // Delete the unused ones in increasing order; the later ones move down.
  std::vector<int> deleted;  // positions at deletion time
  for (int m = 0; m < static_cast<int>(used.size());) {
    if (used[m] || materials.GetItemsInContainer() <= 1) {
      ++m;
      continue;
    }
    Texture* material = materials.At(m);
    if (hooks.findMaterialEditor)
      if (std::function<void()> close = hooks.findMaterialEditor(material)) {
        MessageBoxRes(50006, kMbOk | kMbIconWarning);
        close();
      }
    // Every leaf is told; plants and meshes, whose parts and faces would be
    // walked once per deleted material, are renumbered in one walk below.
    for (TObject3D* leaf : all)
      if (!HasParts(*leaf)) leaf->DecrementTextureIfGT(static_cast<unsigned int>(m));
    // The current material keeps naming the same material; when that one
    // goes, the one before it.
    if (current && (*current > m || (*current == m && m != 0))) --*current;
    materials.Detach(m);
    ReleaseMaterial(material);
    used.erase(used.begin() + m);
    deleted.push_back(m);
    if (hooks.materialDeleted) hooks.materialDeleted(m);
  }
  if (deleted.empty()) return;
  // Old index -> new index for the parts and faces.
  std::vector<std::uint16_t> renumber(static_cast<std::size_t>(count));
  {
    std::vector<bool> gone(static_cast<std::size_t>(count), false);
    std::vector<int> alive;
    for (int i = 0; i < count; ++i) alive.push_back(i);
    for (int position : deleted) {
      gone[alive[position]] = true;
      alive.erase(alive.begin() + position);
    }
    int next = 0;
    for (int i = 0; i < count; ++i) renumber[i] = static_cast<std::uint16_t>(gone[i] ? next : next++);
    // An index merged away follows the material it was merged into.
    for (int i = 0; i < count; ++i)
      if (gone[i] && merged[i] != i) renumber[i] = renumber[merged[i]];
  }
  for (TObject3D* leaf : all) {
    if (!HasParts(*leaf)) continue;
    ForEachIndex(leaf, [&](std::uint16_t& index) {
      if (index < count) index = renumber[index];
    });
    // The object's own index follows its parts (a plant restores it from them after a render).
    const unsigned int own = leaf->TObject3D::GetTexture();
    if (own < static_cast<unsigned int>(count)) leaf->TObject3D::SetTexture(renumber[own]);
  }
}
