/*
 * Turns pointer presses, moves and releases in the views into selection changes, object moves,
 * turns and resizes, render-area edits and camera or view motion. A press records where the drag
 * starts and what it holds, Move applies the step since the last position, and the release ends
 * the drag and settles the picking modes. A hit code kept for each view carries the handle found
 * by hovering into the press and the drag. An undo snapshot is armed at the press and taken just
 * before the first real change, so a drag saves at most one. Last positions are kept in the unit
 * of the running tool: picture pixels, or pixels divided by the view scale.
 */
#include "app/views/view_tools.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/platform/ui_context.h"
#include "app/views/draw_thread.h"
#include "app/views/hit_codes.h"
#include "app/views/selection_group.h"
#include "app/views/tool_owner.h"
#include "app/views/view_core.h"
#include "app/views/view_picking.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/rotation.h"
#include "engine/foundation/view_projection.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"
#include "engine/geometry/geometry_utils.h"
#include "engine/geometry/group.h"

namespace {
bool Orthographic(const ViewCore& view) { return view.Kind() != ViewCamera; }

// Toward zero, held to the picture range.
int Whole(double v) { return ClampedPixel(v); }

// Counter-clockwise on the screen (y pointing down), 0 to 360 degrees.
double ScreenAngle(double dx, double dy) {
  // Too short a vector has no direction, and dividing by its length would not give a usable
  // cosine.
  if (std::fabs(dx) < 0.00001 && std::fabs(dy) < 0.00001) return 0;
  const double len = std::sqrt(dx * dx + dy * dy);
  // Rounding can push the quotient just past 1, where acos gives NaN. The result covers only 0 to
  // 180, so points below the centre are mirrored: (0, 1) gives 90, then 270.
  double a = std::acos(std::clamp(dx / len, -1.0, 1.0)) * kRadToDeg;
  if (dy > 0) a = 360 - a;
  return a;
}

// Rotates (x, y) about (cx, cy) by -r: the handles' frame.
void Unrotate(double r, double cx, double cy, double& x, double& y) {
  // The offsets are copied first because x is overwritten before y is computed. With r a quarter
  // turn, a point 10 to the right of the centre lands 10 below it, which undoes a
  // counter-clockwise turn on the screen.
  const double c = std::cos(r), s = std::sin(r), dx = x - cx, dy = y - cy;
  x = cx + dx * c - dy * s;
  y = cy + dx * s + dy * c;
}

// Places factors given along the view's horizontal, vertical and depth directions into the scene's
// x, y and z order, which the group's Scale takes.
VECTEUR FromViewAxes(EViewType kind, double h, double v, double d) {
  const ViewAxes a = AxesOf(kind);
  VECTEUR p;
  Axis(p, a.horizontal) = h;
  Axis(p, a.vertical) = v;
  Axis(p, a.depth) = d;
  return p;
}

// Info must already be prepared for the view and scene, since the projection reads everything from
// it.
void PicturePointOf(TDrawInfo& info, const VECTEUR& p, double& x, double& y) {
  float fx = 0, fy = 0;
  TransformationEcranExterne(&info, fx, fy, p);
  x = fx, y = fy;
}
}  // namespace

// A null warp is allowed: the rotation then goes on from wherever the pointer is.
ViewTools::ViewTools(ToolOwner& owner, std::array<ViewCore*, 4> views, PointerWarp* warp)
    : owner_(owner), views_(views), warp_(warp) {}

ViewTools::~ViewTools() = default;

// Views are matched by address. One that is not in the table falls back to its kind, held to 0 to
// 3 so that the result can still index the table of hit codes.
int ViewTools::Index(const ViewCore& view) const {
  for (int i = 0; i < 4; ++i)
    if (views_[i] == &view) return i;
  return std::clamp(static_cast<int>(view.Kind()), 0, 3);
}

// A second button pressed during a drag finds the object already there and adds none; the release
// of either button drops it.
void ViewTools::Hold() {
  if (!held_) held_ = std::make_unique<TEnableDrawMainThread>();
}

void ViewTools::Release() { held_.reset(); }

// Call this before changing anything, so that the snapshot holds the old state. Clearing the flag
// keeps the later steps of the same drag from saving again.
void ViewTools::TakeUndo() {
  if (!undoPending_) return;
  owner_.SaveUndo(&owner_.ToolSelection());
  undoPending_ = false;
}

// For (1, 2.5, -3) the text ends in "X = 1.00, Y = 2.50, Z = -3.00".
std::string ViewTools::RotationCentreText(const VECTEUR& c) {
  // Fixed notation whatever the process's locale.
  std::string text = "Click to select rotation center : ";
  const char* names[3] = {"X = ", ", Y = ", ", Z = "};
  const double values[3] = {c.x, c.y, c.z};
  for (int i = 0; i < 3; ++i) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, values[i], std::chars_format::fixed, 2);
    text += names[i];
    // A number too long for the buffer makes to_chars fail; an empty range is then appended
    // instead of unfinished characters.
    text.append(buffer, end.ec == std::errc() ? end.ptr : buffer);
  }
  return text;
}

