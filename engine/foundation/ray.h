#pragma once
// One ray with its path state. Rays live on the stack of whoever launches
// them; the skip list belongs to the ray (the list, never the objects).
#include <cstdint>

#include "engine/foundation/vecteur.h"
#include "runtime/kor_array.h"

class TObject3D;

class Ray {
 public:
  VECTEUR origin;
  VECTEUR direction;
  std::int16_t level = 1;      // 1 for a camera ray, parent's + 1 for a secondary one
  float weight = 1.0f;
  float contribution = 0.0f;   // set by every launcher
  TArray<TObject3D*>* skipList = nullptr;  // objects the ray starts inside of
  bool shadowRay = false;
  bool distributed = false;
  float travelled = 0.0f;      // distance from the eye, never copied

  Ray() = default;
  // As assignment onto a fresh ray: travelled stays 0.
  Ray(const Ray& src) { *this = src; }
  ~Ray();
  // Copies everything but travelled; the target gets its own skip list.
  Ray& operator=(const Ray& src);
};
