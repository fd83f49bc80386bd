#include "engine/geometry/csg.h"

#include "engine/foundation/objects_list.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/geometry_utils.h"
#include "engine/geometry/group.h"
#include "engine/geometry/interval_queries.h"
#include "engine/geometry/material_flags.h"
#include "engine/geometry/span_merge.h"

BasicObject* TCSG::FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point, VECTEUR& normal) {
  SpanEnd end{};
  {
    ScratchScope scope;
    if (!NearestSpanEnd(IntervalsOf(this, ray, info), t, end)) return nullptr;
  }
  // The material of the part met, when the surface there has several.
  auto flags = [&] {
    return end.part != kWholeObject ? SceneMaterialFlags(info, static_cast<unsigned>(end.part))
                                    : ObjectMaterialFlags(info, end.object);
  };
  if (ray->skipList) {
    bool insideThis = false;
    for (TObject3D* o : *ray->skipList)
      if (o && o->parent == this) insideThis = true;
    if (insideThis && flags().oneSided) return nullptr;
  }
  if (ray->shadowRay && !flags().castShadows) return nullptr;
  t = end.t;
  point = end.point;
  normal = end.normal;
  // Only the intervals of a TObject3D (a mesh, a plant) name parts.
  if (end.part != kWholeObject)
    ray->hitPart = {static_cast<TObject3D*>(end.object), static_cast<std::uint16_t>(end.part)};
  return end.object;
}

bool TCSG::IsInside(const VECTEUR& p, TDrawInfo* info) {
  ScratchScope scope;
  for (const SPAN& s : ProbeIntervals(this, p, info))
    if (s.tIn < 0 && s.tOut > 0) return true;
  return false;
}

void TCSG::GetTransformParameters(VECTEUR& r, VECTEUR& s, float& sx, float& sy, float& sz) {
  TAggregate::GetTransformParameters(r, s, sx, sy, sz);
}

TCSGUnion::TCSGUnion(ObjectsList* list) : TCSG(list) {
  type = TypeUnion;
  SetName(ObjectNames(type));
}

SPANLIST* TCSGUnion::FindAllIntersections(Ray* ray, TDrawInfo* info) {
  return NewListOf([&] { return UnionOfChildren(children, ray, info); });
}

namespace {
// Re-adds the children through the derived Add, so that the box follows its rule.
template <class Combination>
void ReAddChildren(Combination* self, ObjectsList* list) {
  if (!list || !self->children) return;
  self->children->Flush();
  for (BasicObject* o : *list) self->Add(o, kAppend);
}

TBoundingBox BoxOf(BasicObject* o, bool detailed) {
  TBoundingBox b;
  o->IncludeObjectInBox(b, detailed, true);
  return b;
}
}  // namespace

TCSGIntersection::TCSGIntersection(ObjectsList* list) : TCSG(list) {
  type = TypeIntersection;
  SetName(ObjectNames(type));
  ReAddChildren(this, list);
}

SpanRun IntersectionOfChildren(ObjectsList* children, Ray* ray, TDrawInfo* info) {
  if (!children || children->IsEmpty()) return {};
  const ScratchBuffer::Mark base = ThreadScratch().GetMark();
  SpanRun result;
  bool first = true;
  for (BasicObject* o : *children) {
    const SpanRun l = IntervalsOf(o, ray, info);
    const bool stop = l.IsEmpty();  // later children are not asked
    if (first)
      result = l;
    else if (stop)
      result = {};
    else
      result = KeepOnly(base, IntersectionOfSpans(result, l));
    first = false;
    if (stop) break;
  }
  return KeepOnly(base, result);
}

SPANLIST* TCSGIntersection::FindAllIntersections(Ray* ray, TDrawInfo* info) {
  return NewListOf([&] { return IntersectionOfChildren(children, ray, info); });
}

void TCSGIntersection::IncludeObjectInBox(TBoundingBox& b, bool /*detailed*/, bool world) {
  if (!children || children->IsEmpty()) return;
  TBoundingBox running;
  bool first = true;
  for (BasicObject* o : *children) {
    // Not a slip: a combination measures its children in world position, with
    // their detailed box whenever its caller asks for world positions. That is
    // the combinations' box rule (a plane child gives its slab, not its flat
    // render square), which the views and the render tree are built on.
    const TBoundingBox child = BoxOf(o, world);
    if (first)
      running = child;
    else
      running.Intersect(child);
    first = false;
  }
  b.Include(running);
}

bool TCSGIntersection::Add(BasicObject* child, unsigned int index) {
  if (!children || !child) return false;
  const TBoundingBox b = BoxOf(child, false);
  // A first child sets the box: intersecting with the empty box would leave a point.
  if (children->IsEmpty())
    box = b;
  else
    box.Intersect(b);
  return InsertChild(this, child, index);
}

TCSGDifference::TCSGDifference(ObjectsList* list) : TCSG(list) {
  type = TypeDifference;
  SetName(ObjectNames(type));
  ReAddChildren(this, list);
}

SpanRun DifferenceOfChildren(ObjectsList* children, Ray* ray, TDrawInfo* info) {
  if (!children || children->IsEmpty()) return {};
  const ScratchBuffer::Mark base = ThreadScratch().GetMark();
  SpanRun result;
  bool first = true;
  for (BasicObject* o : *children) {
    const SpanRun l = IntervalsOf(o, ray, info);
    const bool missedSolid = first && l.IsEmpty();
    if (first)
      result = l;
    else if (!l.IsEmpty())
      result = KeepOnly(base, DifferenceOfSpans(result, l));
    first = false;
    if (missedSolid) break;
  }
  return KeepOnly(base, result);
}

SPANLIST* TCSGDifference::FindAllIntersections(Ray* ray, TDrawInfo* info) {
  return NewListOf([&] { return DifferenceOfChildren(children, ray, info); });
}

void TCSGDifference::IncludeObjectInBox(TBoundingBox& b, bool /*detailed*/, bool world) {
  if (!children || children->IsEmpty()) return;
  // The caller's world flag as the detailed flag: the combinations' box rule,
  // as for the intersection above.
  children->At(children->LowerBound())->IncludeObjectInBox(b, world, true);
}

bool TCSGDifference::Add(BasicObject* child, unsigned int index) {
  if (!children || !child) return false;
  // The new first child sets the box (an index past the count appends).
  if (index == 0 || children->IsEmpty()) box = BoxOf(child, false);
  return InsertChild(this, child, index);
}
