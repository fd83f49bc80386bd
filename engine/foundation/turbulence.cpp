/*
 * Compares two turbulence settings exactly, except that frequencies less than 0.00001 apart count
 * as equal.
 */
#include "engine/foundation/turbulence.h"

#include <cmath>

bool TurbParams::operator==(const TurbParams& o) const {
  return amplitude == o.amplitude && gain == o.gain && std::fabs(frequency - o.frequency) < 0.00001f &&
         octaves == o.octaves && noise == o.noise && combination == o.combination;
}
