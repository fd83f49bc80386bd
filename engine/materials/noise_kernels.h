#pragma once
// The elementary 3D patterns of the procedural functions. Each is a pure
// function of a point in noise space that reads only the noise tables, so any
// thread may call them at any time. Every kernel shifts its input
// by a fixed offset, rounds to single precision and truncates: the quantised
// fraction inside a cell is part of the look.
#include <climits>

#include "engine/foundation/vecteur.h"

float GradientNoise(float x, float y, float z);              // smooth, at most 1
void GradientVectorNoise(VECTEUR& out, float x, float y, float z);  // three smooth components
float LinearValueNoise(float x, float y, float z);           // trilinear, -1..1
float FlatValueNoise(float x, float y, float z);             // one value per cell
float VaryBlockNoise(float x, float y, float z);
float DotsNoise(float x, float y, float z);
float SquaresNoise(float x, float y, float z);
float CubeletsNoise(float x, float y, float z);
float LinesNoise(float x, float y, float z);
float FabricNoise(float x, float y, float z);
float ChippedNoise(float x, float y, float z);
float CrystalsNoise(float x, float y, float z);
float ClumpsNoise(float x, float y, float z);
float CracksNoise(float x, float y, float z);
float DroughtNoise(float x, float y, float z);
float WaterCressNoise(float x, float y, float z);
float PebbleNoise(float x, float y, float z);
// Only the direction of the point matters; a zero period gives the factor 1.
float RadialSineNoise(float x, float y, float z, float azimuthPeriod, float elevationPeriod);
float StonesNoise(float x, float y, float z);
float SquareBlobsNoise(float x, float y, float z);
float SquareStonesNoise(float x, float y, float z);

// Truncation toward zero of a shifted coordinate, defined for every float:
// NaN gives 0 and values beyond the int range saturate, so nothing changes
// while |x| < 2^31.
// Inline: three calls per noise sample.
inline int TruncateLatticeCoordinate(float x) {
  if (x != x) return 0;
  // 2147483648.0f is exactly 2^31, the first float past INT_MAX.
  if (x >= 2147483648.0f) return INT_MAX;
  if (x <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(x);
}
