#pragma once
// For tests: two vectors equal within a tolerance on each axis.
#include <gtest/gtest.h>

#include "engine/foundation/vecteur.h"

inline void ExpectNear(const VECTEUR& a, const VECTEUR& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}
