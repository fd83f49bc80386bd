#pragma once
// One hit handed to material shading.
#include "engine/foundation/vecteur.h"

struct ImpactInfo {
  VECTEUR worldPoint;
  VECTEUR objectPoint;   // scaled per axis by the object's scale (not for plants and planes)
  VECTEUR worldNormal;   // unit length
  VECTEUR objectNormal;  // scaled per axis, then unit length
};
