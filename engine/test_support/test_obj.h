#pragma once
// For tests: the least concrete scene object; every abstract operation answers
// nothing. Tests derive from it to observe what the base classes do.
#include "engine/foundation/obj.h"

class TestObj : public Obj {
 public:
  explicit TestObj(unsigned int material = 0) : Obj(material) {
    type = TypeSphere;
    SetName(ObjectNames(type));
  }
  BasicObject* FindNearestIntersection(Ray*, TDrawInfo*, double&, VECTEUR&, VECTEUR&) override { return nullptr; }
  SPANLIST* FindAllIntersections(Ray*, TDrawInfo*) override { return nullptr; }
  bool IsInside(const VECTEUR&, TDrawInfo*) override { return false; }
  void DrawWireFrame(TDrawInfo*, bool) override {}
  void IncludeObjectInBox(TBoundingBox&, bool, bool) override {}
  int GetNumberOfPolygons() override { return 0; }
};
