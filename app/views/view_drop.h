#pragma once
// The views as drop targets of a material, without Qt. While a material is
// dragged over a view the selection follows the object under the cursor
// (never a camera or a light), so the user sees what would take it; the
// drop gives it the material and the selection as it was comes back. The
// drag's entry parks the drawing thread in the shared record, replacing
// any parked scope (a drag goes from target to target), until it leaves or
// drops; Qt sends a drop or a leave, never both, so the drop ends the drag
// itself.
#include <cstdint>

class MemoryBlock;
class ToolOwner;
class ViewCore;
class ViewTools;
struct MaterialDragRecord;

// The drag comes in: drawing parked, the selection saved and emptied, the
// marks off (tools may be null), the views redrawn.
void ViewDropEnter(ToolOwner& owner, ViewTools* tools, MaterialDragRecord& record);
// The drag at picture point (x, y) with the keys (Shift 4 adds each object
// passed over, Ctrl 8 takes all the objects at the point); redraws only
// when the selection changed. True when a copy may drop here.
bool ViewDropOver(ToolOwner& owner, ViewCore& view, double x, double y, int keys);
// The drag goes: the saved selection back, drawing resumed, the marks on.
// False when no drag was held.
bool ViewDropLeave(ToolOwner& owner, ViewTools* tools, MaterialDragRecord& record);
// The dropped bytes (a material file's, as the clipboard carries it) for
// the selection: one snapshot, an equal material of the scene reused,
// the unused materials purged at idle, the scene modified. False, nothing
// changed, when nothing is selected, the bytes do not read or the scene's
// list is full.
bool ViewDropMaterial(ToolOwner& owner, MemoryBlock& block);
