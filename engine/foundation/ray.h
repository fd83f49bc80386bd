#pragma once
// One ray with its path state. Rays live on the stack of whoever launches
// them; the skip list belongs to the ray (the list, never the objects) and a
// short one is kept inline, so that copying a ray allocates nothing.
#include <cstdint>

#include "engine/foundation/ray_skip_list.h"
#include "engine/foundation/vecteur.h"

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

  Ray() = default;
  // As assignment onto a fresh ray: travelled stays 0.
  Ray(const Ray& src) { *this = src; }
  ~Ray() = default;
  // Copies everything but travelled; the target gets its own skip list.
  Ray& operator=(const Ray& src);
};
