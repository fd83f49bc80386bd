/*
 * Turns the pointer's pixel moves into new view spans, view starts, key times and animation marks,
 * using plain numbers and no widget. Conversions go through a View, and divisions by its width
 * first raise the width to at least 1. The drag functions return the corrected time and store
 * nothing. MoveObjectKeys is the one function that changes an object, and it expects a target time
 * already corrected by MovedKeyTime.
 */
#include "app/animation/time_bar_math.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "app/platform/text_to_float.h"
#include "engine/foundation/basic_object.h"
#include "engine/foundation/time_variable_param.h"
#include "engine/geometry/camera.h"

namespace timebar {

namespace {

// Converting an out-of-range double to int is undefined in C++, so the limits are tested before
// the cast. NaN fails both comparisons and has to be caught first.
int SaturatedInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);  // toward zero
}

double PixelTime(int dx, const View& view) { return static_cast<double>(dx) / std::max(view.width, 1) * view.span; }

}  // namespace

double ClampSpan(double span) {
  if (!(span >= kMinSpan)) return kMinSpan;  // NaN too
  return std::min(span, kMaxSpan);
}

// Because the result is cut toward zero, a time less than one pixel left of the start also gives
// 0, so ScrolledStart counts it as visible.
int TimeToX(const View& view, double t) {
  return SaturatedInt((t - view.start) * view.width / ClampSpan(view.span));
}

double XToTime(const View& view, int x) {
  return static_cast<double>(x) / std::max(view.width, 1) * ClampSpan(view.span) + view.start;
}

double TickPeriod(double span) {
  const double step = ClampSpan(span) * 0.1;
  double scale = 1;
  while (step * scale < 1) scale *= 2;
  while (step * scale >= 1.5) scale /= 2;
  return 1 / scale;
}

// floor rounds toward minus infinity, so a start of -0.3 with period 1 gives -1 and not 0.
double FirstTick(double start, double period) { return std::floor(start / period) * period; }

std::vector<double> TickTimes(const View& view) {
  const double period = TickPeriod(view.span);
  std::vector<double> ticks;
  for (double t = FirstTick(view.start, period);; t += period) {
    ticks.push_back(t);
    // The tick is stored before this test, so the list is not empty and its last tick lies past
    // the right edge. The 1 matches the ruler, which draws a tick one pixel left of its time.
    if (TimeToX(view, t) - 1 >= view.width) break;
  }
  return ticks;
}

double ScrolledStart(const View& view, double t) {
  const int x = TimeToX(view, t);
  const double w = std::max(view.width, 1);
  // Amounts to t - 0.15 * span, worked out from the whole pixel x and so exact to about a pixel.
  // With start 0, span 10, width 400 and t = -4, x is -160 and the new start -5.5, which puts t at
  // pixel 60.
  if (x < 0) return view.start - view.span * (0.15 * w - x) / w;
  if (x >= view.width) return view.start - view.span * (0.85 * w - x) / w;
  return view.start;
}

std::string ShownTime(float t, float framesPerSecond) {
  // Negative times show as zero. NaN does too, because std::max returns its first argument when
  // the comparison is false.
  const double time = std::max(0.0, static_cast<double>(t));
  const int hours = static_cast<int>(std::floor(time / 3600));
  const int minutes = static_cast<int>(std::floor((time - 3600.0 * hours) / 60));
  const double s = time - 60.0 * minutes - 3600.0 * hours;
  const int seconds = static_cast<int>(std::floor(s));
  // The frame is rounded down, so 5.5 s at 24 frames a second shows second 5, frame 12.
  const int frame = static_cast<int>(std::floor((s - std::floor(s)) * framesPerSecond));
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d - %02d", hours, minutes, seconds, frame);
  return text;
}

