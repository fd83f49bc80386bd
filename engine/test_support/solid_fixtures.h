#pragma once
// For the geometry tests: spheres placed by centre and radius, and
// aggregates (groups, combinations) built from a list of children.
#include <initializer_list>
#include <memory>

#include "engine/foundation/objects_list.h"
#include "engine/geometry/sphere.h"

inline Sph* SphereAt(const VECTEUR& centre, double r, unsigned int material = 0) {
  auto* s = new Sph(material);
  s->Scale(static_cast<float>(r), static_cast<float>(r), static_cast<float>(r), nullptr, false);
  s->MoveTo(static_cast<float>(centre.x), static_cast<float>(centre.y), static_cast<float>(centre.z), nullptr);
  return s;
}
// On the x axis.
inline Sph* SphereAt(double x, double r, unsigned int material = 0) { return SphereAt(VECTEUR{x, 0, 0}, r, material); }

// The aggregate owns the children.
template <class Aggregate>
std::unique_ptr<Aggregate> Of(std::initializer_list<BasicObject*> children) {
  ObjectsList list;
  for (BasicObject* c : children) list.Add(c);
  return std::make_unique<Aggregate>(&list);
}
