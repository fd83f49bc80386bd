/*
 * Maps a numeric code and a point to one float, through a switch that either evaluates a small
 * closed formula or hands the point to a noise kernel. The repeating ramps, rings, spirals and
 * waves fold their argument into one period with PatternFraction, so a change there moves them
 * all. No function here keeps state of its own. The tests pin results to the bit, so the mix of
 * float and double steps must stay as it is, as must the order of additions.
 */
#include "engine/materials/noise_patterns.h"

#include <cmath>

#include "engine/foundation/numeric.h"
#include "engine/materials/noise_kernels.h"

float PatternFraction(float u) {
  // The limit is 2^31, and an infinite u meets it as well. Below it a negative u still lands in
  // 0..1: -0.25 gives 0.75.
  if (std::fabs(u) >= 2147483648.0f) return 0;
  return u - static_cast<float>(E(u));
}

// The standard functions are called on doubles throughout: their float
// overloads round differently.
namespace {

// The whole numbers fall on the side of the cell below them.
float SquareStep(float p) {
  // The shift is applied in double, before rounding to float. For p = 1 it gives 0.499995 and so
  // 1; for p = 0 it gives -0.000005, whose fraction is close to 1, and so -1.
  const float u = static_cast<float>((p - 0.00001) * 0.5);
  return PatternFraction(u) <= 0.5f ? 1.0f : -1.0f;
}

// Period 2: p = 0 gives -1, p = 0.5 gives 0, and both branches meet at 1 when p = 1, so there is
// no jump.
float Triangle(float p) {
  const float f = PatternFraction(p * 0.5f);
  return f < 0.5f ? 4 * f - 1 : 3 - 4 * f;
}

float Saw(float p) {
  // The shift leaves p = 2 at the top of the ramp, with fraction 0.999995, and the drop to -1
  // comes just after it.
  const float u = static_cast<float>((p - 0.00001) * 0.5);
  return 2 * PatternFraction(u) - 1;
}

// Rises along a cosine, falls back along a cubic; period 2.
float Wave(float p) {
  const float f = PatternFraction(p * 0.5f);
  if (f < 0.5f) return static_cast<float>(-std::cos(6.283185307 * f));
  // g runs from -0.5 up to 0, so the cubic starts at 16 x 0.125 - 1 = 1, where the cosine ended,
  // and returns to -1.
  const float g = f - 1;
  return -16 * g * g * g - 1;
}

float Sign(float t) { return t > 0.00001 ? 1.0f : -1.0f; }

float SquaredLength(float x, float y, float z) { return x * x + y * y + z * z; }

float SineWave(float x, float y, float z) {
  return static_cast<float>(std::cos(6.283185307 * x) * std::cos(6.283185307 * y) * std::cos(6.283185307 * z));
}

float Leopard(float x, float y, float z) {
  const double X = 2 * x, Y = 2 * y, Z = 2 * z;
  const float s = static_cast<float>((std::sin(X) + std::sin(Y) + std::sin(Z)) * 0.3334);
  // Squaring folds negative sums onto positive ones, so the lowest value, -1, lies where the sines
  // cancel.
  return 2 * s * s - 1;
}

float Onion(float x, float y, float z) {
  const double d = 4 * SquaredLength(x, y, z);
  // The double root makes r = sqrt(2 x distance), so rings end at distances 0.5, 2 and 4.5 and
  // widen outwards.
  const float r = static_cast<float>(std::sqrt(std::sqrt(d)));
  return 2 * PatternFraction(r) - 1;
}

float Wavelet(float x, float y, float z) {
  const float d = 8 * SquaredLength(x, y, z);
  const float r = std::sqrt(d);
  // Avoids 0 / 0. The exact centre gives 0, while points beside it approach 2 - 0.63661977 =
  // 1.36338.
  if (r == 0) return 0;
  return static_cast<float>(2 * std::sin(static_cast<double>(r)) / r - 0.63661977);
}

float SparseCracks(float x, float y, float z) {
  const float n = LinearValueNoise(0.5f * x, 0.5f * y, 0.5f * z);
  // Inside the band n = 0 gives -1 and n = 0.025 gives 0; at 0.05 the slope reaches the plateau of
  // 1 without a step.
  if (n < -0.05 || n > 0.05) return 1;
  return n >= 0 ? 40 * n - 1 : -40 * n - 1;
}

float FractalV12(float x, float y, float z) {
  float a = GradientNoise(x, y, z);
  a = GradientNoise(2 * x, 2 * y, 2 * z) * 0.5f + a;
  a = static_cast<float>(GradientNoise(4 * x, 4 * y, 4 * z) * 0.3 + a);
  // 5/9 is 1 / (1 + 0.5 + 0.3), the inverse of the summed weights.
  return static_cast<float>(a * (5.0L / 9.0L));
}

float SmoothStep(float x, float y, float z) {
  // Each factor changes sign where its coordinate is 1. Far from those planes the magnitude
  // approaches 1.65, not 1.
  return static_cast<float>(std::tanh(x - 1.0) * 1.65 * std::tanh(y - 1.0) * std::tanh(z - 1.0));
}

float RectangularTooth(float x, float y, float z) {
  // The shift keeps a point at distance exactly 1, such as (1, 0, 0), inside the ball.
  const float d = static_cast<float>(SquaredLength(x, y, z) - 0.00001);
  return d < 1 ? 1.0f : -1.0f;
}

float TriangularTooth(float x, float y, float z) {
  const float r = std::sqrt(SquaredLength(x, y, z));
  return r >= 1 ? -1.0f : 1 - 2 * r;
}

float GaussianTooth(float x, float y, float z) {
  const float d = SquaredLength(x, y, z);
  return static_cast<float>(std::exp(-static_cast<double>(d)) * 2 - 1);
}

}  // namespace