// The press is tried against the modes first, then against the selection and its handles. False
// means that it was refused and that no drag has begun.
bool ViewTools::LeftDown(ViewCore& view, const ToolEvent& e, bool activated) {
  // A render area can be drawn only in the main view and a zoom area only in the others. A press
  // in the wrong kind of view cancels both modes.
  if ((selectRenderArea && Orthographic(view)) || (zoomArea && !Orthographic(view))) {
    CurrentUiContext().Beep();
    selectRenderArea = zoomArea = false;
    return false;
  }
  viewClicked = true;
  dragChanged_ = false;
  Hold();
  leftDrag_ = true;
  TPaysage& scene = owner_.ToolScene();
  // With Space the drag moves the view, so neither the hit code nor the selection is touched. The
  // start position is stored for LookAround, which shares these fields with the right button.
  if (e.space) {
    rightStartX_ = lastX_ = e.x;
    rightStartY_ = lastY_ = e.y;
    return true;
  }
  const int px = Whole(e.x), py = Whole(e.y);
  dragBand_ = TRect{px, py, px, py};
  if (zoomArea) {
    zoomRect_ = dragBand_;
    overlay_.zoomRect = true;
    overlay_.zoom = zoomRect_;
    return true;
  }
  if (selectRenderArea) {
    // The area does not count while it is being drawn; LeftUp sets the flag again if the final
    // rectangle is not empty.
    scene.renderAreaSet = 0;
    scene.renderArea[0] = scene.renderArea[2] = px;
    scene.renderArea[1] = scene.renderArea[3] = py;
    overlay_.renderRect = true;
    overlay_.render = dragBand_;
    return true;
  }
  // Needed before the handle code below, because StartHandleDrag projects through GuiInfo()
  // without preparing it itself.
  view.PrepareGuiInfo(scene);
  // Unless the press is flagged as activated, the code found by the last hover stays in force.
  // Choosing a rotation centre ignores handles altogether.
  int& code = hitCodes_[Index(view)];
  if (selectRotationCentre)
    code = kHitNothing;
  else if (activated)
    code = HitTest(view, owner_, px, py, true, (e.keys & kKeyShift) != 0);
  // ObjectTool measures its dead zone from this point, in picture pixels whatever the view.
  downX_ = e.x, downY_ = e.y;
  moved_ = false;
  // Ctrl on a resize handle alters the resize, so the press must still start a handle drag. On
  // other codes Ctrl, like Shift anywhere, makes it a selection click.
  const bool ctrlClick = (e.keys & kKeyCtrl) && code != kHitResizeBoth && code != kHitResizeVertical &&
                         code != kHitResizeHorizontal;
  if (code == kHitNothing || (e.keys & kKeyShift) || ctrlClick)
    SelectionClick(view, e, activated);
  else
    StartHandleDrag(view, e, activated);
  return true;
}

// Picks what lies under the press and works in two passes: the first decides whether the present
// selection is kept, dropped or moved, the second changes it. A press flagged as activated leaves
// the selection alone.
void ViewTools::SelectionClick(ViewCore& view, const ToolEvent& e, bool activated) {
  if (activated) return;
  TPaysage& scene = owner_.ToolScene();
  ObjectsList& selection = owner_.ToolSelection();
  ObjectsList picked;
  ObjectsAtPoint(view, scene, selection, picked, e.keys, Whole(e.x), Whole(e.y), false);
  const double s = UsableViewScale(scene.viewScale);
  // Positions follow the unit ObjectTool uses for a move: at scale 2, x = 201 in an orthographic
  // view is stored as 100.5.
  lastX_ = Orthographic(view) ? e.x / s : e.x;
  lastY_ = Orthographic(view) ? e.y / s : e.y;
  int& code = hitCodes_[Index(view)];
  const bool shift = (e.keys & kKeyShift) != 0;

  // In this mode Move works in picture pixels, so the scaled position is replaced. Pressing on an
  // object takes its centre and ends the mode; elsewhere the mode lasts until the release.
  if (selectRotationCentre) {
    lastX_ = e.x, lastY_ = e.y;
    CentreLine(view, e.x, e.y);
    if (!picked.IsEmpty() && picked[0]) {
      rotationCentre = picked[0]->GetCenter();
      selectRotationCentre = false;
    }
    return;
  }

  bool deselectAll = picked.IsEmpty() && !shift && !e.space;
  // This pass deselects nothing, because an object further down the list may prove to be selected
  // already, and then the whole selection must survive for the move.
  for (BasicObject* o : picked) {
    if (!o) continue;
    if (!(shift && !e.space) && o->IsSelected()) {
      // A press on the selection moves it: the drag may take its snapshot
      // (a Ctrl press too, which used to leave its drag without undo).
      code = e.space ? kHitNothing : kHitMove;
      undoPending_ = true;
      return;
    }
    if (!o->IsSelected() && !shift && !e.space) deselectAll = true;
  }
  if (deselectAll) owner_.DeselectAll();

  bool changed = false;
  for (BasicObject* o : picked) {
    if (!o) continue;
    if (!o->IsSelected()) {
      // An object on a layer that is not active cannot be added, though the branch below still
      // lets a selected one go.
      if (!scene.IsLayerActive(o->GetLayer())) continue;
      owner_.SetObjectSelected(o, true);
      scene.activeLayer = static_cast<std::int32_t>(o->GetLayer());
      changed = true;
    } else {
      // Without Shift an already selected object has returned above, so this is Shift's toggle.
      owner_.SetObjectSelected(o, false);
      owner_.ComputeSelectionBox();
      owner_.NotifyChange(20);
      owner_.RefreshToolWindows();
      owner_.UpdateObjectList();
    }
  }
  if (changed || deselectAll) {
    owner_.RedrawViews(false);
    undoPending_ = true;
    // The last object of the list decides the active layer, whichever object the loop above
    // touched last.
    if (!selection.IsEmpty()) {
      BasicObject* last = selection.At(selection.GetItemsInContainer() - 1);
      if (last && scene.IsLayerActive(last->GetLayer()))
        scene.activeLayer = static_cast<std::int32_t>(last->GetLayer());
    }
    owner_.NotifyChange(19);
    owner_.RefreshToolWindows();
  }
  owner_.NotifyChange(1);
  // Whatever is selected now can be moved by the same press. With nothing selected the drag
  // becomes a band, which works in picture pixels, hence the unscaled position.
  if (!selection.IsEmpty() && !e.space) {
    code = kHitMove;
  } else {
    code = kHitNothing;
    lastX_ = e.x, lastY_ = e.y;
  }
}

