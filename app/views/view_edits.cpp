/*
 * Turns keyboard commands into moves, scales, alignments and mirrorings along the axes of the
 * screen, which it maps to scene axes by the kind of view. A Run function saves the undo snapshot
 * first, hands the change to its view counterpart, then notifies and redraws; calling the view
 * part alone leaves no snapshot. Nudges and alignments work on the selection reduced to its
 * outermost objects, since a selected group already carries its members. The main view takes its
 * axes from the scene's camera and has no alignment or flip.
 */
#include "app/views/view_edits.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/views/selection_group.h"
#include "app/views/tool_owner.h"
#include "app/views/view_core.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"
#include "engine/geometry/geometry_utils.h"

namespace {

// A zero vector stays zero.
VECTEUR Unit(const VECTEUR& v) {
  const double l = Length(v);
  return l > 0 ? VECTEUR{v.x / l, v.y / l, v.z / l} : VECTEUR{0, 0, 0};
}

// The selection without the objects whose ancestor is listed.
ObjectsList Outermost(const ObjectsList& selection) {
  ObjectsList list;
  for (BasicObject* o : OutermostListed(selection)) list.Add(o);
  return list;
}

// The move of a nudge in an orthographic view: the screen's up, right and
// depth axes of the view, s long.
VECTEUR OrthographicStep(EViewType kind, NudgeOp op, double s) {
  struct Row {
    VECTEUR up, right, pageDown;
  };
  static const Row rows[] = {
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   // top
      {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},  // front
      {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},   // side
  };
  // The rows rely on the top, front and side views being numbered 1, 2 and 3; the clamp sends
  // other values to an end row instead of outside the table.
  const Row& r = rows[std::clamp(static_cast<int>(kind) - 1, 0, 2)];
  switch (op) {
    case NudgeOp::Up: return s * r.up;
    case NudgeOp::Down: return -s * r.up;
    case NudgeOp::Right: return s * r.right;
    case NudgeOp::Left: return -s * r.right;
    case NudgeOp::PageDown: return s * r.pageDown;
    case NudgeOp::PageUp: return -s * r.pageDown;
  }
  return {};
}

// The move in the main view: r to the screen's left, w down it.
VECTEUR CameraStep(const TCamera& camera, const VECTEUR& position, ObjectsList& selection, NudgeOp op, double s) {
  const VECTEUR d = camera.ViewAxis();
  // The view axis turned a quarter in the horizontal plane: looking along (1, 0, 0) gives left as
  // (0, 1, 0). A camera looking straight up or down has no horizontal part to turn, so x stands
  // in.
  const VECTEUR r = (d.x == 0 && d.y == 0) ? VECTEUR{1, 0, 0} : Unit(VECTEUR{-d.y, d.x, 0});
  const VECTEUR w = Unit(Cross(r, d));
  // The pages go along the line from the selection's barycentre to the camera, Page Down pulling
  // closer: from (0, 0, 0) towards a camera at (3, 4, 0) with s = 10 the step is (6, 8, 0).
  // Backwards along the view axis serves when nothing is selected or the two points coincide.
  VECTEUR u = -1.0 * d;
  if (!selection.IsEmpty()) {
    VECTEUR b;
    FindBarycenter(b, &selection);
    const VECTEUR diff = position - b;
    if (diff.x != 0 || diff.y != 0 || diff.z != 0) u = Unit(diff);
  }
  switch (op) {
    case NudgeOp::Left: return s * r;
    case NudgeOp::Right: return -s * r;
    case NudgeOp::Down: return s * w;
    case NudgeOp::Up: return -s * w;
    case NudgeOp::PageDown: return s * u;
    case NudgeOp::PageUp: return -s * u;
  }
  return {};
}

bool Growing(NudgeOp op) { return op == NudgeOp::Up || op == NudgeOp::Right || op == NudgeOp::PageUp; }

bool IsArrow(NudgeOp op) { return op != NudgeOp::PageDown && op != NudgeOp::PageUp; }

}  // namespace

TCamera* SceneCamera(TPaysage& scene) {
  if (!scene.objects) return nullptr;
  for (BasicObject* o : *scene.objects)
    if (o && o->type == BasicObject::TypeCamera) return static_cast<TCamera*>(o);
  return nullptr;
}

void NudgeView(ToolOwner& owner, ViewCore& view, NudgeOp op, NudgeKeys keys, float gridStep) {
  TPaysage& scene = owner.ToolScene();
  TDrawInfo& info = view.PrepareGuiInfo(scene);
  ObjectsList selection = Outermost(owner.ToolSelection());
  const bool mainView = view.Kind() == ViewCamera;
  TCamera* camera = mainView ? SceneCamera(scene) : nullptr;
  if (mainView && !camera) return;
  if (mainView) GetActiveCamera(&info);
  const float s = keys.shift ? gridStep * 0.1f : gridStep;
  if (keys.ctrl) {
    // Shrinking uses the reciprocal, so opposite keys cancel: with s = 10 the factors are 1.4 and
    // about 0.714, with s = 1 they are 1.04 and about 0.962.
    const float k = Growing(op) ? 1 + 0.04f * s : 1 / (1 + 0.04f * s);
    if (mainView && selection.IsEmpty()) {
      // Every other path keeps the focal in range, and the camera takes it
      // back from its keys: hold it and key it now.
      camera->focal = std::clamp(camera->focal * k, TCamera::kMinFocal, TCamera::kMaxFocal);
      camera->SetAnimPropertyAtTime(&info, TCamera::PropertyFocal, scene.currentTime, false);
      return;
    }
    // In an orthographic view with nothing selected the loop is empty and Ctrl scales nothing.
    for (BasicObject* o : selection) o->Scale(k, k, k, &info, false);
    owner.ComputeSelectionBox();
    return;
  }
  const VECTEUR v = mainView ? CameraStep(*camera, camera->GetCenter(), selection, op, s)
                             : OrthographicStep(view.Kind(), op, s);
  const auto fx = static_cast<float>(v.x), fy = static_cast<float>(v.y), fz = static_cast<float>(v.z);
  if (!selection.IsEmpty()) {
    for (BasicObject* o : selection) o->MoveOf(fx, fy, fz, &info);
    // The move is the same for the whole selection, so the box can be shifted along instead of
    // computed anew.
    owner.ToolSelectionBox().MoveOf(fx, fy, fz);
  } else if (mainView) {
    // The arrows seem to move the scene; the pages move the camera itself.
    if (IsArrow(op))
      camera->MoveOf(-fx, -fy, -fz, &info);
    else
      camera->MoveOf(fx, fy, fz, &info);
  } else {
    scene.viewOffset = scene.viewOffset + v;
  }
}

