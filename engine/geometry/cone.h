/*
 * Declares the cone as a scene object that answers ray, inside, box and wireframe queries. It adds
 * no fields of its own: the shape is fixed, and size and place come from the inherited transform.
 */
#pragma once
// The cone with apex (0, 0, 1) and base disc of radius 1 at z = -1.
#include "engine/foundation/obj.h"

class TCone : public Obj {
 public:
  explicit TCone(unsigned int material = 0);
  ~TCone() override;

  BasicObject* FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                       VECTEUR& normal) override;
  SPANLIST* FindAllIntersections(Ray* ray, TDrawInfo* info) override;
  bool IsInside(const VECTEUR& point, TDrawInfo* info) override;
  void DrawWireFrame(TDrawInfo* info, bool ghost) override;
  void IncludeObjectInBox(TBoundingBox& box, bool detailed, bool world) override;
  int GetNumberOfPolygons() override;
};
