#include "wireframe_pen.h"

#include "basic_object.h"
#include "draw_info.h"
#include "drawing_surface.h"
#include "wireframe_pens.h"

int WireframePenFor(BasicObject* object, bool ghost, bool dotted) {
  if (ghost) return dotted ? PenGhostDotted : PenGhost;
  if (object->IsSelected()) return PenSelected;
  return dotted ? DottedPenId(object->GetWireFrameColor()) : SolidPenId(object->GetWireFrameColor());
}

void SelectWireframePen(TDrawInfo* info, int penId) {
  if (info && info->surface) info->surface->SelectPen(penId);
}
