/*
 * Declares a solid that answers ray, containment and bounds queries through the Obj interface.
 */
#pragma once
// The cube -1 ≤ x, y, z ≤ 1, placed by its matrix and centre.
#include "engine/foundation/obj.h"

class TCube : public Obj {
 public:
  explicit TCube(unsigned int material = 0);
  ~TCube() override;

  BasicObject* FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                       VECTEUR& normal) override;
  SPANLIST* FindAllIntersections(Ray* ray, TDrawInfo* info) override;
  bool IsInside(const VECTEUR& point, TDrawInfo* info) override;
  void DrawWireFrame(TDrawInfo* info, bool ghost) override;
  // The eight corners alone give the box, so detailed changes nothing; world is passed on to the
  // corner helper.
  void IncludeObjectInBox(TBoundingBox& box, bool detailed, bool world) override;
  int GetNumberOfPolygons() override;
};
