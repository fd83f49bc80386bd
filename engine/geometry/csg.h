#pragma once
// Boolean combinations of solids. The children's interval lists are merged in
// child order; for the difference the first child is the solid from which all
// later children are carved.
#include "engine/geometry/aggregate.h"
#include "engine/geometry/span_run.h"

class TCSG : public TAggregate {
 public:
  explicit TCSG(ObjectsList* list = nullptr) : TAggregate(list) {}

  // The nearest end of the merged intervals (the exit for a ray that starts inside).
  BasicObject* FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                       VECTEUR& normal) override;
  bool IsInside(const VECTEUR& point, TDrawInfo* info) override;
  void GetTransformParameters(VECTEUR& rotation, VECTEUR& scale, float& slantX, float& slantY,
                              float& slantZ) override;
};

class TCSGUnion : public TCSG {
 public:
  explicit TCSGUnion(ObjectsList* list = nullptr);
  SPANLIST* FindAllIntersections(Ray* ray, TDrawInfo* info) override;
};

class TCSGIntersection : public TCSG {
 public:
  explicit TCSGIntersection(ObjectsList* list = nullptr);
  SPANLIST* FindAllIntersections(Ray* ray, TDrawInfo* info) override;
  // The intersection of the children's boxes.
  void IncludeObjectInBox(TBoundingBox& box, bool detailed, bool world) override;
  bool Add(BasicObject* child, unsigned int index) override;
};

class TCSGDifference : public TCSG {
 public:
  explicit TCSGDifference(ObjectsList* list = nullptr);
  SPANLIST* FindAllIntersections(Ray* ray, TDrawInfo* info) override;
  // The first child's box: carving never enlarges the solid.
  void IncludeObjectInBox(TBoundingBox& box, bool detailed, bool world) override;
  bool Add(BasicObject* child, unsigned int index) override;
};

// The merged interval lists of the children, in the thread's scratch memory.
SpanRun IntersectionOfChildren(ObjectsList* children, Ray* ray, TDrawInfo* info);
SpanRun DifferenceOfChildren(ObjectsList* children, Ray* ray, TDrawInfo* info);
