#include "engine/geometry/csg.h"

#include "engine/foundation/objects_list.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/geometry_utils.h"
#include "engine/geometry/group.h"
#include "engine/geometry/material_flags.h"
#include "engine/geometry/span_merge.h"

BasicObject* TCSG::FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point, VECTEUR& normal) {
  SPANLIST* list = FindAllIntersections(ray, info);
  SpanEnd end{};
  const bool found = NearestSpanEnd(*list, t, end);
  delete list;
  if (!found) return nullptr;
  if (ray->skipList) {
    bool insideThis = false;
    for (TObject3D* o : *ray->skipList)
      if (o && o->parent == this) insideThis = true;
    if (insideThis && ObjectMaterialFlags(info, end.object).oneSided) return nullptr;
  }
  if (ray->shadowRay && !ObjectMaterialFlags(info, end.object).castShadows) return nullptr;
  t = end.t;
  point = end.point;
  normal = end.normal;
  return end.object;
}

bool TCSG::IsInside(const VECTEUR& p, TDrawInfo* info) {
  Ray probe;
  probe.origin = p;
  probe.direction = {0, 0, 1};
  SPANLIST* list = FindAllIntersections(&probe, info);
  bool inside = false;
  for (const SPAN& s : *list)
    if (s.tIn < 0 && s.tOut > 0) inside = true;
  delete list;
  return inside;
}

void TCSG::GetTransformParameters(VECTEUR& r, VECTEUR& s, float& sx, float& sy, float& sz) {
  TAggregate::GetTransformParameters(r, s, sx, sy, sz);
}

TCSGUnion::TCSGUnion(ObjectsList* list) : TCSG(list) {
  type = TypeUnion;
  SetName(ObjectNames(type));
}

SPANLIST* TCSGUnion::FindAllIntersections(Ray* ray, TDrawInfo* info) { return UnionOfChildren(children, ray, info); }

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

bool InsertChild(TAggregate* self, BasicObject* child, unsigned int index) {
  const bool ok =
      index == kAppend ? self->children->Add(child) : self->children->AddAt(child, static_cast<int>(index));
  child->parent = self;
  FindBarycenter(self->center, self->children);
  return ok;
}
}  // namespace

TCSGIntersection::TCSGIntersection(ObjectsList* list) : TCSG(list) {
  type = TypeIntersection;
  SetName(ObjectNames(type));
  ReAddChildren(this, list);
}

SPANLIST* TCSGIntersection::FindAllIntersections(Ray* ray, TDrawInfo* info) {
  auto* result = new SPANLIST;
  if (!children || children->IsEmpty()) return result;
  bool first = true;
  for (BasicObject* o : *children) {
    SPANLIST* l = o->FindAllIntersections(ray, info);
    const bool stop = l->IsEmpty();  // later children are not asked
    if (first)
      *result = *l;
    else if (stop)
      result->Flush();
    else
      *result = IntersectionOfSpans(*result, *l);
    first = false;
    delete l;
    if (stop) break;
  }
  return result;
}

void TCSGIntersection::IncludeObjectInBox(TBoundingBox& b, bool, bool world) {
  if (!children || children->IsEmpty()) return;
  TBoundingBox running;
  bool first = true;
  for (BasicObject* o : *children) {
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

SPANLIST* TCSGDifference::FindAllIntersections(Ray* ray, TDrawInfo* info) {
  auto* result = new SPANLIST;
  if (!children || children->IsEmpty()) return result;
  bool first = true;
  for (BasicObject* o : *children) {
    SPANLIST* l = o->FindAllIntersections(ray, info);
    const bool missedSolid = first && l->IsEmpty();
    if (first)
      *result = *l;
    else if (!l->IsEmpty())
      *result = DifferenceOfSpans(*result, *l);
    first = false;
    delete l;
    if (missedSolid) break;
  }
  return result;
}

void TCSGDifference::IncludeObjectInBox(TBoundingBox& b, bool, bool world) {
  if (!children || children->IsEmpty()) return;
  (*children)[children->LowerBound()]->IncludeObjectInBox(b, world, true);
}

bool TCSGDifference::Add(BasicObject* child, unsigned int index) {
  if (!children || !child) return false;
  if (index == 0 || (index == kAppend && children->IsEmpty())) box = BoxOf(child, false);
  return InsertChild(this, child, index);
}
