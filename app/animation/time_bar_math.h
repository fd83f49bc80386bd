#pragma once
// The arithmetic of the time line and its two bars, without a window: the
// mapping between time and pixels, the ruler's ticks, the typed and shown
// times, the drags' and keys' rules and the panel's fold heights.
#include <optional>
#include <string>
#include <vector>

class BasicObject;

namespace timebar {

// The span shown across a bar stays within a hundredth of a second and a
// day (the engine keeps no key past a day).
inline constexpr double kMinSpan = 0.01, kMaxSpan = 86400;
// Keys never go below this by dragging, and stay this far from a neighbour.
inline constexpr float kKeyGap = 0.01f;

// What a bar shows: seconds at its left edge, seconds across it, and its
// picture width in pixels.
struct View {
  double start = -0.3;
  double span = 10;
  int width = 1;
};

double ClampSpan(double span);
// trunc((t - start) * width / span), computed in double and saturated to int.
int TimeToX(const View& view, double t);
double XToTime(const View& view, int x);

// The tick period: a power of two in (span / 15, span / 10].
double TickPeriod(double span);
// The multiple of period at or before start.
double FirstTick(double start, double period);
// The ticks' times across the view (the first at or before its start, up to
// its right edge).
std::vector<double> TickTimes(const View& view);

// The view start that brings t into view: at 15 % of the width when it lies
// left of the bar, at 85 % when right of it; unchanged when visible.
double ScrolledStart(const View& view, double t);

// "hh:mm:ss - ff" of a time at a frame rate (read through SceneFrameRate).
std::string ShownTime(float t, float framesPerSecond);
// A typed time: frames after the last '-', then seconds, minutes and hours
// from the right, each before a ':'; every field clamped as typed.
float TypedTime(const std::string& text, float framesPerSecond);

// The current time after a move of dx pixels: with the pointer when the
// move is wide or frames are wider than a pixel, else one frame along; never
// below 0.
double SteppedTime(double time, int dx, const View& view, float framesPerSecond);
// A key moved from old by dx pixels (as SteppedTime, at least kKeyGap),
// kept kKeyGap off the other keys of times that stay (with ctrl the later
// ones move along).
float MovedKeyTime(float old, int dx, const View& view, float framesPerSecond, const std::vector<float>& times,
                   bool ctrl);
// The start of animation moved by dx pixels: never below 0, and kKeyGap
// before an end it would reach (never below 0 either).
float DraggedStart(float start, int dx, const View& view, float animationEnd);
// The end of animation dropped at time t: never below 0; a set end before
// the start goes kKeyGap after it. 0 means no end.
float DraggedEnd(double t, float start);
// Zooming from the span at the press by the pointer's distance from the
// press point: the ruler zooms in moving right, the property bar out.
double RulerZoomSpan(double spanAtPress, int x, int pressX);
double PropertyBarZoomSpan(double spanAtPress, int x, int pressX);
// The ruler's zoom keeps the time under the press point.
double StartKeepingPress(double start, int pressX, int width, double spanBefore, double spanAfter);

// Moves the keys at old to moved on object (property < 0: every property);
// with ctrl every later time of times (ascending) moves by the same amount,
// last first so that no key passes over another.
void MoveObjectKeys(BasicObject& object, int property, float old, float moved, bool ctrl,
                    const std::vector<float>& times);

// The panel's outer height: 159 or 67 pixels, 214 or 90 with large fonts.
int FoldOuterHeight(bool unfolded, bool largeFonts);

}  // namespace timebar