// Stores the start of the drag in the unit and frame its tool will compare against: scaled for a
// move, unrotated and scaled for a resize, plain pixels for rotations and for the main view.
void ViewTools::StartHandleDrag(ViewCore& view, const ToolEvent& e, bool activated) {
  int& code = hitCodes_[Index(view)];
  // A press flagged as activated can only move the selection, whatever handle was found.
  if (activated) code = kHitMove;
  TPaysage& scene = owner_.ToolScene();
  double x = e.x, y = e.y;
  if (Orthographic(view)) {
    const double s = UsableViewScale(scene.viewScale);
    if (code == kHitResizeBoth || code == kHitResizeVertical || code == kHitResizeHorizontal) {
      TBoundingBox box;
      for (BasicObject* o : owner_.ToolSelection())
        if (o) o->IncludeObjectInBox(box, true, true);
      // Computed once at the press and kept: ObjectTool measures each resize step from this fixed
      // point, not from the box as it changes.
      resizeCentre_ = box.GetCenter();
      double mx, my;
      OrthoPicturePoint(view.GuiInfo(), resizeCentre_, mx, my);
      // The handles turn with the drag rotation, so the pointer is turned back before its
      // distances along the handles' axes are compared.
      Unrotate(owner_.ToolDragRotation(), mx, my, x, y);
      x /= s, y /= s;
    } else if (code == kHitMove || code >= kHitKeyFrame) {
      x /= s, y /= s;
    }
  }
  lastX_ = x, lastY_ = y;
  undoPending_ = true;
}

// Runs from the given point to the selection's barycentre. The flag is cleared first, so an empty
// selection leaves no old line on show.
void ViewTools::CentreLine(ViewCore& view, double x, double y) {
  ObjectsList& selection = owner_.ToolSelection();
  overlay_.centreLine = false;
  if (selection.IsEmpty()) return;
  VECTEUR b;
  FindBarycenter(b, &selection);
  double bx, by;
  PicturePointOf(view.PrepareGuiInfo(owner_.ToolScene()), b, bx, by);
  overlay_.centreLine = true;
  overlay_.lineX0 = x, overlay_.lineY0 = y, overlay_.lineX1 = bx, overlay_.lineY1 = by;
}

// Without a drag this just records the code under the pointer for the next press. During one, the
// first matching case takes the whole event: the picking modes, then view motion, then the render
// area's handles, then the selection band, and the object tools last.
void ViewTools::Move(ViewCore& view, const ToolEvent& e, bool active) {
  int& code = hitCodes_[Index(view)];
  if (!leftDrag_ && !rightDrag_) {
    code = e.space ? kHitNothing : HitTest(view, owner_, Whole(e.x), Whole(e.y), active, (e.keys & kKeyShift) != 0);
    return;
  }
  TPaysage& scene = owner_.ToolScene();
  if (zoomArea) {
    zoomRect_.right = Whole(e.x), zoomRect_.bottom = Whole(e.y);
    overlay_.zoomRect = true;
    overlay_.zoom = zoomRect_;
    return;
  }
  if (selectRenderArea && leftDrag_) {
    // The corner is written straight into the scene and may lie left of or above the first one;
    // LeftUp judges the result.
    scene.renderArea[2] = Whole(e.x), scene.renderArea[3] = Whole(e.y);
    overlay_.renderRect = true;
    overlay_.render = TRect{scene.renderArea[0], scene.renderArea[1], scene.renderArea[2], scene.renderArea[3]};
    return;
  }
  if (selectRotationCentre) {
    CentreLine(view, e.x, e.y);
    ScreenToWorld(view, scene, e.x, e.y, rotationCentre);
    lastX_ = e.x, lastY_ = e.y;
    owner_.ShowToolMessage(RotationCentreText(rotationCentre));
    return;
  }
  // Manual zoom arrives here too, because StartManualZoom sets the right-drag flag without a
  // button being held.
  if (rightDrag_ || (leftDrag_ && e.space)) {
    if (manualZoom || (rightDrag_ && (e.keys & kKeyCtrl)))
      Zoom(view, e);
    else
      LookAround(view, e);
    return;
  }
  if (!Orthographic(view) && IsRenderAreaCode(code)) {
    DragRenderArea(view, e);
    return;
  }
  ObjectsList& selection = owner_.ToolSelection();
  // With no selection, or with Shift held, the drag only stretches the band; its objects are
  // picked at the release.
  if (selection.IsEmpty() || (e.keys & kKeyShift)) {
    dragBand_.right = Whole(e.x), dragBand_.bottom = Whole(e.y);
    overlay_.band = true;
    overlay_.bandRect = dragBand_;
    return;
  }
  ObjectTool(view, e);
}

