/*
 * Re-times a camera's position keys, sets its waypoints over the ground and works out the geometry
 * of the altitude plot and the preview. ProcessCameraPath evens out the speed, grounds the
 * waypoints and samples the path; while the path touches something, it lifts the keys near the
 * lowest clearance, then evens out and samples again. The key times must be fresh for each pass,
 * since they tell which keys surround the low point. The camera is changed in place, and the
 * resulting samples are what PlanAltitudePlot lays out.
 */
#include "app/animation/path_processing.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/basic_object.h"
#include "engine/foundation/frame.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/lower_object.h"

namespace {

// The ground is searched for from this high above the path.
constexpr double kSkyAltitude = 100000;

VECTEUR PathAt(const TCamera& camera, float t) {
  TPositionFrame frame;
  camera.positionKeys.GetValue(t, frame);
  return frame.position;
}

float LastPositionKeyTime(const TCamera& camera) {
  const auto& keys = camera.positionKeys.Keys();
  const int n = keys.GetItemsInContainer();
  return n > 0 ? keys[n - 1].time : 0.0f;
}

// Rounding in the closed form can put a root that belongs at 0 or 1 slightly outside, hence the
// slack. The root is not clamped afterwards.
bool InInterval(double x) { return x >= -0.00001 && x <= 1.00001; }

// A pixel row of the plot, saturated: far altitudes stay far off the picture.
int Row(double y) {
  // Only NaN differs from itself; clamp would let it through, and converting it to int is
  // undefined.
  if (!(y == y)) return 0;
  return static_cast<int>(std::trunc(std::clamp(y, -1e6, 1e6)));
}

}  // namespace

// Adds up chords in steps of 0.01 s, then gives each inner key the time last * its length / whole
// length. Keys at 0, 5 and 10 with lengths 0, 30 and 40 put the middle one at 30 * 10 / 40 = 7.5.
void MakeConstantVelocity(TCamera& camera, std::vector<float>& keyTimes, std::vector<float>& lengths,
                          ProgressSink* progress) {
  keyTimes.clear();
  lengths.clear();
  const auto& keys = camera.positionKeys.Keys();
  const int n = keys.GetItemsInContainer();
  for (int i = 0; i < n; ++i) keyTimes.push_back(keys[i].time);
  // Pushed even without keys: lengths then holds one entry and keyTimes none.
  lengths.push_back(0);
  if (n < 2) return;
  // Measured on the path itself, not on its eased lookup.
  camera.positionKeys.SetSpeedMode(0);
  const float last = keyTimes[static_cast<std::size_t>(n - 1)];
  float length = 0;
  VECTEUR previous = PathAt(camera, 0);
  for (int i = 0; i + 1 < n; ++i) {
    const float end = 100.0f * keyTimes[static_cast<std::size_t>(i + 1)];
    // h counts hundredths of a second. A key between two steps adds nothing twice: at 0.125 s one
    // segment ends with h = 12 and the next starts at 12 again, where previous already stands.
    for (long h = static_cast<long>(std::trunc(100.0f * keyTimes[static_cast<std::size_t>(i)])); h < end; ++h) {
      const VECTEUR p = PathAt(camera, static_cast<float>(h * 0.01));
      length += static_cast<float>(Length(p - previous));
      previous = p;
      // Hundredths over seconds give a percentage: h = 500 of a path of 10 s is 50.
      if (progress && last != 0) progress->SetPosition(static_cast<int>(std::trunc(h / last)));
    }
    // Up to the key itself: the samples stop a step short of it, and the
    // next segment's first sample takes that step.
    const float key = keyTimes[static_cast<std::size_t>(i + 1)];
    lengths.push_back(length + static_cast<float>(Length(PathAt(camera, key) - previous)));
  }
  const float whole = lengths.back();
  // A path that does not move has no speed to even out. Through keys at one
  // place the curve's rounding still adds up to a length of about 1e-4.
  bool still = true;
  for (int i = 1; i < n && still; ++i) still = keys[i].value.position.ApproxEqual(keys[0].value.position);
  if (still || !(whole > 0) || !std::isfinite(whole)) return;
  // The last key keeps its time exactly; the others from the one before it down.
  for (int d = n - 2; d >= 1; --d) {
    const float moved = lengths[static_cast<std::size_t>(d)] * last / whole;
    // The key is named by its old time, so keyTimes may be updated only after the call.
    camera.ChangeKeyFrameTime(keyTimes[static_cast<std::size_t>(d)], moved);
    keyTimes[static_cast<std::size_t>(d)] = moved;
  }
}

