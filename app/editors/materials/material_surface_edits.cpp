/*
 * Converts stored surface values to and from what the controls show: text, slider positions and
 * colour bytes. Blur passes through an angle of 0 to 90 degrees, and the functions keep no state
 * between calls.
 */
#include "app/editors/materials/material_surface_edits.h"

#include <algorithm>
#include <cmath>

#include "app/editors/materials/material_edits.h"

namespace {

// The reflections page's constants as it has them (not pi / 180 exactly).
constexpr double kDegreesToRadians = 0.017453292522222223;
// One slider step is a fifth of a degree, so 450 steps make 90 degrees.
constexpr double kStepsToRadians = 0.0034906585044444443;
constexpr double kRadiansToDegrees = 57.29577950560105;
constexpr double kRadiansToSteps = 286.47889752800523;

// asin(2 b), b held to 0..0.5 (NaN as 0).
double BlurRadians(float blur) {
  // NaN is caught first because clamp would let it through; above 0.5 the asin would have no
  // result.
  const double b = std::isnan(blur) ? 0.0 : std::clamp(static_cast<double>(blur), 0.0, 0.5);
  return std::asin(2.0 * b);
}

}  // namespace

std::string WholePercentText(double percent) { return FormatC("%.0f", percent) + "%"; }

std::string AngleText(double degrees) { return FormatC("%.1f", degrees) + "\xb0"; }

TypedPercent ReadPercent(std::string_view text, float maximum) {
  const float typed = ReadTypedNumber(text, 0, maximum);
  // With a maximum of 200, a typed 150 gives the value 1.5 while the slider stops at 100.
  return {static_cast<float>(typed * 0.01), TruncToInt(std::min(static_cast<double>(typed), 100.0))};
}

int BlurSlider(float blur) { return TruncToInt(BlurRadians(blur) * kRadiansToSteps); }

double BlurDegrees(float blur) { return BlurRadians(blur) * kRadiansToDegrees; }

TypedBlur ReadBlurAngle(std::string_view text) {
  const double degrees = ReadTypedNumber(text, 0, 90);
  return {static_cast<float>(std::sin(degrees * kDegreesToRadians) * 0.5), TruncToInt(degrees * 5.0)};
}

// Step 150 is 30 degrees and gives 0.25; step 450 gives 0.5, the largest blur.
float BlurFromSlider(int position) { return static_cast<float>(std::sin(position * kStepsToRadians) * 0.5); }

double SliderDegrees(int position) { return position * 0.2; }

std::uint8_t ColourByte(float value) {
  if (std::isnan(value)) return 0;
  // The fraction is cut off, not rounded: 0.5 becomes 127.
  return static_cast<std::uint8_t>(std::clamp(static_cast<double>(value) * 255.0, 0.0, 255.0));
}

CLR ColourBytes(const VECFLOAT& colour) {
  CLR bytes;
  bytes.r = ColourByte(colour.x);
  bytes.g = ColourByte(colour.y);
  bytes.b = ColourByte(colour.z);
  return bytes;
}

bool StoreColourBytes(VECFLOAT& colour, const CLR& bytes) {
  // A colour that already shows these bytes keeps its finer floats: storing 127 over 0.5 leaves
  // 0.5 instead of 0.498, and false reports no change.
  if (ColourBytes(colour) == bytes) return false;
  colour.x = static_cast<float>(bytes.r * (1.0 / 255));
  colour.y = static_cast<float>(bytes.g * (1.0 / 255));
  colour.z = static_cast<float>(bytes.b * (1.0 / 255));
  return true;
}