float TypedTime(const std::string& text, float framesPerSecond) {
  std::string rest = text;
  const std::size_t dash = rest.rfind('-');
  const std::string framesText = dash == std::string::npos ? rest : rest.substr(dash + 1);
  rest = dash == std::string::npos ? std::string() : rest.substr(0, dash);
  // The extra tenth of a frame keeps the time just inside its frame; without it, rounding to float
  // could make ShownTime show the frame before.
  const double frames = static_cast<double>(TextToFloat(framesText, 0, 100000)) + 0.1;
  // Seconds, minutes and hours in turn, from the right; the part before the
  // first ':' is the last field.
  const float limits[3] = {60, 60, 99};
  int fields[3] = {0, 0, 0};
  // Without a '-' the whole text is the frame count. Text before the '-' is read when it holds a
  // ':'.
  bool more = dash != std::string::npos && rest.find(':') != std::string::npos;
  for (int i = 0; i < 3 && more; ++i) {
    const std::size_t colon = rest.rfind(':');
    const std::string part = colon == std::string::npos ? rest : rest.substr(colon + 1);
    fields[i] = static_cast<int>(TextToFloat(part, 0, limits[i]));
    if (colon == std::string::npos) break;
    rest = rest.substr(0, colon);
  }
  return static_cast<float>(3600.0 * fields[2] + 60.0 * fields[1] + fields[0] + frames / framesPerSecond);
}

// dx must not be 0, because a zero move would still step one frame forward; MouseMove returns
// early in that case.
double SteppedTime(double time, int dx, const View& view, float framesPerSecond) {
  if (std::abs(dx) > 2 || view.width >= view.span * framesPerSecond)
    time += PixelTime(dx, view);
  else
    time += (dx < 0 ? -1.0 : 1.0) / framesPerSecond;
  return std::max(0.0, time);
}

float MovedKeyTime(float old, int dx, const View& view, float framesPerSecond, const std::vector<float>& times,
                   bool ctrl) {
  float moved = static_cast<float>(SteppedTime(old, dx, view, framesPerSecond));
  moved = std::max(moved, kKeyGap);
  // A key that lands on another (to within half the gap) ends the gap beside
  // it. With ctrl the later keys move along; an earlier one stays, and
  // landing on it would merge the two keys.
  for (float t : times) {
    // The dragged key is recognised by exact equality, so old must be a value taken from times.
    if (t == old || (ctrl && t > old) || std::abs(moved - t) >= kKeyGap / 2) continue;
    // The key ends up beyond the one it hit, in the direction of the move: from 1.04 one frame
    // left lands on 1 and becomes 0.99. The order of the keys can therefore change.
    moved = moved < old ? t - kKeyGap : t + kKeyGap;
    break;
  }
  return std::max(moved, kKeyGap);
}

float DraggedStart(float start, int dx, const View& view, float animationEnd) {
  double moved = std::max(0.0, start + PixelTime(dx, view));
  if (animationEnd <= moved) moved = animationEnd - kKeyGap;
  return static_cast<float>(std::max(0.0, moved));
}

float DraggedEnd(double t, float start) {
  double end = std::max(0.0, t);
  if (end != 0 && end < start) end = start + kKeyGap;
  return static_cast<float>(end);
}

double RulerZoomSpan(double spanAtPress, int x, int pressX) {
  // The same distance either way gives inverse factors: 50 pixels right divides the span by 1.5,
  // 50 left multiplies it by 1.5.
  const double span = x > pressX ? spanAtPress / (1 + 0.01 * (x - pressX)) : spanAtPress * (1 + 0.01 * (pressX - x));
  return std::clamp(span, 1.0, kMaxSpan);
}

double PropertyBarZoomSpan(double spanAtPress, int x, int pressX) {
  const double span = x > pressX ? spanAtPress * (1 + 0.1 * (x - pressX)) : spanAtPress / (1 + 0.1 * (pressX - x));
  return std::clamp(span, 1.0, kMaxSpan);
}

double StartKeepingPress(double start, int pressX, int width, double spanBefore, double spanAfter) {
  // Solves start + f * before = start' + f * after, with f the press point's fraction of the
  // width. Pressed at mid-width, going from span 10 to 6 moves the start by 2.
  return start + static_cast<double>(pressX) / std::max(width, 1) * (spanBefore - spanAfter);
}

