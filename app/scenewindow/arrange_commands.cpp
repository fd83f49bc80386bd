/*
 * Changes which objects of a scene are selected, how they nest and where they stand, and sets the
 * zoom and centre of the orthographic views. Group and ungroup save an undo snapshot, then move
 * objects between the scene's array and an aggregate's child list. The selection and the walk list
 * belong to the document and change under the commands, so what is still needed from them is read
 * or copied first. Ungroup, walk, select by and drop end in Refresh; zooming and framing redraw
 * the views themselves.
 */
#include "app/scenewindow/arrange_commands.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/platform/message_box.h"
#include "app/scene/list_expanders.h"
#include "app/scenewindow/object_creation.h"
#include "app/scenewindow/scene_deleters.h"
#include "app/scenewindow/scene_document.h"
#include "app/views/view_picking.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/group.h"
#include "engine/geometry/light.h"

namespace {

// The list that holds object: its parent's children, or the scene's array.
ObjectsList* ListHolding(SceneDocument& document, BasicObject* parent) {
  // A null parent makes the cast yield null, so a top-level object falls through to the scene's
  // array.
  if (auto* aggregate = dynamic_cast<TAggregate*>(parent)) return aggregate->GetPointerToList();
  return document.Scene.objects;
}

int IndexIn(ObjectsList* list, BasicObject* object) {
  // An object the list does not hold gives the item count, the position just past the end, so a
  // later insertion appends.
  const int at = list->Find(object);
  return at < 0 ? list->GetItemsInContainer() : at;
}

TAggregate* MakeAggregate(AggregateKind kind, ObjectsList* members) {
  switch (kind) {
    case AggregateKind::Union: return new TCSGUnion(members);
    case AggregateKind::Intersection: return new TCSGIntersection(members);
    case AggregateKind::Difference: return new TCSGDifference(members);
    case AggregateKind::Group: break;
  }
  return new Group(members);
}

// 0 when the expanded selection may be combined, else the refusal.
int Refusal(ObjectsList& selection, bool boolean) {
  // The expansion also reaches what is nested in the selected aggregates, so a camera inside a
  // selected group is refused like one selected directly.
  TArray<TObject3D*> expanded(9, 0, 10);
  ExpandListAllAggregatesKeepingAggregates(&expanded, &selection);
  for (TObject3D* object : expanded) {
    if (!object) continue;
    if (object->type == BasicObject::TypeCamera) return boolean ? 50016 : 50017;
    if (boolean && dynamic_cast<TLight*>(object)) return 50016;
  }
  return 0;
}

void Refresh(SceneDocument& document, int change) {
  document.RedrawViews(false);
  document.NotifyChange(change);
  document.RefreshToolWindows();
}

// Keeps zero, infinite and NaN extents out of the divisions in FrameViews.
bool Usable(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

int GroupSelected(SceneDocument& document, AggregateKind kind) {
  ObjectsList& selection = *document.SelectedObjects;
  const int n = selection.GetItemsInContainer();
  if (n < 2) return 0;
  document.SaveUndo(&selection);
  int refusal = Refusal(selection, kind != AggregateKind::Group);
  BasicObject* parent = selection.At(0)->parent;
  // Parents are compared only while nothing has been refused, so the message about a camera or
  // light wins over 50020.
  for (int i = 1; i < n && !refusal; ++i)
    if (selection.At(i)->parent != parent) refusal = 50020;
  if (refusal) {
    MessageBoxRes(refusal, kMbOk | kMbIconWarning);
    return refusal;
  }
  ObjectsList* list = ListHolding(document, parent);
  BasicObject* last = selection.At(n - 1);
  // The place is corrected for the members taken out before it. In W X Y Z with X then Z selected,
  // pos starts at 3, removing X at 1 lowers it to 2, removing Z at 2 leaves it, and the result is
  // W, Y, aggregate.
  int pos = IndexIn(list, last);
  for (BasicObject* object : selection) {
    const int at = list->Find(object);
    document.RemoveObject(object);
    if (at >= 0 && at < pos) --pos;
  }
  const unsigned layer = last->GetLayer();
  // The selection itself serves as the member list and fixes the child order, so this must come
  // before SelectOnly replaces it.
  TAggregate* aggregate = MakeAggregate(kind, &selection);
  if (auto* outer = dynamic_cast<TAggregate*>(parent)) {
    outer->Add(aggregate, static_cast<unsigned>(pos));
    document.NotifyChange(1);
  } else {
    // Given a layer, the insertion cannot refuse.
    document.AddObject(aggregate, pos, static_cast<int>(layer));
  }
  document.NumberObjectName(aggregate);
  document.SelectOnly(aggregate);
  return 0;
}

void UngroupSelected(SceneDocument& document) {
  ObjectsList& selection = *document.SelectedObjects;
  if (selection.IsEmpty()) return;
  document.SaveUndo(&selection);
  ObjectsList toSelect;
  // Each aggregate leaves the selection as it goes: walk what it was.
  const ObjectsList atStart = selection;
  for (BasicObject* object : atStart) {
    auto* aggregate = dynamic_cast<TAggregate*>(object);
    if (!aggregate) continue;
    BasicObject* parent = aggregate->parent;
    auto* outer = dynamic_cast<TAggregate*>(parent);
    // Place and layer are read while the aggregate is still in its list; after RemoveObject the
    // members would land at the end.
    int k = IndexIn(ListHolding(document, parent), aggregate);
    const unsigned layer = aggregate->GetLayer();
    document.RemoveObject(aggregate);
    const ObjectsList members = *aggregate->GetPointerToList();
    for (BasicObject* member : members) {
      if (outer) {
        outer->Add(member, static_cast<unsigned>(k));
        member->parent = outer;
      } else {
        document.AddObject(member, k, static_cast<int>(layer));
        member->parent = nullptr;
      }
      // Keeps the members' order: a group at index 1 holding P and Q leaves P at 1 and Q at 2.
      ++k;
      toSelect.Add(member);
    }
    // The members have a new holder by now, so the list is emptied before the aggregate is given
    // up for deletion.
    aggregate->GetPointerToList()->Flush();
    selection.DetachItem(aggregate);
    document.WalkList->DetachItem(aggregate);
    // An inner aggregate taken apart after its outer one joined the list.
    toSelect.DetachItem(aggregate);
    DeleteObjectDeferred(aggregate);
  }
  document.SetObjectsSelected(toSelect, true);
  Refresh(document, 1);
}

void WalkSelection(SceneDocument& document) {
  ObjectsList& selection = *document.SelectedObjects;
  ObjectsList& walk = *document.WalkList;
  const int n = selection.GetItemsInContainer();
  if (walk.IsEmpty() && n <= 1) return;
  int i = 0;
  if (n >= 2) {
    walk = selection;
  } else if (n == 1) {
    const int at = walk.Find(selection.At(0));
    // The last walked object, or one not in the walk list, leads back to index 0: with three
    // walked and the third current, at + 1 is 3.
    i = at >= 0 && at + 1 < walk.GetItemsInContainer() ? at + 1 : 0;
  }
  // Emptied by hand, since DeselectAll would also clear the walk list that is read next.
  while (!selection.IsEmpty()) {
    if (BasicObject* object = selection.At(0)) object->Select(false);
    selection.Detach(0);
  }
  if (BasicObject* next = walk.At(i)) {
    selection.Add(next);
    next->Select(true);
  }
  document.ComputeSelectionBox();
  Refresh(document, 1);
}

namespace {

// The value compared by Select by; -1 for an object that has none.
long long AttributeOf(BasicObject* object, SelectAttribute attribute) {
  switch (attribute) {
    case SelectAttribute::WireframeColour: return object->GetWireFrameColor();
    case SelectAttribute::ObjectType: return object->type;
    case SelectAttribute::Material: {
      // The aggregate's own index, not a member's.
      auto* solid = dynamic_cast<TObject3D*>(object);
      return solid ? static_cast<long long>(solid->TObject3D::GetTexture()) : -1;
    }
  }
  return -1;
}

}  // namespace

void SelectByAttribute(SceneDocument& document, SelectAttribute attribute) {
  ObjectsList& selection = *document.SelectedObjects;
  if (selection.IsEmpty() || !selection.At(0)) return;
  // Taken before DeselectAll empties the selection it comes from.
  const long long reference = AttributeOf(selection.At(0), attribute);
  document.DeselectAll();
  TArray<TObject3D*> all(9, 0, 10);
  ExpandListAllAggregatesKeepingAggregates(&all, document.Scene.objects);
  ObjectsList chosen;
  for (TObject3D* object : all) {
    if (!object) continue;
    if (attribute == SelectAttribute::Material &&
        (object->type == BasicObject::TypeCamera || dynamic_cast<TLight*>(object)))
      continue;
    if (AttributeOf(object, attribute) == reference) chosen.Add(object);
  }
  document.SetObjectsSelected(chosen, true);
  Refresh(document, 1);
}

float ZoomedViewScale(float scale, bool in) {
  // An unusable zoom such as 0 or NaN is replaced before the factor applies. The factors are
  // reciprocal: 2 goes to 3 and back to 2.
  const float usable = UsableViewScale(scale);
  return ClampViewScale(in ? usable * 1.5f : usable * (2.0f / 3.0f));
}

void ZoomViews(SceneDocument& document, bool in) {
  document.Scene.viewScale = ZoomedViewScale(document.Scene.viewScale, in);
  document.RedrawViews(true);
}

int ViewHoldingPointer(const std::array<TRect, 4>& drawRects, const std::array<ViewPoint, 4>& pointer) {
  for (int i = 0; i < 4; ++i) {
    const TRect& r = drawRects[static_cast<std::size_t>(i)];
    const ViewPoint& p = pointer[static_cast<std::size_t>(i)];
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return i;
  }
  return -1;
}

void FrameViews(SceneDocument& document, const std::array<TRect, 3>& orthographicDrawRects) {
  TBoundingBox box;
  if (!document.SelectedObjects->IsEmpty()) {
    document.ComputeSelectionBox();
    box = document.SelectionBox;
  } else {
    for (BasicObject* object : *document.Scene.objects)
      if (object) object->IncludeObjectInBox(box, true, true);
  }
  const VECTEUR lo = box.GetMin(), hi = box.GetMax();
  // A box that nothing was included in fails this test, as does one with a NaN bound.
  if (lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z) {
    const double extent[3] = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    // Top: x and y; front: x and z; side: y and z.
    constexpr int kAxes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    double zoom = std::numeric_limits<double>::infinity();
    for (int v = 0; v < 3; ++v) {
      const TRect& r = orthographicDrawRects[static_cast<std::size_t>(v)];
      const double size[2] = {static_cast<double>(r.right), static_cast<double>(r.bottom)};
      for (int k = 0; k < 2; ++k) {
        const double e = extent[kAxes[v][k]];
        // An extent of 200 against a right of 303 gives 1.515. The smallest ratio wins, so the box
        // fits on every axis.
        if (Usable(e) && size[k] > 0) zoom = std::min(zoom, size[k] / e);
      }
    }
    // Still infinite when no extent gave a ratio, as for a single point; the centre is set all the
    // same.
    if (std::isfinite(zoom)) document.Scene.viewScale = ClampViewScale(static_cast<float>(zoom));
    document.Scene.viewOffset = {-(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
  }
  document.RedrawViews(false);
  document.Scene.modified = 1;
}

int DropSelected(SceneDocument& document) {
  ObjectsList& selection = *document.SelectedObjects;
  if (selection.IsEmpty()) return 0;
  document.SaveUndo(&selection);
  CreationContext context(document.Scene);
  // Rendering: lights are no surface (and view kind 0 keeps the camera out).
  context.info.rendering = true;
  int missed = 0;
  for (BasicObject* object : OutermostListed(selection)) {
    TBoundingBox box;
    object->IncludeObjectInBox(box, false, true);
    Ray ray;
    ray.origin = object->GetCenter();
    if (object->type != BasicObject::TypePlant) ray.origin.z = box.GetMin().z;
    ray.direction = {0, 0, -1};
    // Goes in as the search limit and shrinks with a nearer hit; left unchanged it means nothing
    // was found.
    double t = kDropSearchDistance;
    VECTEUR point, normal;
    for (BasicObject* other : *document.Scene.objects) {
      if (!other || document.Scene.GetLayerStatus(other->GetLayer()) == 0 || selection.Find(other) >= 0) continue;
      other->FindNearestIntersection(&ray, &context.info, t, point, normal);
    }
    if (t >= kDropSearchDistance) {
      ++missed;
      continue;
    }
    // With the bottom at 29 above a surface at 0, t is 29 and the move is -29.005, which leaves
    // the bottom at -0.005.
    object->MoveOf(0, 0, static_cast<float>(-t - kDropRestingOffset), &context.info);
  }
  if (missed) MessageBoxRes(50005, kMbOk | kMbIconWarning);
  document.ComputeSelectionBox();
  Refresh(document, 20);
  return missed;
}