float TurbulenceNoise(float x, float y, float z) {
  // Six terms of one sample: sampled once, added six times in single precision.
  const float d = std::fabs(0.5f - GradientNoise(4 * x, 4 * y, 4 * z));
  float sum = -1;
  for (int i = 0; i < 6; ++i) sum = sum + d;
  // The cap takes effect once d reaches 1/3, since -1 + 6 / 3 = 1.
  return sum >= 1 ? 1.0f : sum;
}

float CalmWaterPattern(float x, float y) {
  const double X = x, Y = y;
  // The eight amplitudes add up to 11.08, so the result can reach 0.12 x 11.08 = 1.33 in
  // magnitude.
  double s = 0.4 * std::sin(2.5 * X - 600);
  s += 0.42 * std::sin(2.55 * Y - 620);
  s += 1.61 * std::cos(0.62 * X - 200);
  s += 2.7 * std::cos(0.37 * (X + Y) + 250);
  s -= 0.46 * std::sin(X - 1.18 * Y - 450);
  s += 0.39 * std::cos(static_cast<double>((5.0L / 6.0L) * (1.6 * X - Y) + 315));
  s -= 3.85 * std::sin(-0.26 * Y - 612);
  s += 1.25 * std::cos(-0.8 * Y + 845);
  return static_cast<float>(0.12 * s);
}

float TroubledWaterPattern(float x, float y) {
  // One sample, taken at z = 0, shifts five of the seven waves; the 0.62 X and 0.8 Y terms stay
  // unshifted.
  const float n = GradientNoise(x, y, 0);
  const double X = x, Y = y, N = n;
  auto W = [](double argument) { return static_cast<double>(Wave(static_cast<float>(argument))); };
  double s = 0.4 * W(2.5 * (X + N) - 600);
  s += 1.61 * W(0.62 * X - 200);
  s += 2.7 * W(0.37 * (X + Y + N) + 250);
  s -= 0.46 * W(X - 1.18 * Y + N - 450);
  s += 0.39 * W(static_cast<double>((5.0L / 6.0L) * (1.6 * X - Y - N) + 315));
  s -= 3.85 * W(-0.26 * (Y + N) - 612);
  s += 1.25 * W(-0.8 * Y + 845);
  return static_cast<float>(0.12 * s);
}

