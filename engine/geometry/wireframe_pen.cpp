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

void SelectWireframePen(TDrawInfo* info, int penId) {
  if (info && info->surface) info->surface->SelectPen(penId);
}
