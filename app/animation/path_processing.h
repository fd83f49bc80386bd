#pragma once
// Re-timing and processing of the active camera's path, for the animation
// tool box and the wizard's processing and preview pages: constant velocity
// along the path, ease in and ease out over a duration, the waypoints set at
// the camera's height above the ground and the path lifted over what it
// would meet, the altitude plot's geometry and the preview's bands. No Qt:
// the pages draw what these functions lay out.
#include <cstdint>
#include <vector>

#include "engine/foundation/vecteur.h"

class TCamera;
struct TPaysage;

// Where a long computation reports its progress, 0 to 100.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void SetPosition(int position) = 0;
};

// Re-times the camera's keys so that it travels its path at constant speed:
// keyTimes gets the position key times after re-timing, lengths the path
// length from the start to each key (both are emptied first). The first
// key and the last key keep their times; the keys of every property move
// with the position keys. With fewer than two position keys, or a path of
// no length, no key moves. The ease flag is cleared before the path is
// measured, so that lengths follow the path itself.
void MakeConstantVelocity(TCamera& camera, std::vector<float>& keyTimes, std::vector<float>& lengths,
                          ProgressSink* progress = nullptr);

// Stretches the position keys to duration; eased, each key moves to the
// time at which a camera starting and ending at rest (3x^2 - 2x^3 of the
// time fraction) reaches it. Other properties keep their times; negative
// times become 0; the ease flag becomes eased. Nothing without keys or
// when the last key stands at 0.
void MakeEaseInEaseOut(TCamera& camera, float duration, bool eased);
// The time fraction x in [0, 1] where 3x^2 - 2x^3 = s, by the cubic's closed
// form; s itself when no root lies in the interval.
double EasedTimeFraction(double s);

// The altitude of the ground right below point. False when nothing lies
// below (altitude untouched): no ground to stand on.
bool GroundBelow(TPaysage& scene, const VECTEUR& point, double& altitude);

// The camera and ground altitudes along the path, one sample per pixel
// of the plot: sample i at t = i / N x the last key time.
struct PathSamples {
  std::vector<float> camera;
  std::vector<float> ground;
  std::vector<std::uint8_t> hasGround;  // 0: nothing below, no obstacle
  float highestCamera = -100000;        // with the plot's margin of 1 added
  float lowestGround = 100000;          // over the samples with ground
  float minimumClearance = 100000;      // of the last sampling
  int liftingPasses = 0;
};

// Lifting stops after this many passes, or as soon as a pass did not raise
// the minimum clearance.
inline constexpr int kMostLiftingPasses = 50;

// The processing of the wizard's page 4: constant velocity, the waypoints
// at the camera's height above ground (all but the closing key of a loop,
// which repeats the first), then sampling and lifting the keys near the
// lowest clearance until every sample clears the ground. sampleCount is
// held to at least 1.
PathSamples ProcessCameraPath(TPaysage& scene, TCamera& camera, int sampleCount, ProgressSink* progress = nullptr);

// One sampling of the path as it is (no lifting), for the processing and
// its tests.
PathSamples SampleCameraPath(TPaysage& scene, TCamera& camera, int sampleCount, float& lowestClearanceTime);

// The altitude plot in a width x height picture: bands of two rows from
// the top, the ground filled black below groundTop[i] in column i, the
// camera's white line through (i, cameraY[i]).
struct PlotBand {
  int top = 0, bottom = 0;  // rows [top, bottom), the whole width
  std::uint8_t red = 0, green = 0, blue = 0;
};
struct AltitudePlot {
  int width = 0, height = 0;
  std::vector<PlotBand> bands;
  std::vector<int> groundTop;
  std::vector<int> cameraY;
};
// Empty (no bands, no columns) for an empty picture.
AltitudePlot PlanAltitudePlot(const PathSamples& samples, int width, int height);

// The preview through the camera: light grey bands where the rendered
// picture (width over height = aspect) does not reach, white between, and
// the projection's zoom.
struct PreviewLayout {
  struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  Rect bands[2];
  Rect inside;
  float zoom = 1;
};
PreviewLayout PlanPreview(int width, int height, float aspect);

// The preview's time: elapsed milliseconds from the start tick, from the
// scene's start of animation.
float PreviewTime(std::int64_t now, std::int64_t startTick, float animationStart);