double EasedTimeFraction(double s) {
  // x^3 + a x^2 + b x + c = 0 with a = -1.5, b = 0, c = s / 2.
  constexpr double a = -1.5, b = 0;
  const double p = b - a * a * 0.3333333333333333;
  const double q = 2 * a * a * a / 27 - a * b * 0.3333333333333333 + s / 2;
  const double d = q * q / 4 + p * p * p * 0.037037037037037035;
  const double shift = -a / 3;
  if (d >= 0) {
    const double u = std::cbrt(-q / 2 + std::sqrt(d)), v = std::cbrt(-q / 2 - std::sqrt(d));
    // A double root, met at the ends: for s = 0, u = v = 0.5, so the simple root 1.5 is rejected
    // and the double one, -0.5 + 0.5 = 0, is taken.
    if (std::fabs(d) < 0.00001) {
      if (const double x = u + v + shift; InInterval(x)) return x;
      if (const double x = -(u + v) / 2 + shift; InInterval(x)) return x;
    }
    if (d > 0)
      if (const double x = u + v + shift; InInterval(x)) return x;
  }
  if (d < 0) {
    constexpr double kPi = 3.141592654;
    const float r = static_cast<float>(std::sqrt(-p * p * p / 27));
    const float phi = static_cast<float>(std::acos(-q / 2 / r));
    const float m = static_cast<float>(2 * std::cbrt(static_cast<double>(r)));
    // The roots lie a third of a turn apart. For s = 0.5, r = 0.125, m = 1 and phi is a right
    // angle: k = 0 gives 1.366, k = 1 gives -0.366, and k = 2 gives the answer 0.5.
    for (int k = 0; k < 3; ++k)
      if (const double x = m * std::cos(phi / 3.0 + 2 * kPi * k / 3) + shift; InInterval(x)) return x;
  }
  return s;
}

void MakeEaseInEaseOut(TCamera& camera, float duration, bool eased) {
  auto& keys = camera.positionKeys.Keys();
  const int n = keys.GetItemsInContainer();
  if (n == 0) return;
  const float last = keys[n - 1].time;
  if (last == 0) return;
  std::vector<float> times(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float s = keys[i].time / last;
    float t = eased ? static_cast<float>(duration * EasedTimeFraction(s)) : keys[i].time * duration / last;
    // A key at -2 of 10 has the fraction -0.2, which finds no root and comes back as it is; the
    // negative time becomes 0.
    times[static_cast<std::size_t>(i)] = t < 0 ? 0.0f : t;
  }
  for (int i = 0; i < n; ++i) keys[i].time = times[static_cast<std::size_t>(i)];
  // The path follows the new times even when no key stands at 0.
  camera.positionKeys.ComputeSpline();
  camera.positionKeys.SetSpeedMode(eased ? 1 : 0);
}

bool GroundBelow(TPaysage& scene, const VECTEUR& point, double& altitude) {
  VECTEUR hit;
  if (!GetLowerObjectInformation(&scene, point, &hit, nullptr)) return false;
  altitude = hit.z;
  return true;
}

