#pragma once
// The displacement of a perturbed point: octaves of one noise pattern (or of
// the vector noise for kind 1) combined by the block's combination code. The
// callers scale the vector by the block's amplitude and add it to the point.
#include "engine/foundation/turbulence.h"
#include "engine/foundation/vecteur.h"

// Always writes out and returns it. Kinds without a displacement (0, 8, 9,
// 10, 21, negative, above 44) and a frequency of 0 or not finite give
// (0, 0, 0); kind 17 gives (1, 1, 1).
VECTEUR* ExtrairePerturbation(VECTEUR* out, float x, float y, float z, const TurbParams* turbulence);
