/*
 * Declares the pyramid as a scene object that answers the ray, inside and bounding-box queries in
 * its own unit space.
 */
#pragma once
// The pyramid with apex (0, 0, 1) over the square base -1 ≤ x, y ≤ 1 at z = -1.
#include "engine/foundation/obj.h"

class TPyramide : public Obj {
 public:
  explicit TPyramide(unsigned int material = 0);
  ~TPyramide() override;

  BasicObject* FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                       VECTEUR& normal) override;
  // The caller owns the returned list and must delete it.
  SPANLIST* FindAllIntersections(Ray* ray, TDrawInfo* info) override;
  bool IsInside(const VECTEUR& point, TDrawInfo* info) override;
  void DrawWireFrame(TDrawInfo* info, bool ghost) override;
  // The detailed flag changes nothing here: the corners already bound the solid.
  void IncludeObjectInBox(TBoundingBox& box, bool detailed, bool world) override;
  int GetNumberOfPolygons() override;
};