PathSamples SampleCameraPath(TPaysage& scene, TCamera& camera, int sampleCount, float& lowestClearanceTime) {
  const int count = std::max(sampleCount, 1);
  const float last = LastPositionKeyTime(camera);
  PathSamples s;
  s.camera.resize(static_cast<std::size_t>(count));
  s.ground.resize(static_cast<std::size_t>(count));
  s.hasGround.resize(static_cast<std::size_t>(count));
  lowestClearanceTime = 0;
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(count) * last;
    const VECTEUR p = PathAt(camera, t);
    // Stays 0 when nothing lies below, so a ground value means something only where hasGround is
    // set.
    double g = 0;
    // Searched from the sky, not from the path, so that an obstacle the path runs through counts:
    // a path at 5 under a top at 20 has the clearance -15.
    const bool ground = GroundBelow(scene, VECTEUR{p.x, p.y, kSkyAltitude}, g);
    const float z = ground && camera.keepHeight ? static_cast<float>(g + camera.heightAboveGround)
                                                : static_cast<float>(p.z);
    const auto at = static_cast<std::size_t>(i);
    s.camera[at] = z;
    s.ground[at] = static_cast<float>(g);
    s.hasGround[at] = ground ? 1 : 0;
    if (ground) {
      const float clearance = z - static_cast<float>(g);
      // Strictly less keeps the earliest of equal low points.
      if (clearance < s.minimumClearance) {
        s.minimumClearance = clearance;
        lowestClearanceTime = t;
      }
      s.lowestGround = std::min(s.lowestGround, static_cast<float>(g));
    }
    s.highestCamera = std::max(s.highestCamera, z);
  }
  return s;
}

PathSamples ProcessCameraPath(TPaysage& scene, TCamera& camera, int sampleCount, ProgressSink* progress) {
  std::vector<float> keyTimes, lengths;
  MakeConstantVelocity(camera, keyTimes, lengths, progress);

  // The waypoints at the height above the ground; a loop's closing key
  // repeats the first.
  auto& keys = camera.positionKeys.Keys();
  const int n = keys.GetItemsInContainer();
  const bool loop = camera.positionKeys.GetRepeatMode() == kRepeatLoop;
  for (int i = (loop ? n - 2 : n - 1); i >= 0; --i) {
    VECTEUR& position = keys[i].value.position;
    double g = 0;
    // Here the search starts at the waypoint itself; one with nothing below keeps its altitude.
    if (GroundBelow(scene, position, g)) position.z = g + camera.heightAboveGround;
  }
  if (loop && n > 1) keys[n - 1].value.position = keys[0].value.position;
  camera.positionKeys.ComputeSpline();

  float tMin = 0;
  PathSamples s = SampleCameraPath(scene, camera, sampleCount, tMin);
  while (!(s.minimumClearance > 0) && s.liftingPasses < kMostLiftingPasses) {
    // Zero or negative here, so subtracting it raises the keys, by 5 percent more than is lacking:
    // -15 becomes -15.75.
    const float clearance = s.minimumClearance * 1.05f;
    const int count = static_cast<int>(keyTimes.size());
    int j = 0;
    while (j < count && !(keyTimes[static_cast<std::size_t>(j)] >= tMin)) ++j;
    for (int k = j - 2; k <= j + 1; ++k) {
      if (k < 0 || k >= count) continue;
      // Setting a loop's closing key would add a key: it follows the first.
      if (loop && k == count - 1 && count > 1) continue;
      const float t = keyTimes[static_cast<std::size_t>(k)];
      VECTEUR p = PathAt(camera, t);
      // Distance from the pair of keys around the low point: j - 2, j - 1, j and j + 1 give -1, 0,
      // 0 and 1, so the outer two rise by exp(-1/16), about 0.94, of the inner ones' lift.
      const int w = k - j + (k <= j - 1 ? 1 : 0);
      p.z -= std::exp(-w * w / 16.0) * clearance;
      camera.positionKeys.SetValue(t, TPositionFrame(p));
    }
    // The lift changed the segment lengths, so the speed is evened again and keyTimes refreshed
    // before tMin is looked up in it.
    MakeConstantVelocity(camera, keyTimes, lengths, progress);
    const float before = s.minimumClearance;
    // Sampling returns a fresh PathSamples with a count of 0, so the count is carried over.
    const int passes = s.liftingPasses + 1;
    s = SampleCameraPath(scene, camera, sampleCount, tMin);
    s.liftingPasses = passes;
    if (!(s.minimumClearance > before)) break;
  }
  s.highestCamera += 1;
  return s;
}

