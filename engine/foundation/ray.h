#pragma once
// One ray with its path state. Rays live on the stack of whoever launches
// them; the skip list belongs to the ray (the list, never the objects) and a
// short one is kept inline, so that copying a ray allocates nothing.
#include <cstdint>

#include "engine/foundation/ray_skip_list.h"
#include "engine/foundation/vecteur.h"

class TObject3D;

// What a query knows of the part of an object it hit and the object as a
// whole cannot say: the material of a mesh's triangle or of a plant's part.
// The object's nearest-hit query writes it with every hit it reports (the
// object itself stays as it is, so threads may trace it at once); it speaks
// for the hit only while object is the hit object. Rays never copy it.
struct RayHitPart {
  const TObject3D* object = nullptr;
  std::uint16_t material = 0;
};

class Ray {
 public:
  VECTEUR origin;
  VECTEUR direction;
  std::int16_t level = 1;      // 1 for a camera ray, parent's + 1 for a secondary one
  float weight = 1.0f;
  float contribution = 0.0f;   // set by every launcher
  RaySkipList skipList;  // objects the ray starts inside of; null when none
  bool shadowRay = false;
  bool distributed = false;
  float travelled = 0.0f;      // distance from the eye, never copied
  RayHitPart hitPart;          // the part of the last hit, never copied

  Ray() = default;
  // As assignment onto a fresh ray: travelled stays 0.
  Ray(const Ray& src) { *this = src; }
  ~Ray() = default;
  // Copies everything but travelled and the hit part (the target has none);
  // the target gets its own skip list.
  Ray& operator=(const Ray& src);
};

// The material index of a hit on object: its part's, when the query that
// reported the hit recorded one, else the object's own.
unsigned int HitMaterialIndex(const Ray& ray, const TObject3D& object);
