#pragma once
// The unbounded plane through the centre, perpendicular to `normal`; its
// inside is the half-space opposite to the normal. It answers in scene space.
#include "engine/geometry/planar.h"
#include "engine/geometry/span_run.h"

class InfinitePlane : public Planar {
 public:
  explicit InfinitePlane(unsigned int material = 0);
  ~InfinitePlane() override;

  // The point comes back relative to the centre and the normal in scene axes.
  BasicObject* FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                       VECTEUR& normal) override;
  SPANLIST* FindAllIntersections(Ray* ray, TDrawInfo* info) override;
  bool IsInside(const VECTEUR& point, TDrawInfo* info) override;
  void DrawWireFrame(TDrawInfo* info, bool ghost) override;
  // detailed: the picking slab; otherwise the flat render square 200000 wide.
  void IncludeObjectInBox(TBoundingBox& box, bool detailed, bool world) override;
  bool IsValidTexture() override;
  int GetNumberOfPolygons() override;
};

// The half-space's one interval along ray (none parallel to the plane), in
// the thread's scratch memory.
SpanRun InfinitePlaneIntervals(InfinitePlane* self, Ray* ray);
