#pragma once
// Octave sums driven by a turbulence block: a scalar sum of gradient noise
// (the turbulence of the agate and marble layers) and the displacement vector
// of a perturbed point.
#include "engine/foundation/turbulence.h"
#include "engine/foundation/vecteur.h"

// The highest octave count evaluated; the editors offer 1..5.
constexpr int kMaxOctaves = 32;
// Negative counts evaluate as 0; counts above kMaxOctaves as kMaxOctaves.
inline int ClampOctaves(int count) { return count < 0 ? 0 : count > kMaxOctaves ? kMaxOctaves : count; }

// Gradient noise at frequency x p weighted 1 / frequency, then octaves whose
// point is divided and weight multiplied by the harmonics. A frequency of 0
// or not finite gives 0; |harmonics| below 0.1 is taken as 0.1.
float FractalNoiseSum(double x, double y, double z, double frequency, double harmonics, int octaves);
float FractalNoiseSumParams(float x, float y, float z, const TurbParams* turbulence);
