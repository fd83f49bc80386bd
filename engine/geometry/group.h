#pragma once
// The user's group of objects. In the views a box-only group is picked as its
// box alone; otherwise the first child that answers is picked.
#include "engine/geometry/aggregate.h"
#include "engine/geometry/span_run.h"

class Group : public TAggregate {
 public:
  explicit Group(ObjectsList* list = nullptr);
  ~Group() override;

  BasicObject* FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                       VECTEUR& normal) override;
  // The union of the children's intervals.
  SPANLIST* FindAllIntersections(Ray* ray, TDrawInfo* info) override;
  bool IsInside(const VECTEUR& point, TDrawInfo* info) override;
};

// The union of the children's interval lists, in child order, in the
// thread's scratch memory.
SpanRun UnionOfChildren(ObjectsList* children, Ray* ray, TDrawInfo* info);
