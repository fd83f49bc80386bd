#pragma once
// The 50 cameras of a motion-blurred frame, spread over one frame time.
#include <array>

class TCamera;
struct TDrawInfo;
struct TPaysage;

constexpr int kMotionBlurCameras = 50;

// Offset i from the frame's time for a draw r in [0, 0.5]: (i + r) / (50 fps),
// or with the cosine spread (1 - cos((i + r) pi / 50)) / (2 fps), which
// packs the cameras towards both ends of the frame. 0 at fps <= 0.
float MotionBlurOffset(int i, float r, float fps, bool cosine);

// Each camera at the scene's time plus its offset, r drawn from KorRand() per
// camera. Nothing when cameras is null; at a frame rate <= 0 every camera
// takes the current time and nothing is drawn.
void SetMotionBlurCameras(TPaysage& scene, TDrawInfo& draw, TCamera** cameras, bool cosine);