void ViewTools::Zoom(ViewCore& view, const ToolEvent& e) {
  TPaysage& scene = owner_.ToolScene();
  // The factor depends on the distance from the press, not on the last step, and is positive for
  // any distance: 25 pixels up give g = 1 and a factor of 2, 25 pixels down give 1 / 2.
  const double g = 0.04 * (rightStartY_ - e.y);
  const double f = g >= 0 ? 1 + g : 1 / (1 - g);
  if (Orthographic(view)) {
    // Zero means that no reference has been taken in this drag. The scale is always computed from
    // the one at the start, so returning to the press height brings it back.
    if (zoomReference_ == 0) zoomReference_ = UsableViewScale(scene.viewScale);
    scene.viewScale = ClampViewScale(static_cast<float>(zoomReference_ * f));
    dragChanged_ = dragChanged_ || f != 1;
    owner_.RedrawViews(true);
    return;
  }
  TDrawInfo& info = view.PrepareGuiInfo(scene);
  TCamera* camera = GetActiveCamera(&info);
  if (!camera) return;
  if (f != 1 && undoPending_) {
    // The zoom changes the camera and not the selection, so the snapshot holds the camera alone.
    ObjectsList cameraOnly;
    cameraOnly.Add(camera);
    owner_.SaveUndo(&cameraOnly);
    undoPending_ = false;
  }
  // A factor of 1 is ignored only before the zoom has begun. Later it must go through, to put the
  // starting focal back.
  if (f == 1 && zoomReference_ == 0) return;
  if (zoomReference_ == 0) zoomReference_ = camera->focal;
  camera->focal = std::clamp(static_cast<float>(zoomReference_ * f), TCamera::kMinFocal, TCamera::kMaxFocal);
  camera->SetAnimPropertyAtTime(&info, TCamera::PropertyFocal, scene.currentTime, false);
  dragChanged_ = true;
  owner_.RedrawViews(false);
  owner_.NotifyChange(20);
  owner_.NotifyChange(21);
}

// Pans an orthographic view, or turns the active camera; with Shift the camera slides sideways and
// up or down instead.
void ViewTools::LookAround(ViewCore& view, const ToolEvent& e) {
  TPaysage& scene = owner_.ToolScene();
  // -1000 marks a drag already under way. Before that the pointer must leave the threshold on
  // either axis, so a slightly shaky right click still opens its menu. Space needs no threshold.
  const bool started = rightStartX_ == -1000 || e.space || std::fabs(e.x - rightStartX_) > kLookAroundStart ||
                       std::fabs(e.y - rightStartY_) > kLookAroundStart;
  if (!started) return;
  rightStartX_ = -1000;  // moved: no menu follows
  // The last position is not updated while the threshold holds, so the first step covers the whole
  // way from the press.
  const double dx = e.x - lastX_, dy = e.y - lastY_;
  lastX_ = e.x, lastY_ = e.y;
  if (Orthographic(view)) {
    // The offset is in scene units: at scale 2, 10 pixels to the right change it by 5.
    const double s = UsableViewScale(scene.viewScale);
    VECTEUR& v = scene.viewOffset;
    switch (view.Kind()) {
      case ViewTop:
        v.x += dx / s, v.y += dy / s;
        break;
      case ViewFront:
        v.x += dx / s, v.z += dy / s;
        break;
      default:
        v.y -= dx / s, v.z += dy / s;
        break;
    }
    owner_.RedrawViews(true);
    return;
  }
  TDrawInfo& info = view.PrepareGuiInfo(scene);
  TCamera* camera = GetActiveCamera(&info);
  if (!camera) return;
  // Tested before the undo, so an event without motion saves nothing.
  if (dx == 0 && dy == 0) return;
  if (undoPending_) {
    ObjectsList cameraOnly;
    cameraOnly.Add(camera);
    owner_.SaveUndo(&cameraOnly);
    undoPending_ = false;
  }
  if (e.keys & kKeyShift) {
    const VECTEUR d = camera->ViewAxis();
    // A horizontal direction across the line of sight. It has no length when the camera looks
    // straight up or down, and x then stands in.
    VECTEUR a{-d.y, d.x, 0};
    a = Length(a) > 0 ? Normalized(a) : VECTEUR{1, 0, 0};
    const VECTEUR b = Normalized(Cross(a, d));
    // One pixel is one scene unit. Looking along +y, a is -x and b is -z, so dragging 10 to the
    // right moves the camera 10 along -x and the scene seems to follow the pointer.
    const VECTEUR m = dx * a - dy * b;
    camera->MoveOf(static_cast<float>(m.x), static_cast<float>(m.y), static_cast<float>(m.z), &info);
  } else {
    // A longer focal turns more slowly: at 50, 20 pixels give 20 * 2.5 / 50 = 1 degree. The
    // fallback to 1 avoids dividing by zero.
    const float focal = camera->focal > 0 ? camera->focal : 1;
    camera->Rotate(0, 0, static_cast<float>(dx * 2.5 / focal), &info, false);
    float rx, ry, rz, sx, sy, sz;
    // The angles are read after the turn about z, because the next call passes them back whole
    // with only the tilt changed; older values would cancel that turn.
    GetRotationMatrixAngles(camera->forward, rx, ry, rz, sx, sy, sz);
    camera->Rotate(static_cast<float>(rx - dy * 2.5 / focal), ry, rz, &info, true);
  }
  dragChanged_ = true;
  owner_.NotifyChange(20);
  owner_.NotifyChange(21);
  owner_.RedrawViews(false);
}

