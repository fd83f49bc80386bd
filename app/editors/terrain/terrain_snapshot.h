#pragma once
// The "before" copy a whole-terrain pass reads while it writes the terrain.
#include <memory>

#include "engine/geometry/terrain.h"

// A copy of terrain (altitudes with their border, maximum altitude), or null
// when its grid could not be had: the copy has then shown its boxes, and the
// pass leaves the terrain alone.
std::unique_ptr<Terrain> TakeTerrainSnapshot(const Terrain& terrain);

// Reads a locked snapshot for the life of the scope.
class SnapshotLock {
 public:
  explicit SnapshotLock(Terrain& t) : t_(t) { t_.Lock(); }
  ~SnapshotLock() { t_.Unlock(); }
  SnapshotLock(const SnapshotLock&) = delete;
  SnapshotLock& operator=(const SnapshotLock&) = delete;

 private:
  Terrain& t_;
};
