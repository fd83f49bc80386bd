/*
 * Compares axis by axis and strictly, so 0 matches anything nearer than 0.00001.
 */
#include "engine/foundation/vecteur.h"

#include <cmath>

bool VECTEUR::ApproxEqual(const VECTEUR& o) const {
  return std::fabs(x - o.x) < (std::fabs(x) + 1) * 0.00001 &&
         std::fabs(y - o.y) < (std::fabs(y) + 1) * 0.00001 &&
         std::fabs(z - o.z) < (std::fabs(z) + 1) * 0.00001;
}