namespace {

// Every key of list at old or later moved by delta at once, when that keeps
// their order (none passes the key before old) and every time is accepted.
template <class List>
bool CanShiftFrom(const List& list, float old, float delta) {
  const auto& keys = list.Keys();
  const int n = keys.GetItemsInContainer();
  int i = 0;
  while (i < n && keys[i].time < old) ++i;
  // The moved keys keep their distances from each other, so testing the first of them is enough.
  // Landing exactly on the previous key is refused too, since both would share one time.
  if (i < n && i > 0 && !(keys[i].time + delta > keys[i - 1].time)) return false;
  for (int j = i; j < n; ++j)
    if (!IsAcceptedKeyTime(keys[j].time + delta)) return false;
  return true;
}

// Tests nothing itself, so CanShiftFrom must have accepted the same old and delta first.
template <class List>
void ShiftFrom(List& list, float old, float delta) {
  auto& keys = list.Keys();
  for (int j = 0; j < keys.GetItemsInContainer(); ++j)
    if (keys[j].time >= old) keys[j].time += delta;
}

// The camera's lists moved together: one path rebuild instead of one per
// key. False when a list would change its order (the keys then move one by one).
bool ShiftCameraKeys(TCamera& camera, int property, float old, float delta) {
  const bool all = property < 0;
  const auto wanted = [&](int p) { return all || property == p; };
  // Every wanted list is tested before one is changed, so a refusal leaves the camera untouched
  // for the key-by-key path.
  if ((wanted(TCamera::PropertyPosition) && !CanShiftFrom(camera.positionKeys, old, delta)) ||
      (wanted(TCamera::PropertyOrientation) && !CanShiftFrom(camera.orientationKeys, old, delta)) ||
      (wanted(TCamera::PropertyFocal) && !CanShiftFrom(camera.focalKeys, old, delta)) ||
      (wanted(TCamera::PropertyBlur) && !CanShiftFrom(camera.blurKeys, old, delta)) ||
      (wanted(TCamera::PropertyFocus) && !CanShiftFrom(camera.focusKeys, old, delta)))
    return false;
  if (wanted(TCamera::PropertyPosition)) {
    ShiftFrom(camera.positionKeys, old, delta);
    camera.positionKeys.ComputeSpline();
  }
  if (wanted(TCamera::PropertyOrientation)) ShiftFrom(camera.orientationKeys, old, delta);
  if (wanted(TCamera::PropertyFocal)) ShiftFrom(camera.focalKeys, old, delta);
  if (wanted(TCamera::PropertyBlur)) ShiftFrom(camera.blurKeys, old, delta);
  if (wanted(TCamera::PropertyFocus)) ShiftFrom(camera.focusKeys, old, delta);
  return true;
}

}  // namespace

void MoveObjectKeys(BasicObject& object, int property, float old, float moved, bool ctrl,
                    const std::vector<float>& times) {
  if (auto* camera = dynamic_cast<TCamera*>(&object); camera && ctrl && ShiftCameraKeys(*camera, property, old, moved - old))
    return;
  const auto move = [&](float from, float to) {
    if (property < 0)
      object.ChangeKeyFrameTime(from, to);
    else
      object.ChangePropertyKeyFrameTime(property, from, to);
  };
  const float delta = moved - old;
  // Holds the times from before the move. With keys 2, 3, 4 and a delta of 1 the calls are 4 to 5,
  // 3 to 4, then 2 to 3.
  std::vector<float> later;
  if (ctrl)
    for (float t : times)
      if (t > old) later.push_back(t);
  // Moving right, the later keys go first (last first); moving left, after
  // the dragged one: no key lands on one not yet moved.
  if (delta > 0)
    for (auto it = later.rbegin(); it != later.rend(); ++it) move(*it, *it + delta);
  move(old, moved);
  if (delta < 0)
    for (float t : later) move(t, t + delta);
}

int FoldOuterHeight(bool unfolded, bool largeFonts) {
  const double k = largeFonts ? 0.495 : 0.665;
  // Rounds down: 106 / 0.665 = 159.4 gives 159, and 45 / 0.495 = 90.9 gives 90.
  return static_cast<int>(std::floor((unfolded ? 106 : 45) / k));
}

}  // namespace timebar
