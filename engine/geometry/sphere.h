/*
 * Declares a solid that adds no data members of its own: its placement is whatever Obj holds, and
 * the overrides supply the shape when a caller queries it through the base class.
 */
#pragma once
// The unit sphere x² + y² + z² ≤ 1, placed by its matrix and centre.
#include "engine/foundation/obj.h"

class Sph : public Obj {
 public:
  explicit Sph(unsigned int material = 0);
  ~Sph() override;

  BasicObject* FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                       VECTEUR& normal) override;
  SPANLIST* FindAllIntersections(Ray* ray, TDrawInfo* info) override;
  bool IsInside(const VECTEUR& point, TDrawInfo* info) override;
  void DrawWireFrame(TDrawInfo* info, bool ghost) override;
  void IncludeObjectInBox(TBoundingBox& box, bool detailed, bool world) override;
  int GetNumberOfPolygons() override;
};
