#pragma once
// The idle purge of a scene's materials: equal materials are merged into
// the first of them, then every material that no leaf object uses is
// deleted (never the last one). Cameras and lights hold no use of a
// material. A plant uses the materials of its parts, a mesh those of its
// faces, any other object its own index.
#include <cstdint>
#include <functional>

struct TPaysage;
class Texture;

struct PurgeHooks {
  // The open editor of material: its closer, or empty when none shows it.
  std::function<std::function<void()>(Texture*)> findMaterialEditor;
  // Called once per deleted material with its index at that moment, in
  // order (the scene window's change kind 18 and its undo's record).
  std::function<void(int index)> materialDeleted;
  // The scene's current material (given to new objects), or null: it keeps
  // naming the same material (the one it was merged into), or the one
  // before a deleted one.
  std::int32_t* currentMaterial = nullptr;
};

void PurgeUnusedMaterials(TPaysage& scene, const PurgeHooks& hooks);
