/*
 * Turns a picture position into a colour and a mean hit distance. SampleRect either launches a
 * single ray or works in passes: offsets go into xs and ys, TraceSample fills the matching
 * colours, and StandardDiv then tells whether another pass is needed. NewSampleRect compares
 * against the offsets already stored, so sample n can be placed only once samples 0 to n-1 are
 * written. Random draws come from a shared sequence and the camera index outlives the call, so the
 * order in which pixels are sampled affects the result.
 */
#include "engine/render/pixel_sampling.h"

#include <cmath>

#include "engine/foundation/colour_channel.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/render_settings.h"
#include "engine/foundation/tracing_calls.h"
#include "engine/geometry/distributed_rays.h"
#include "engine/materials/noise_tables.h"
#include "engine/render/camera_rays.h"
#include "runtime/kor_random.h"

namespace {

constexpr int kCameraCopies = 50;
constexpr double kRandUnit = 3.05185e-5;  // KorRand() to 0..1

int cameraIndex = 0;

// One camera sample at (x, y): its colour, and the hit distance the scene
// entry added to the freshly launched ray (nothing added: the sky).
float TraceSample(Ray& ray, float x, float y, CLRINT& colour, TGlobalInfo* info, TDrawInfo* draw) {
  LaunchARay(&ray, x, y, draw);
  // The distance is read back as what the tracing adds, so it has to start from 0 after the
  // launch.
  ray.travelled = 0;
  TraceRayByMode(&ray, draw, kSecondaryRayDistance, colour, info);
  return ray.travelled > 0 ? ray.travelled : kSkyDistance;
}

}  // namespace

int SampleCameraIndex() { return cameraIndex; }
void SetSampleCameraIndex(int index) { cameraIndex = index; }

void NewSampleRect(float* xs, float* ys, int n) {
  float best = 0;
  bool stored = false;
  float firstX = 0, firstY = 0;
  for (int i = 0; i < 5; ++i) {
    const float cx = static_cast<float>(KorRand() * kRandUnit);
    const float cy = static_cast<float>(KorRand() * kRandUnit);
    // The first sample costs two draws and a later one ten; moving this return would shift the
    // shared sequence for whatever draws next.
    if (n == 0) {
      xs[0] = cx, ys[0] = cy;
      return;
    }
    if (i == 0) firstX = cx, firstY = cy;
    float nearest = 100000000.0f;
    for (int k = 0; k < n; ++k) nearest = std::fmin(nearest, std::fabs(cx - xs[k]) + std::fabs(cy - ys[k]));
    if (nearest > best) {
      xs[n] = cx, ys[n] = cy;
      best = nearest;
      stored = true;
    }
  }
  if (!stored) xs[n] = firstX, ys[n] = firstY;
}

float StandardDiv(const CLRINT* samples, int n, CLRINT& mean) {
  mean = CLRINT{0, 0, 0};
  if (n < 1) return 0;
  int r = 0, g = 0, b = 0;
  for (int i = 0; i < n; ++i) r += samples[i].r, g += samples[i].g, b += samples[i].b;
  const float f = 1.0f / static_cast<float>(n);
  mean = {ChannelOf(static_cast<float>(r) * f), ChannelOf(static_cast<float>(g) * f),
          ChannelOf(static_cast<float>(b) * f)};
  float sr = 0, sg = 0, sb = 0;
  for (int i = 0; i < n; ++i) {
    const float dr = static_cast<float>(samples[i].r - mean.r);
    const float dg = static_cast<float>(samples[i].g - mean.g);
    const float db = static_cast<float>(samples[i].b - mean.b);
    sr += dr * dr, sg += dg * dg, sb += db * db;
  }
  // Dividing by n outside the root makes the spread shrink as samples are added. Black and white
  // give a mean of 127 and sqrt(3 * (127^2 + 128^2)) / 2, about 156.
  return f * std::sqrt(sr + sg + sb);
}

float SampleRect(float px, float py, CLRINT& colour, TGlobalInfo* info, TDrawInfo* draw, TCamera** cameras) {
  Ray ray;
  const TRenderQuality& quality = RenderSettingsOf(draw).quality;
  const bool multi =
      quality.antialiasSuperior || (draw->blur != 0 && quality.superSampling && quality.depthOfField);
  if (!multi) {
    if (cameras) {
      cameraIndex += 26;
      // From 0 the index runs 26, 52, 78, and 104 is replaced by a random one. Values up to 100
      // remain, hence the modulo below.
      if (cameraIndex > 100) cameraIndex = FastRandom(kCameraCopies);
      draw->camera = cameras[cameraIndex % kCameraCopies];
    }
    return TraceSample(ray, px, py, colour, info, draw);
  }

  const int perPass = SamplesPerPass(draw);
  const int cap = kMaxSamples;  // the pixel's own ray is never distributed
  float xs[kMaxSamples], ys[kMaxSamples];
  CLRINT colours[kMaxSamples];
  int n = 0;
  float distances = 0;
  auto take = [&] {
    if (cameras) {
      // 43 and 50 share no factor, so the samples of one pixel use different copies: from 0 the
      // index goes 43, 36, 29. draw->camera keeps the last copy after the call.
      cameraIndex = (cameraIndex % kCameraCopies + 43) % kCameraCopies;
      draw->camera = cameras[cameraIndex];
    }
    colours[n] = CLRINT{0, 0, 0};
    // Offsets 0..1 become -0.5..0.5, which centres the samples on (px, py).
    distances += TraceSample(ray, px + xs[n] - 0.5f, py + ys[n] - 0.5f, colours[n], info, draw);
    ++n;
  };
  for (;;) {
    if (n == 0) {
      // perPass must be at least 1, or nx is 0 and the division fails. 8 gives 2 by 4 cells; 5
      // gives 2 by 2, so that pass takes four samples.
      const int nx = static_cast<int>(std::sqrt(static_cast<double>(perPass)));
      const int ny = perPass / nx;
      for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
          const double r1 = KorRand() * kRandUnit;
          const double r2 = KorRand() * kRandUnit;
          xs[n] = static_cast<float>((i + r1) / nx);
          ys[n] = static_cast<float>((j + r2) / ny);
          take();
        }
      }
    } else {
      for (int k = 0; k < perPass && n < cap; ++k) {
        NewSampleRect(xs, ys, n);
        take();
      }
    }
    // The whole set is averaged again after a pass, so colour already holds the result when the
    // loop ends.
    const float spread = StandardDiv(colours, n, colour);
    if (!(spread > quality.threshold) || n >= cap) break;
  }
  return distances / static_cast<float>(n);
}
