#pragma once
// The finite square -22.5 ≤ x, y ≤ 22.5 at z = 0: a surface without inside.
#include "engine/foundation/obj.h"
#include "engine/geometry/span_run.h"

class TPlane : public Obj {
 public:
  explicit TPlane(unsigned int material = 0);
  ~TPlane() override;

  BasicObject* FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                       VECTEUR& normal) override;
  SPANLIST* FindAllIntersections(Ray* ray, TDrawInfo* info) override;
  bool IsInside(const VECTEUR& point, TDrawInfo* info) override;
  void DrawWireFrame(TDrawInfo* info, bool ghost) override;
  void IncludeObjectInBox(TBoundingBox& box, bool detailed, bool world) override;
  int GetNumberOfPolygons() override;
};

// The plane's one interval (entered and left at its hit), or none, in the
// thread's scratch memory.
SpanRun PlaneIntervals(TPlane* self, Ray* ray, TDrawInfo* info);
