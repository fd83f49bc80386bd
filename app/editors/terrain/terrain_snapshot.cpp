/*
 * Copies a terrain into a new object and returns null when either has no grid.
 */
#include "app/editors/terrain/terrain_snapshot.h"

#include <new>

#include "engine/foundation/out_of_memory.h"

std::unique_ptr<Terrain> TakeTerrainSnapshot(const Terrain& terrain) {
  if (!terrain.HasGrid()) return nullptr;
  // Born small: only the assignment allocates the copy's blocks.
  std::unique_ptr<Terrain> copy;
  try {
    copy = std::make_unique<Terrain>(0, 0, 0);
  } catch (const std::bad_alloc&) {
    MessageOutOfmemory();
    return nullptr;
  }
  *copy = terrain;
  // The source had a grid, so a copy without one is incomplete.
  if (!copy->HasGrid()) return nullptr;
  return copy;
}