// The code names the edges that follow the pointer: one for a side, two for a corner, all four for
// a move.
void ViewTools::DragRenderArea(ViewCore& view, const ToolEvent& e) {
  TPaysage& scene = owner_.ToolScene();
  const int dx = Whole(e.x - lastX_), dy = Whole(e.y - lastY_);
  if (dx != 0 || dy != 0) TakeUndo();
  std::int32_t* a = scene.renderArea;  // left, top, right, bottom
  const int code = HitCode(view);
  const bool left =
      code == kHitAreaMove || code == kHitAreaLeft || code == kHitAreaTopLeft || code == kHitAreaBottomLeft;
  const bool right =
      code == kHitAreaMove || code == kHitAreaRight || code == kHitAreaTopRight || code == kHitAreaBottomRight;
  const bool top = code == kHitAreaMove || code == kHitAreaTop || code == kHitAreaTopLeft || code == kHitAreaTopRight;
  const bool bottom =
      code == kHitAreaMove || code == kHitAreaBottom || code == kHitAreaBottomLeft || code == kHitAreaBottomRight;
  if (left) a[0] += dx;
  if (right) a[2] += dx;
  if (top) a[1] += dy;
  if (bottom) a[3] += dy;
  // Edges are held inside the picture but not kept in order. If one is dragged past its opposite,
  // LeftUp finds the area empty and unsets it.
  a[0] = std::max(a[0], 0);
  a[1] = std::max(a[1], 0);
  a[2] = std::min(a[2], view.PictureWidth());
  a[3] = std::min(a[3], view.PictureHeight());
  lastX_ = e.x, lastY_ = e.y;
  dragChanged_ = true;
  owner_.RedrawViews(false);
}

