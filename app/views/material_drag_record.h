#pragma once
// What a material dragged over the program's drop targets leaves behind: the
// selection as it was when the drag came in (the targets select what lies
// under the cursor while it moves) and the parked drawing thread of a view
// that parked it. One record for the whole program: a drag enters one
// target after another.
#include <memory>

#include "app/views/draw_thread.h"
#include "engine/foundation/objects_list.h"

struct MaterialDragRecord {
  // The selection saved at the drag's entry, while holding.
  ObjectsList saved;
  bool holding = false;
  // Set by a view's drag entry; ended when the drag leaves.
  std::unique_ptr<TEnableDrawMainThread> drawingParked;
};

MaterialDragRecord& SharedMaterialDrag();
