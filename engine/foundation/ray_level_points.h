#pragma once
// The preview tracer's hit point of each level of one ray tree, in the
// preview shape's unit space: level L's hit is stored at L, and a secondary
// preview ray restarts from its parent level's point. It belongs to the ray
// tree being traced, not to the render, so it sits outside TGlobalInfo: every
// thread that traces has its own.
#include "engine/foundation/vecteur.h"

struct TRayLevelPoints {
  static constexpr int kLevels = 16;  // levels 0..15

  VECTEUR levelPoints[kLevels];
};

// The calling thread's record, zeroed when the thread first asks. A thread
// traces one ray tree at a time, depth first, so the record is that tree's.
TRayLevelPoints& ThreadRayLevelPoints();
