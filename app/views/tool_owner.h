#pragma once
// What the views' mouse tools ask of the scene window: its scene, the two
// selection lists with the box and the drag's rotation and scales, the
// selection and notification calls, the undo snapshot, the redraws, the
// object list, the render command and the message bar. The views' library
// cannot see the scene window, which is built on top of it; the names are
// the scene window's own.
#include <string>

class BasicObject;
class ObjectsList;
class TBoundingBox;
struct TPaysage;

class ToolOwner {
 public:
  virtual ~ToolOwner() = default;

  virtual TPaysage& ToolScene() = 0;
  // The selection in the order of selection, and the walk list (null when
  // the window keeps none); neither owns its objects.
  virtual ObjectsList& ToolSelection() = 0;
  virtual ObjectsList* ToolWalkList() = 0;
  // The box of the selection and the drag's state over it, all reset by
  // ComputeSelectionBox: the rotation in radians, the scale factors of the
  // view's horizontal (1) and vertical (2) axes.
  virtual TBoundingBox& ToolSelectionBox() = 0;
  virtual float& ToolDragRotation() = 0;
  virtual float& ToolDragScale1() = 0;
  virtual float& ToolDragScale2() = 0;

  virtual void DeselectAll() = 0;
  virtual void SetObjectSelected(BasicObject* object, bool selected) = 0;
  virtual void ComputeSelectionBox() = 0;
  virtual void NotifyChange(int kind) = 0;
  virtual void RefreshToolWindows() = 0;
  // The one-level undo snapshot of the listed objects (null: the scene).
  virtual void SaveUndo(ObjectsList* objects) = 0;
  virtual void RedrawViews(bool skipMainView) = 0;
  // The object list panel's rows, when it is open.
  virtual void UpdateObjectList() = 0;
  virtual void CmRender() = 0;
  // The status bar's message text; empty clears it.
  virtual void ShowToolMessage(const std::string& text) = 0;
};
