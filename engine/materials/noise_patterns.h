#pragma once
// The base patterns of the procedural layers, one per noise code. Each is what
// a layer of that code gives at a local point with unit scale, no turbulence,
// an identity filter and amplitude 1; the layer evaluator runs the same
// expressions inside its steps, and the perturbation noise uses them as its
// scalar kinds.

// Twice-truncated fraction u - E(u) in 0..1; 0 where |u| >= 2^31, so that no
// pattern can grow with a huge coordinate. NaN stays NaN.
float PatternFraction(float u);

// Six samples of the same gradient noise at four times the point, capped at 1.
float TurbulenceNoise(float x, float y, float z);

// B(x, y, z) of noise code 0..44; 0 for code 0 and for any other code. The
// periods are read by code 41 only (the layer hands it scale X and scale Z).
float BasePattern(int code, float x, float y, float z, float periodX = 1, float periodZ = 1);

// Pieces shared with the layer evaluator, where these codes leave the template.
float AgateShape(float t, float z);              // code 8: bands of t and the unscaled z
float MarbleShape(float t);                      // code 9: t already times 0.5 / scale
float WoodShape(float X, float Y);               // code 10: the ring at the warped half point
float TroubledWaterPattern(float x, float y);    // code 13
float CalmWaterPattern(float x, float y);        // code 5
float SpiralPattern(int code, float x, float y);  // codes 19 and 20

// The highest noise code a layer may hold.
constexpr int kLastNoiseCode = 44;