float SpiralPattern(int code, float x, float y) {
  const float f = code == 19 ? 0.5f : 2.0f;
  const float X = x * f, Y = y * f;
  // atan, not atan2: the pattern is symmetric under (x, y) -> (-x, -y).
  const float a =
      X != 0 && X == X ? static_cast<float>(std::atan(static_cast<double>(Y / X))) : static_cast<float>(1.5707963268);
  const double rr = std::sqrt(static_cast<double>(X) * X + static_cast<double>(Y) * Y);
  const double r = code == 19 ? rr : std::sqrt(rr);
  // a / pi spans -0.5..0.5 and changes by 1 across X = 0, which the fraction removes, so the arms
  // join there. Code 20 at (0, 1): Y = 2, r = 1.41421, s = 1.91421, result 0.82843.
  const float s = static_cast<float>(r + a * 0.318309886142228049L);
  return PatternFraction(s) * 2 - 1;
}

float AgateShape(float t, float z) {
  const float s = static_cast<float>((std::sin(1.3 * t + 1.1 * z) + 1) * 0.5);
  // pow with exponent 0.77 gives NaN for a negative base, so s is held in 0..1. At t = z = 0, s is
  // 0.5 and the result 0.1728.
  if (s < 0) return -1;
  return static_cast<float>(2 * std::pow(s > 1 ? 1.0f : s, 0.77) - 1);
}

float MarbleShape(float t) { return 2 * PatternFraction(t) - 1; }

float WoodShape(float X, float Y) {
  const float R = std::sqrt(X * X + Y * Y);
  return 2 * PatternFraction(R) - 1;
}

float BasePattern(int code, float x, float y, float z, float periodX, float periodZ) {
  switch (code) {
    case 1: return GradientNoise(x, y, z);
    case 2: return SquareStep(x) * SquareStep(y) * SquareStep(z);
    case 3: return SineWave(x, y, z);
    case 4: return Triangle(x) * Triangle(y) * Triangle(z);
    case 5: return CalmWaterPattern(x, y);
    case 6: return Leopard(x, y, z);
    case 7: return Onion(x, y, z);
    case 8: return AgateShape(0, z);
    case 9: return MarbleShape(0.5f * x);
    case 10: {
      float X = 0.5f * x, Y = 0.5f * y;
      // The sine bends each axis before the radius is taken, so the rings are neither round nor
      // evenly spaced.
      X = static_cast<float>(std::sin(0.4 * X) + X);
      Y = static_cast<float>(std::sin(0.4 * Y) + Y);
      return WoodShape(X, Y);
    }
    case 11: return Saw(x) * Saw(y) * Saw(z);
    case 12: return Wave(x) * Wave(y) * Wave(z);
    case 13: return TroubledWaterPattern(x, y);
    case 14: return TurbulenceNoise(x, y, z);
    case 15: return Wavelet(x, y, z);
    case 16: return SparseCracks(x, y, z);
    case 17: return 1;
    case 18: return LinearValueNoise(x, y, z);
    case 19:
    case 20: return SpiralPattern(code, x, y);
    case 21: return FractalV12(x, y, z);
    case 22: return Sign(x) * Sign(y) * Sign(z);
    case 23: return SmoothStep(x, y, z);
    case 24: return RectangularTooth(x, y, z);
    case 25: return TriangularTooth(x, y, z);
    case 26: return GaussianTooth(x, y, z);
    case 27: return VaryBlockNoise(x, y, z);
    case 28: return DotsNoise(x, y, z);
    case 29: return FlatValueNoise(x, y, z);
    case 30: return SquaresNoise(x, y, z);
    case 31: return CubeletsNoise(x, y, z);
    case 32: return LinesNoise(x, y, z);
    case 33: return FabricNoise(x, y, z);
    case 34: return ChippedNoise(x, y, z);
    case 35: return CrystalsNoise(x, y, z);
    case 36: return ClumpsNoise(x, y, z);
    case 37: return CracksNoise(x, y, z);
    case 38: return DroughtNoise(x, y, z);
    case 39: return WaterCressNoise(x, y, z);
    case 40: return PebbleNoise(x, y, z);
    case 41: return RadialSineNoise(x, y, z, periodX, periodZ);
    case 42: return StonesNoise(x, y, z);
    case 43: return SquareBlobsNoise(x, y, z);
    case 44: return SquareStonesNoise(x, y, z);
    default: return 0;
  }
}