void AlignInView(ToolOwner& owner, ViewCore& view, AlignOp op, const VECTEUR& reference) {
  const EViewType kind = view.Kind();
  if (kind == ViewCamera) return;
  TDrawInfo& info = view.PrepareGuiInfo(owner.ToolScene());
  // The screen's horizontal and vertical axes of the view.
  const int h = kind == ViewSide ? 1 : 0;
  const int vert = kind == ViewTop ? 1 : 2;
  auto at = [](VECTEUR& p, int axis) -> double& { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
  for (BasicObject* o : OutermostListed(owner.ToolSelection())) {
    VECTEUR q = o->GetCenter();
    TBoundingBox e;
    // The box is used as offsets from the object's own centre, so edge minus offset gives the new
    // centre. A sphere of radius 3 has hi 3 and lo -3: a top edge at 11 puts its centre at 8.
    o->IncludeObjectInBox(e, true, false);
    VECTEUR ref = reference, lo = e.min, hi = e.max;
    switch (op) {
      case AlignOp::CentresVertically: at(q, h) = at(ref, h); break;
      case AlignOp::CentresHorizontally: at(q, vert) = at(ref, vert); break;
      case AlignOp::TopSides: at(q, vert) = at(ref, vert) - at(hi, vert); break;
      case AlignOp::BottomSides: at(q, vert) = at(ref, vert) - at(lo, vert); break;
      case AlignOp::LeftSides: at(q, h) = at(ref, h) - at(lo, h); break;
      case AlignOp::RightSides: at(q, h) = at(ref, h) - at(hi, h); break;
    }
    o->MoveTo(static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), &info);
  }
}

void FlipInView(ToolOwner& owner, ViewCore& view, bool vertically) {
  const EViewType kind = view.Kind();
  if (kind == ViewCamera) return;
  // Scaled as one group, the objects swap places about a common centre instead of being mirrored
  // each in place.
  SelectionGroup group(owner.ToolSelection());
  if (group.Empty()) return;
  TDrawInfo& info = view.PrepareGuiInfo(owner.ToolScene());
  // Mirrored: x for vertical flips (y in the side view); the view's vertical axis otherwise.
  VECTEUR f{1, 1, 1};
  if (vertically)
    (kind == ViewSide ? f.y : f.x) = -1;
  else
    (kind == ViewTop ? f.y : f.z) = -1;
  group->Scale(static_cast<float>(f.x), static_cast<float>(f.y), static_cast<float>(f.z), &info, true);
}

void RunNudge(ToolOwner& owner, ViewCore& activeView, NudgeOp op, NudgeKeys keys, float gridStep) {
  ObjectsList& selection = owner.ToolSelection();
  TCamera* camera = SceneCamera(owner.ToolScene());
  // Must match the case in which NudgeView changes the camera itself, or Undo would restore the
  // wrong object.
  if (selection.IsEmpty() && activeView.Kind() == ViewCamera && camera) {
    // The camera is what changes: Undo puts it back.
    ObjectsList cameraOnly;
    cameraOnly.Add(camera);
    owner.SaveUndo(&cameraOnly);
  } else {
    owner.SaveUndo(&selection);
  }
  NudgeView(owner, activeView, op, keys, gridStep);
  owner.NotifyChange(20);
  owner.RedrawViews(false);
}

void RunAlign(ToolOwner& owner, ViewCore& activeView, AlignOp op) {
  ObjectsList& selection = owner.ToolSelection();
  if (selection.GetItemsInContainer() <= 1) return;
  owner.SaveUndo(&selection);
  ObjectsList outermost = Outermost(selection);
  VECTEUR reference;
  if (op == AlignOp::CentresVertically || op == AlignOp::CentresHorizontally) {
    FindBarycenter(reference, &outermost);
  } else {
    VECTEUR lo, hi;
    FindBoundingBox(lo, hi, &outermost, true);
    // AlignInView reads a single axis of this corner, so hi serves both top and right, lo both
    // bottom and left.
    reference = (op == AlignOp::TopSides || op == AlignOp::RightSides) ? hi : lo;
  }
  AlignInView(owner, activeView, op, reference);
  owner.ComputeSelectionBox();
  owner.RedrawViews(false);
  owner.NotifyChange(20);
  owner.RefreshToolWindows();
}

void RunFlip(ToolOwner& owner, ViewCore& activeView, bool vertically) {
  // Taken before FlipInView decides whether it has work, so a flip in the main view or of nothing
  // still leaves a snapshot.
  owner.SaveUndo(&owner.ToolSelection());
  FlipInView(owner, activeView, vertically);
  owner.ComputeSelectionBox();
  owner.RedrawViews(false);
  owner.NotifyChange(20);
  owner.RefreshToolWindows();
}
