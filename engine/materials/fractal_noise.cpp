/*
 * Evaluates turbulence as a running float sum: one octave up front, then a loop that rescales
 * point and weight in place.
 */
#include "engine/materials/fractal_noise.h"

#include <algorithm>
#include <cmath>

#include "engine/materials/noise_kernels.h"


float FractalNoiseSum(double x, double y, double z, double frequency, double harmonics, int octaves) {
  float f = static_cast<float>(frequency), h = static_cast<float>(harmonics);
  if (f == 0 || !std::isfinite(f)) return 0;
  // Negated so that NaN also becomes 0.1.
  if (!(std::fabs(h) >= 0.1f)) h = 0.1f;
  float w = 1 / f;
  const float r = 1 / h;
  float px = f * static_cast<float>(x), py = f * static_cast<float>(y), pz = f * static_cast<float>(z);
  float s = GradientNoise(px, py, pz) * w;
  const int count = ClampOctaves(octaves);
  // The first octave is already in s, so counts 0 and 1 agree. Frequency 2 and harmonics 0.5 give
  // octave 2 the point 4p and weight 0.25.
  for (int k = 2; k <= count; ++k) {
    px = r * px;
    py = r * py;
    pz = r * pz;
    w = h * w;
    s = s + GradientNoise(px, py, pz) * w;
  }
  return s;
}

float FractalNoiseSumParams(float x, float y, float z, const TurbParams* turbulence) {
  return FractalNoiseSum(x, y, z, turbulence->frequency, turbulence->gain, turbulence->octaves);
}
