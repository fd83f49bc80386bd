/*
 * Turns render seconds, pass positions and minutes left into numbers and status texts.
 * SplitRenderTime supplies the RenderTime that the three render-time texts print, and the progress
 * functions return percentages that a caller passes on to the status texts. Nothing here keeps
 * state, so the functions can be called in any order.
 */
#include "app/render/render_progress.h"

#include <cmath>
#include <cstdio>

namespace {
template <class... Args>
std::string Format(const char* format, Args... args) {
  // At most 255 characters and the terminator fit; snprintf cuts off anything longer. The argument
  // types must match the conversions in the format, as nothing is converted on the way.
  char text[256];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}
}  // namespace

RenderTime SplitRenderTime(double seconds) {
  RenderTime t;
  t.hours = static_cast<int>(seconds / 3600);
  t.minutes = static_cast<int>(seconds / 60) % 60;
  t.seconds = static_cast<int>(seconds) % 60;
  return t;
}

// The minutes and seconds are ints: they are printed as such, two digits.
std::string FinishedStatusText(bool stopped, const RenderTime& t) {
  return Format("%s! - Render time: %dh%02d'%02d\"", stopped ? "Stopped" : "Finished", t.hours, t.minutes, t.seconds);
}

std::string FailedStatusText(const RenderTime& t) {
  return Format("Failed! - Render time: %dh%02d'%02d\"", t.hours, t.minutes, t.seconds);
}

std::string RenderTimeText(bool animation, const RenderTime& t) {
  return Format(animation ? "Render time: %dh%02d'%02d\"" : "%dh%02d'%02d\"", t.hours, t.minutes, t.seconds);
}

std::string ResolutionText(std::int32_t width, std::int32_t height) {
  return Format("Resolution : %ux%u", static_cast<unsigned>(width), static_cast<unsigned>(height));
}

double PassProgress(std::int32_t k, std::int32_t y, std::int32_t low, std::int32_t high) {
  // The cast makes this a floating-point division; whole numbers would give 0 until the last row.
  // A single-row area would divide by zero, so it counts as done.
  const double done = high == low ? 1.0 : static_cast<double>(high - y) / (high - low);
  // Step 8 ends at 25/64 x 4 = 25/16, exactly where step 4 begins, so the percentage doesn't jump
  // between passes when the step halves.
  return 25.0 / (static_cast<double>(k) * k) * (1 + 3 * done);
}

double AntiAliasProgress(std::int32_t y, std::int32_t low, std::int32_t high) {
  return high == low ? 100.0 : static_cast<double>(high - y) * 100 / (high - low);
}

std::string PassStatusText(int pass, double percent, double minutesLeft) {
  return Format("Pass : %d - Progress : %.0f%% - Time left : %.0fh%02.0f' - Press Escape to stop rendering", pass,
                percent, std::floor(minutesLeft / 60), std::fmod(minutesLeft, 60));
}

std::string PercentText(double percent) { return Format("%.0f%%", percent); }

std::string TimeLeftText(double minutesLeft) {
  return Format("%01.0fh%02.0f'", std::floor(minutesLeft / 60), std::fmod(minutesLeft, 60));
}

std::string AntiAliasStatusText(double percent) {
  return Format("Anti-aliasing - Progress : %.0f%% - Press Escape to stop anti-aliasing", percent);
}

std::string DiskStatusText(double percent, double minutesLeft) {
  return Format("Rendering to disk : %.0f%% - Time left : %.0fh%02.0f' - Press Escape to stop", percent,
                std::floor(minutesLeft / 60), std::fmod(minutesLeft, 60));
}
