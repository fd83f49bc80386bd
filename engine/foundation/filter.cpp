/*
 * Implements copying, comparing and resetting a filter curve. Copies are rebuilt key by key
 * through Flush and Add, and RAZ sets the starting state that the default constructor uses.
 */
#include "engine/foundation/filter.h"

#include <cmath>

bool FLLISIBLE::operator==(const FLLISIBLE& o) const {
  // Two descriptions that were never set up are equal whatever their other fields hold.
  if (xPrevious == -1 && o.xPrevious == -1) return true;
  return xKey == o.xKey && yKey == o.yKey && smoothJoint == o.smoothJoint &&
         std::fabs(slopePrevious - o.slopePrevious) < 1e-8f && std::fabs(slopeKey - o.slopeKey) < 1e-8f;
}

FiltreNumerique::FiltreNumerique() : TArray<FILTRE>(1, 0, 1) { RAZ(); }

FiltreNumerique::FiltreNumerique(const FiltreNumerique& o) : TArray<FILTRE>(1, 0, 1) { *this = o; }

FiltreNumerique& FiltreNumerique::operator=(const FiltreNumerique& o) {
  if (this == &o) return *this;  // emptying first would lose every key
  smooth = o.smooth;
  identity = o.identity;
  flag3 = o.flag3;
  Flush();
  for (int i = 0; i < o.Count(); ++i) Add(o[i]);
  return *this;
}

bool FiltreNumerique::operator==(const FiltreNumerique& o) const {
  // Comparing the counts first keeps the loop below within both arrays.
  if (smooth != o.smooth || identity != o.identity || flag3 != o.flag3 || Count() != o.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (!((*this)[i] == o[i])) return false;
  return true;
}

void FiltreNumerique::RAZ() {
  Flush();
  FILTRE key;  // every field zeroed: they are saved with the record
  key.point = {10000, 10000};
  key.readable.xPrevious = -1;
  key.smooth = {10000, 0, 0, 1, 0};
  Add(key);
  smooth = 0;
  identity = 1;
  flag3 = 0;
}
