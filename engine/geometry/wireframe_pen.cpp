/*
 * Ranks the wireframe pens, ghost before selection before the object's own colour, and swaps pens
 * for a scope; without a surface the scope does nothing.
 */
#include "engine/geometry/wireframe_pen.h"

#include "engine/foundation/basic_object.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/drawing_surface.h"
#include "engine/foundation/wireframe_pens.h"

int WireframePenFor(BasicObject* object, bool ghost, bool dotted) {
  if (ghost) return dotted ? PenGhostDotted : PenGhost;
  if (object->IsSelected()) return PenSelected;
  return dotted ? DottedPenId(object->GetWireFrameColor()) : SolidPenId(object->GetWireFrameColor());
}

PenScope::PenScope(TDrawInfo* info, int penId) : surface_(info ? info->surface : nullptr) {
  // SelectPen returns the pen it replaces, which the destructor needs later.
  if (surface_) found_ = surface_->SelectPen(penId);
}

PenScope::~PenScope() {
  if (surface_) surface_->SelectPen(found_);
}

void PenScope::Select(int penId) {
  if (surface_) surface_->SelectPen(penId);
}
