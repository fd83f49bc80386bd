#pragma once
// Sample sets spread over a cone: soft shadows, blurred reflection and
// transparency draw their directions here and stop once the weighted colours
// of the samples agree.
#include "engine/foundation/colour.h"
#include "engine/foundation/vecteur.h"

// One sample's colour (0..255 per channel) and weight.
struct WeightedSample {
  CLRINT colour;
  float weight = 0;
};

// Draws direction n of a set in the cone of half-angle angle (radians)
// around +z (azimuth uniform, polar angle uniform in 0..angle, from the
// shared KorRand sequence) into directions[n] and returns its weight
// exp(-theta^2 / angle^2). Direction 0 is the first draw; a later one is the
// best of five candidates, farthest (L1) from directions 0..n-1; when none
// is farther than 0 the first candidate is kept with weight 1. Angle 0 gives
// (0, 0, 1) with weight 1 and draws nothing.
float JitterConeDirection(float angle, VECTEUR* directions, int n);
// The weighted mean colour of count samples (truncated per channel) into
// mean, and their weighted spread sqrt(sum w |c - mean|^2) / sum w. Fewer
// than one sample, or no weight, give black and 0.
float WeightedStandardDiv(const WeightedSample* samples, int count, CLRINT& mean);

struct TDrawInfo;
struct TGlobalInfo;
class Ray;

// The largest sample set of one pixel or one blurred ray.
constexpr int kMaxSamples = 26;
// The render's samples per pass, held to 1..kMaxSamples: the stored value is
// read raw from settings files and dialogs.
int SamplesPerPass(const TDrawInfo* info);

// The colour of a ray blurred over the cone of half-angle angle (radians)
// around its direction, by the tracing mode of info. Samples come pass after
// pass until their weighted spread falls to the render threshold or 26 are
// spent; a candidate on the wrong side of normal is mirrored about the axis.
// The ray is left marked distributed, with the last sample's direction: a
// ray already marked (and every ray spawned from one) takes one sample.
// Angle 0 traces the ray once.
void SampleBlurredRay(Ray* ray, float angle, const VECTEUR& normal, CLRINT& colour, TGlobalInfo* info,
                      TDrawInfo* draw);