// Applies one step to the selection as a whole, in the way the hit code asks. A branch that
// returns early leaves the last position alone, so its motion is counted in a later step; the
// others store the new position in their own unit.
void ViewTools::ObjectTool(ViewCore& view, const ToolEvent& e) {
  TPaysage& scene = owner_.ToolScene();
  ObjectsList& selection = owner_.ToolSelection();
  int& code = hitCodes_[Index(view)];
  const bool ortho = Orthographic(view);
  const double s = UsableViewScale(scene.viewScale);
  TDrawInfo& info = view.PrepareGuiInfo(scene);
  const EViewType kind = view.Kind();
  dragChanged_ = true;
  SelectionGroup group(selection);
  if (group.Empty()) return;
  double newX = e.x, newY = e.y;
  bool notify = true;

  if (code == kHitMove || code >= kHitKeyFrame) {
    // Until the pointer has left the dead zone once, nothing moves. The last position stays at the
    // press meanwhile, so the first real step loses no distance.
    if (!moved_ && std::fabs(e.x - downX_) <= kMoveDeadZone && std::fabs(e.y - downY_) <= kMoveDeadZone) return;
    moved_ = true;
    owner_.ShowToolMessage("");
    if (ortho) newX = e.x / s, newY = e.y / s;
    const double dx = newX - lastX_, dy = newY - lastY_;
    // The picture's y points down while the scene's vertical axis points up, hence the minus
    // signs.
    const auto shifted = [&](const VECTEUR& p) {
      switch (kind) {
        case ViewFront:
          return VECTEUR{p.x + dx, p.y, p.z - dy};
        case ViewSide:
          return VECTEUR{p.x, p.y + dx, p.z - dy};
        default:
          return VECTEUR{p.x + dx, p.y - dy, p.z};
      }
    };
    if (code >= kHitKeyFrame) {
      const int k = code - kHitKeyFrame;
      BasicObject* first = selection.At(0);
      if (!ortho || !first || first->type != BasicObject::TypeCamera) return;
      auto* camera = static_cast<TCamera*>(first);
      auto& keys = camera->positionKeys.Keys();
      // The code comes from the last hover: a key since removed is no key.
      if (k >= camera->positionKeys.GetKeyCount()) return;
      if (dx != 0 || dy != 0) TakeUndo();
      TPositionFrame frame = keys[k].value;
      frame.position = shifted(frame.position);
      // Read before the key changes, so that the camera's displacement after re-evaluation can be
      // handed to its directional lights.
      const VECTEUR before = camera->GetCenter();
      camera->positionKeys.SetValue(keys[k].time, frame);
      camera->GetObjectAtTime(&info, scene.currentTime);
      const VECTEUR d = camera->GetCenter() - before;
      camera->MoveDirectionalLights(&info, static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z));
      owner_.ComputeSelectionBox();
      code = kHitKeyFrame + k;
    } else {
      const VECTEUR g = group->GetCenter();
      VECTEUR g1 = shifted(g);
      if (!ortho) {
        TCamera* camera = GetActiveCamera(&info);
        const VECTEUR eye = camera ? camera->GetCenter() : VECTEUR{};
        const double r = Length(g - eye);
        // With the centre at the eye there is no direction to follow, so the pixel step is used as
        // a plain shift.
        if (r == 0) {
          g1 = VECTEUR{g.x + dx, g.y - dy, g.z};
        } else if (dx == 0 && dy == 0) {
          // Keeps the centre exact: a trip through projection and ray could shift it by rounding
          // and count as a change.
          g1 = g;
        } else {
          // The picture point of g follows the pointer at g's distance.
          const std::uint8_t panoramic = scene.panoramicView;
          // Switched off only for the projections and rays below, and put back before the group
          // moves.
          scene.panoramicView = 0;
          double qx, qy;
          PicturePointOf(info, g, qx, qy);
          Ray ray;
          BuildPickRay(view, scene, qx, qy, ray);
          double q1x, q1y;
          PicturePointOf(view.GuiInfo(), eye + r * ray.direction, q1x, q1y);
          // Aims at q plus the pointer's step, corrected by q - q1, the error of a trip through
          // ray and projection. With q = 100, q1 = 101 and a step of 5, the ray goes through 104.
          BuildPickRay(view, scene, e.x + 2 * qx - lastX_ - q1x, e.y + 2 * qy - lastY_ - q1y, ray);
          scene.panoramicView = panoramic;
          g1 = eye + r * ray.direction;
        }
      }
      if (g1.x != g.x || g1.y != g.y || g1.z != g.z) TakeUndo();
      // The box gets the same offset as the group, so the two stay together without computing it
      // anew.
      owner_.ToolSelectionBox().MoveOf(static_cast<float>(g1.x - g.x), static_cast<float>(g1.y - g.y),
                                       static_cast<float>(g1.z - g.z));
      group->MoveTo(static_cast<float>(g1.x), static_cast<float>(g1.y), static_cast<float>(g1.z), &info);
    }
  } else if (code == kHitRotateAxes) {
    const double dx = e.x - lastX_, dy = e.y - lastY_;
    if (dx == 0 && dy == 0) return;
    owner_.ShowToolMessage("");
    TakeUndo();
    const float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
    // One pixel turns one degree, about the two scene axes that lie in the view's plane: x and z
    // in front, y and z from the side, x and y otherwise. The main view uses the last pair.
    switch (kind) {
      case ViewFront:
        group->Rotate(fy, 0, fx, &info, false);
        break;
      case ViewSide:
        group->Rotate(0, fy, -fx, &info, false);
        break;
      default:
        group->Rotate(fy, -fx, 0, &info, false);
        break;
    }
    // The pointer stays still while the user rotates; where it cannot be
    // put back, the next step starts from where it is.
    if (warp_ && warp_->WarpTo(view, lastX_, lastY_)) newX = lastX_, newY = lastY_;
  } else if (code == kHitRotateInView) {
    owner_.ShowToolMessage("");
    const VECTEUR pivot = rotationCentreInUse ? rotationCentre : owner_.ToolSelectionBox().GetCenter();
    double cx, cy;
    OrthoPicturePoint(info, pivot, cx, cy);
    // On the pivot itself the pointer has no angle, so the step waits until it has moved off.
    if (e.x == cx && e.y == cy) return;
    const double a = ScreenAngle(lastX_ - cx, lastY_ - cy), b = ScreenAngle(e.x - cx, e.y - cy);
    // Crossing the 0 direction needs no special case: from 350 to 10 degrees gives -340, which
    // ends in the same position as +20.
    const double turn = b - a;
    if (turn != 0) {
      TakeUndo();
      owner_.ToolDragRotation() += static_cast<float>(turn * kDegToRad);
      const ViewAxes axes = AxesOf(kind);
      float angles[3] = {0, 0, 0};
      // Only the axis along the line of sight gets an angle, so the turn stays in the plane of the
      // view.
      angles[axes.depth] = static_cast<float>(turn);
      group->Rotate(angles[0], angles[1], angles[2], &info, false);
      if (rotationCentreInUse) {
        // The group's centre is carried round the chosen point by the same rotation, so its
        // distance from that point does not change.
        Matrix m;
        BuildRotationMatrix(m, angles[0], angles[1], angles[2]);
        const VECTEUR c = rotationCentre + m * (group->GetCenter() - rotationCentre);
        group->MoveTo(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z), &info);
        CentreLine(view, e.x, e.y);
      }
    }
  } else if (code == kHitResizeBoth || code == kHitResizeVertical || code == kHitResizeHorizontal) {
    if (!ortho) return;
    double mx, my;
    OrthoPicturePoint(info, resizeCentre_, mx, my);
    // Puts the pointer in the frame StartHandleDrag used for the last position; without this the
    // two distances could not be compared.
    Unrotate(owner_.ToolDragRotation(), mx, my, newX, newY);
    newX /= s, newY /= s, mx /= s, my /= s;
    const double unit = 1 / s;
    const double ox = std::fabs(lastX_ - mx), oy = std::fabs(lastY_ - my);
    const double nx = std::fabs(newX - mx), ny = std::fabs(newY - my);
    const bool ctrl = (e.keys & kKeyCtrl) != 0;
    double h = 1, v = 1, d = 1;
    bool scale = false, world = true;
    if (code == kHitResizeBoth) {
      // Within a pixel of the centre on either axis the ratio would be erratic, so the step does
      // no scaling.
      if (nx >= unit && ny >= unit) {
        const double old = std::hypot(lastX_ - mx, lastY_ - my);
        // The factor is the ratio of the distances from the centre: from 20 to 30 gives 1.5. Steps
        // outside 0.1 to 10 are dropped as jumps.
        const double k = old <= unit ? 1 : std::hypot(newX - mx, newY - my) / old;
        if (k >= 0.1 && k <= 10) {
          h = v = k;
          // Ctrl leaves the depth alone, so only the two directions visible in the view are
          // resized.
          d = ctrl ? 1 : k;
          owner_.ToolDragScale1() *= static_cast<float>(k);
          owner_.ToolDragScale2() *= static_cast<float>(k);
          scale = true;
        }
      }
    } else if (code == kHitResizeVertical) {
      if (ny >= unit) {
        // Starting within a pixel of the centre gives 1 rather than a huge factor.
        v = oy <= unit ? 1 : ny / oy;
        owner_.ToolDragScale2() *= static_cast<float>(v);
        scale = true;
        world = !ctrl;
      }
    } else if (nx >= unit) {
      h = ox <= unit ? 1 : nx / ox;
      owner_.ToolDragScale1() *= static_cast<float>(h);
      scale = true;
      world = !ctrl;
    }
    if (scale && (h != 1 || v != 1 || d != 1)) {
      TakeUndo();
      const VECTEUR f = FromViewAxes(kind, h, v, d);
      group->Scale(static_cast<float>(f.x), static_cast<float>(f.y), static_cast<float>(f.z), &info, world);
    } else {
      // Nothing is announced, yet the position below still advances, so the next step starts from
      // where the pointer is now.
      notify = false;
    }
  } else {
    return;
  }
  lastX_ = newX, lastY_ = newY;
  if (!notify) return;
  owner_.NotifyChange(9);
  owner_.RedrawViews(false);
}

