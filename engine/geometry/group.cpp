/*
 * Answers ray queries for a group by asking its children. A render takes the nearest hit among
 * them, while picking tests either the group's own box or the children in order. The interval
 * query merges the children's spans in scratch memory, and the public version copies the result
 * into a new list that the caller owns.
 */
#include "engine/geometry/group.h"

#include "engine/foundation/draw_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/interval_queries.h"
#include "engine/geometry/span_merge.h"

Group::Group(ObjectsList* list) : TAggregate(list) {
  type = TypeGroup;
  SetName(ObjectNames(type));
}

Group::~Group() = default;

BasicObject* Group::FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                            VECTEUR& normal) {
  if (!children) return nullptr;
  if (info && info->rendering) {
    BasicObject* result = nullptr;
    // All children share t: a child answers when its hit is nearer than t and then lowers it, so
    // the last one to answer is the nearest.
    for (BasicObject* o : *children)
      if (BasicObject* r = o->FindNearestIntersection(ray, info, t, point, normal)) result = r;
    return result;
  }
  if (IsBoxOnly()) {
    // The box was built before the accumulated transforms: carry the ray back.
    Matrix back = WireframeMatrix();
    back.Invert();
    Ray local;
    local.direction = back * ray->direction;
    // The inverse is applied about the group's centre, so the offset from the centre is turned
    // back and the centre is added again.
    local.origin = center + back * (ray->origin - center);
    // A local limit: picking by the box leaves the caller's t, point and normal as they were.
    float limit = static_cast<float>(kFarDistance);
    return box.HitBoundingBox(&local, limit) ? this : nullptr;
  }
  for (BasicObject* o : *children)
    if (o->FindNearestIntersection(ray, info, t, point, normal)) return o;
  return nullptr;
}

SpanRun UnionOfChildren(ObjectsList* children, Ray* ray, TDrawInfo* info) {
  if (!children) return {};
  const ScratchBuffer::Mark base = ThreadScratch().GetMark();
  SpanRun result;
  bool first = true;
  for (BasicObject* o : *children) {
    const SpanRun l = IntervalsOf(o, ray, info);
    if (first) {
      // Taken even when empty; the next child with spans then replaces it without a merge.
      result = l;
      first = false;
    } else if (!l.IsEmpty()) {
      result = result.IsEmpty() ? l : KeepOnly(base, UnionOfSpans(result, l));
    }
  }
  return KeepOnly(base, result);
}

SPANLIST* Group::FindAllIntersections(Ray* ray, TDrawInfo* info) {
  return NewListOf([&] { return UnionOfChildren(children, ray, info); });
}

bool Group::IsInside(const VECTEUR& p, TDrawInfo* info) { return ProbeStartsInside(this, p, info); }
