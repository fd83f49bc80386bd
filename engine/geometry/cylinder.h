/*
 * Declares a capped round solid that answers ray, containment and bounds queries through the Obj
 * interface.
 */
#pragma once
// The cylinder x² + y² ≤ 1, -1 ≤ z ≤ 1, placed by its matrix and centre.
#include "engine/foundation/obj.h"

class Cyl : public Obj {
 public:
  explicit Cyl(unsigned int material = 0);
  ~Cyl() override;

  BasicObject* FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                       VECTEUR& normal) override;
  SPANLIST* FindAllIntersections(Ray* ray, TDrawInfo* info) override;
  bool IsInside(const VECTEUR& point, TDrawInfo* info) override;
  void DrawWireFrame(TDrawInfo* info, bool ghost) override;
  // The box is built from cube corners, not the round outline, and detailed has no effect on it.
  void IncludeObjectInBox(TBoundingBox& box, bool detailed, bool world) override;
  int GetNumberOfPolygons() override;
};