// Ends the drag for whichever mode was on. The shared state is reset first, because each mode
// below returns on its own.
void ViewTools::LeftUp(ViewCore& view, const ToolEvent& e) {
  TPaysage& scene = owner_.ToolScene();
  undoPending_ = false;
  Release();
  const std::int32_t* a = scene.renderArea;
  if (!(a[0] < a[2] && a[1] < a[3])) scene.renderAreaSet = 0;
  leftDrag_ = false;
  hitCodes_[Index(view)] = kHitNothing;
  tipShown = true;
  // Copied before the overlay is cleared, as it tells below whether a band was drawn.
  const bool band = overlay_.band;
  overlay_ = ToolOverlay();
  const int px = Whole(e.x), py = Whole(e.y);

  // A left click is one of the ways to end a manual zoom; the other is the right button's release.
  if (manualZoom) {
    manualZoom = false;
    rightDrag_ = false;
    return;
  }
  if (zoomArea) {
    zoomRect_.right = px, zoomRect_.bottom = py;
    zoomArea = false;
    const TRect& z = zoomRect_;
    // A rectangle drawn leftwards or upwards, or an empty one, changes nothing but still ends the
    // mode.
    if (z.left < z.right && z.top < z.bottom) {
      // The smaller ratio lets the whole rectangle fit: 100 x 100 in a 400 x 300 picture gives
      // min(4, 3) = 3.
      const double k = std::min(static_cast<double>(view.PictureWidth()) / (z.right - z.left),
                                static_cast<double>(view.PictureHeight()) / (z.bottom - z.top));
      // Client coordinates: the picture lies at (3, 19) in the window.
      view.PanTo(scene, (z.left + z.right + 3) / 2, (z.top + z.bottom + 19) / 2);
      // The pan comes before this, because the rectangle's pixels belong to the scale still in
      // force while it was drawn.
      scene.viewScale = ClampViewScale(static_cast<float>(UsableViewScale(scene.viewScale) * k));
    }
    owner_.RedrawViews(false);
    return;
  }
  if (selectRenderArea) {
    scene.renderArea[2] = px, scene.renderArea[3] = py;
    // The pointer a refers to the scene's own array, so this test sees the corner just stored.
    if (a[0] < a[2] && a[1] < a[3]) scene.renderAreaSet = 1;
    selectRenderArea = false;
    owner_.CmRender();
    return;
  }
  if (selectRotationCentre) {
    ScreenToWorld(view, scene, e.x, e.y, rotationCentre);
    selectRotationCentre = false;
    return;
  }
  // A band without size is a plain click, which SelectionClick has already handled at the press.
  if (band && (dragBand_.right != dragBand_.left || dragBand_.bottom != dragBand_.top))
    PickObjects(view, owner_, dragBand_);
  dragBand_ = TRect{};
  if (dragChanged_) owner_.RedrawViews(false);
}