AltitudePlot PlanAltitudePlot(const PathSamples& samples, int width, int height) {
  AltitudePlot plot;
  if (width <= 0 || height <= 0) return plot;
  plot.width = width;
  plot.height = height;
  const int h = height - 1;
  const int n = std::min(width, static_cast<int>(samples.camera.size()));
  for (int y = 0; y < h; y += 2) {
    PlotBand band;
    band.top = y;
    band.bottom = y + 2;
    band.red = static_cast<std::uint8_t>(static_cast<int>(std::trunc(y * 100.0 / h + 60)) & 0xff);
    band.green = static_cast<std::uint8_t>(static_cast<int>(std::trunc(y * 60.0 / h + 100)));
    band.blue = 165;
    plot.bands.push_back(band);
  }
  const double low = samples.lowestGround;
  // At least 1, so that a level path does not divide by zero.
  const double span = std::max(static_cast<double>(samples.highestCamera) - low, 1.0);
  // The lowest ground falls on row h and the highest altitude on row 0: with low 0, span 31 and h
  // 62, altitude 5 is row 52.
  auto row = [&](double z) { return (1 - (z - low) / span) * h; };
  for (int i = 0; i < n; ++i) {
    const auto at = static_cast<std::size_t>(i);
    plot.groundTop.push_back(samples.hasGround[at] ? std::clamp(Row(row(samples.ground[at])), 0, h) : h);
    plot.cameraY.push_back(Row(row(samples.camera[at]) + 1));
  }
  return plot;
}

PreviewLayout PlanPreview(int width, int height, float aspect) {
  PreviewLayout layout;
  const int w = std::max(width, 1), hgt = std::max(height, 0);
  layout.inside = {0, 0, width, height};
  if (!(aspect > 0) || !std::isfinite(aspect) || hgt == 0) return layout;
  const double a = 1.0 / aspect, m = static_cast<double>(hgt) / w;
  if (m > a) {
    // Taller than the picture: 200 x 200 with aspect 2 gives 200 * 0.5 * (1 - 0.5) = 50 rows above
    // and below.
    const double band = w * 0.5 * (m - a);
    layout.bands[0] = {0, 0, width, static_cast<int>(band)};
    layout.bands[1] = {0, static_cast<int>(hgt - band), width, height};
    layout.inside = {0, layout.bands[0].bottom, width, layout.bands[1].top};
    layout.zoom = 1;
  } else {
    const double m2 = 1 / m, a2 = aspect;
    // Wider than the picture: 300 x 100 with aspect 4/3 gives 100 * 0.5 * (3 - 4/3) = 83.3 columns
    // at each side and the zoom 4/9.
    const double band = hgt * 0.5 * (m2 - a2);
    layout.bands[0] = {0, 0, static_cast<int>(band), height};
    layout.bands[1] = {static_cast<int>(w - band), 0, width, height};
    layout.inside = {layout.bands[0].right, 0, layout.bands[1].left, height};
    layout.zoom = static_cast<float>(a2 / m2);
  }
  return layout;
}

float PreviewTime(std::int64_t now, std::int64_t startTick, float animationStart) {
  // Subtracted as integers and scaled as double, so large tick counts lose no milliseconds before
  // the narrowing to float.
  return static_cast<float>(static_cast<double>(now - startTick) * 0.001 + animationStart);
}
