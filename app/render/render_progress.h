#pragma once
// The progress, time-left and render-time texts of a render, and the
// fractions they show.
#include <cstdint>
#include <string>

struct RenderTime {
  int hours = 0, minutes = 0, seconds = 0;
};
// Whole hours, then the minutes and seconds within them.
RenderTime SplitRenderTime(double seconds);

// "Finished! - Render time: 0h02'05"" or "Stopped! - ...".
std::string FinishedStatusText(bool stopped, const RenderTime& time);
// "Failed! - Render time: 0h02'05"": the picture could not be written.
std::string FailedStatusText(const RenderTime& time);
// Control 120 at the end: "0h02'05"", or "Render time: 0h02'05"" for an animation.
std::string RenderTimeText(bool animation, const RenderTime& time);
std::string ResolutionText(std::int32_t width, std::int32_t height);

// The share of the work done when the refinement pass of step k is at row y:
// 25 / k^2 x (1 + 3 (high - y) / (high - low)), the fraction 1 when high = low.
double PassProgress(std::int32_t k, std::int32_t y, std::int32_t low, std::int32_t high);
// (high - y) x 100 / (high - low); 100 when high = low.
double AntiAliasProgress(std::int32_t y, std::int32_t low, std::int32_t high);

// Time left in minutes, shown as whole hours and the minutes within them.
std::string PassStatusText(int pass, double percent, double minutesLeft);
std::string PercentText(double percent);
std::string TimeLeftText(double minutesLeft);
std::string AntiAliasStatusText(double percent);
std::string DiskStatusText(double percent, double minutesLeft);