// Arms the undo and clears the zoom reference, so that the first zoom step takes the scale or
// focal of this drag. The selection is left alone until the release.
void ViewTools::RightDown(ViewCore& view, const ToolEvent& e) {
  (void)view;
  dragChanged_ = false;
  zoomReference_ = 0;
  Hold();
  rightStartX_ = lastX_ = e.x;
  rightStartY_ = lastY_ = e.y;
  rightDrag_ = true;
  undoPending_ = true;
}

// Plays a right press with Ctrl at the given point, so Move zooms with no button held until a
// release ends the mode.
void ViewTools::StartManualZoom(ViewCore& activeView, double x, double y) {
  manualZoom = true;
  RightDown(activeView, {x, y, kKeyCtrl, false});
}

// Tells whether the context menu should open: not after a manual zoom, a look around, or a Ctrl
// drag that changed something. The flags are copied first because the reset clears them.
bool ViewTools::RightUp(ViewCore& view, const ToolEvent& e, bool active) {
  const bool zoomed = manualZoom;
  const bool lookedAround = rightStartX_ == -1000;
  undoPending_ = false;
  Release();
  rightDrag_ = false;
  manualZoom = false;
  tipShown = true;
  zoomReference_ = 0;
  // The menu's commands act on what lies under the release point.
  hitCodes_[Index(view)] = HitTest(view, owner_, Whole(e.x), Whole(e.y), active, (e.keys & kKeyShift) != 0);
  return !zoomed && !lookedAround && !(e.keys & kKeyCtrl && dragChanged_);
}

// Names the cursor for the state, with the picking modes ahead of the handles. In the main view
// with a render area set and no drag running, the code is tested afresh at this point instead of
// taken from the last hover.
std::string ViewTools::CursorFor(ViewCore& view, const ToolEvent& e) {
  const bool main = !Orthographic(view);
  if (zoomArea) return main ? "Forbidden" : "ZoomArea";
  if (selectRenderArea) return main ? "Cross" : "Forbidden";
  if (selectRotationCentre) return "SelectRotationCenter";
  if (e.space) return "DeplacementKor";
  int code = HitCode(view);
  if (main && owner_.ToolScene().renderAreaSet && !Dragging())
    code = HitTest(view, owner_, Whole(e.x), Whole(e.y), true, (e.keys & kKeyShift) != 0);
  if (manualZoom || (rightDrag_ && (e.keys & kKeyCtrl))) return "ManualZoom";
  // A right drag looks around whatever lay under its press.
  if (rightDrag_) return "DeplacementKor";
  switch (code) {
    case kHitNothing:
      return "Arrow";
    case kHitMove:
      return "Deplacement";
    case kHitRotateAxes:
      return "RotationParallele";
    case kHitRotateInView:
      return "RotationNormale";
    case kHitResizeBoth:
      return "Echelle";
    case kHitResizeVertical:
      return "EchelleVerticale";
    case kHitResizeHorizontal:
      return "EchelleHorizontale";
    case kHitAreaMove:
      return "SizeAll";
    case kHitAreaTop:
    case kHitAreaBottom:
      return "SizeVer";
    case kHitAreaRight:
    case kHitAreaLeft:
      return "SizeHor";
    // Opposite corners share a cursor, since both are dragged along the same diagonal.
    case kHitAreaTopRight:
    case kHitAreaBottomLeft:
      return "SizeBDiag";
    case kHitAreaTopLeft:
    case kHitAreaBottomRight:
      return "SizeFDiag";
    default:
      // Key-frame codes have no upper bound here, so they are told by range; an unlisted code
      // below them gives an empty name.
      return code >= kHitKeyFrame ? "DeplacementKeyFrame" : "";
  }
}
