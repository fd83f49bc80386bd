/*
 * Sums octaves of noise into a displacement vector. The entry function filters out the kinds and
 * frequencies that give a fixed result, then takes one of two paths: vector noise, combined per
 * axis in double, or a scalar pattern, combined in float and copied to all three axes. In both,
 * each octave divides the frequency by the gain and multiplies the weight by it. The two combiners
 * share their codes but expect different input, weighted for scalars and unweighted for vectors,
 * so they cannot be swapped.
 */
#include "engine/materials/perturbation.h"

#include <cmath>

#include "engine/materials/fractal_noise.h"
#include "engine/materials/noise_kernels.h"
#include "engine/materials/noise_patterns.h"

namespace {

// Scalar octaves arrive already weighted; codes 0, 1, 8 and 9 weight them
// once more, and codes 3 and above 9 drop them. Kept as stored files expect.
float CombineScalar(int code, float s, float t, float w) {
  switch (code) {
    case 0:
    case 1: return s + w * t;
    case 2: return (s + 1) * (t + 1) - 1;
    case 4: return s <= t ? t : s;
    case 5: return t <= s ? t : s;
    case 6: return std::fabs(s) < std::fabs(t) ? t : s;
    case 7: return std::fabs(t) < std::fabs(s) ? t : s;
    // The factor grows with the sum so far, from 0.7 at s = -1 to 1 at s = 1.
    case 8: return static_cast<float>(s + ((s + 1) * 0.15 + 0.7) * w * t);
    // The factor is 1 at s = 0 and falls to 0.7 where s reaches 1 or -1.
    case 9: return static_cast<float>(s + ((1 - std::fabs(s)) * 0.3 + 0.7) * w * t);
    default: return s;
  }
}

// Vector octaves arrive unweighted; only codes 0, 1, 8 and 9 weight them.
double CombineVector(int code, double o, double n, float w) {
  switch (code) {
    case 0:
    case 1: return o + w * n;
    case 2: return (o + 1) * (n + 1) - 1;
    case 4: return o <= n ? n : o;
    case 5: return n <= o ? n : o;
    case 6: return std::fabs(o) < std::fabs(n) ? n : o;
    case 7: return std::fabs(n) < std::fabs(o) ? n : o;
    case 8: return o + ((o + 1) * 0.15 + 0.7) * w * n;
    case 9: return o + ((1 - std::fabs(o)) * 0.3 + 0.7) * w * n;
    default: return o;
  }
}

// For these codes the combiners return the first operand unchanged, so the octave loops can stop
// before computing any noise.
bool DropsOctaves(int code) { return code == 3 || code < 0 || code > 9; }

}  // namespace

VECTEUR* ExtrairePerturbation(VECTEUR* out, float x, float y, float z, const TurbParams* turbulence) {
  const int kind = turbulence->noise;
  *out = VECTEUR{};
  if (kind == 17) {
    *out = VECTEUR{1, 1, 1};
    return out;
  }
  if (kind <= 0 || kind > kLastNoiseCode || kind == 8 || kind == 9 || kind == 10 || kind == 21) return out;
  const float f = turbulence->frequency;
  if (f == 0 || !std::isfinite(f)) return out;
  float h = turbulence->gain;
  // Written as a negation so that a NaN gain is replaced too. The limit keeps r finite and at most
  // 10 in size; a small negative gain also becomes +0.1.
  if (!(std::fabs(h) >= 0.1f)) h = 0.1f;
  // With frequency 0.5 and gain 0.5 the octaves run at 0.5, 1 and 2 with weights 2, 1 and 0.5.
  float w = 1 / f;
  const float r = 1 / h;
  float px = f * x, py = f * y, pz = f * z;
  const int count = ClampOctaves(turbulence->octaves);
  const int code = turbulence->combination;

  if (kind == 1) {
    VECTEUR n;
    GradientVectorNoise(n, px, py, pz);
    double o[3] = {w * n.x, w * n.y, w * n.z};
    for (int k = 2; k <= count && !DropsOctaves(code); ++k) {
      px = r * px;
      py = r * py;
      pz = r * pz;
      w = h * w;
      GradientVectorNoise(n, px, py, pz);
      o[0] = CombineVector(code, o[0], n.x, w);
      o[1] = CombineVector(code, o[1], n.y, w);
      o[2] = CombineVector(code, o[2], n.z, w);
    }
    *out = VECTEUR{o[0], o[1], o[2]};
    return out;
  }

  // Radial sine keeps the point and lengthens its periods instead.
  float period = f;
  float s = w * BasePattern(kind, px, py, pz, period, period);
  for (int k = 2; k <= count && !DropsOctaves(code); ++k) {
    if (kind == 41) {
      period = r * period;
    } else {
      px = r * px;
      py = r * py;
      pz = r * pz;
    }
    w = h * w;
    const float t = w * BasePattern(kind, px, py, pz, period, period);
    s = CombineScalar(code, s, t, w);
  }
  // A scalar pattern moves the point equally along all three axes.
  out->x = out->y = out->z = s;
  return out;
}
