#pragma once
// The colour of one pixel of a render: one camera ray, or adaptive samples
// inside the pixel (stratified first, then best candidates) until their
// colours agree within the render threshold or 26 are spent; with a table of
// camera copies the samples also spread over the instants of a frame.
#include "engine/foundation/colour.h"

class TCamera;
struct TDrawInfo;
struct TGlobalInfo;

// The distance a sample reports when its ray meets nothing.
constexpr float kSkyDistance = 100000000.0f;

// Pixel (px, py) in LaunchARay's coordinates. The colour's channels may pass
// 255 (the caller clamps); the result is the mean hit distance of the
// samples, kSkyDistance for the sky. cameras, when given, holds 50 copies of
// the camera at instants over one frame. Each sample is traced by the scene
// entry of info's tracing table, which reports a hit as ProcessARay does,
// by the distance it adds to the ray's travelled distance.
float SampleRect(float px, float py, CLRINT& colour, TGlobalInfo* info, TDrawInfo* draw, TCamera** cameras);

// Writes sample n of a pixel's set (offsets 0..1): the first sample is the
// first draw; a later one the best of five candidates, the one farthest (L1)
// from samples 0..n-1 (ties keep the earlier; when none is farther than 0
// the first candidate). Draws come from the shared KorRand sequence.
void NewSampleRect(float* xs, float* ys, int n);

// The mean colour of n samples, truncated per channel, into mean, and their
// spread sqrt(sum |c - mean|^2) / n in single precision. No sample gives
// black and 0.
float StandardDiv(const CLRINT* samples, int n, CLRINT& mean);

// The index into the camera table, shared by every pixel of every render
// (the GUI thread's, like the renders).
int SampleCameraIndex();
void SetSampleCameraIndex(int index);
