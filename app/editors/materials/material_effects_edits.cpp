/*
 * Converts the transparency and lighting fields to slider positions and back, one small family of
 * functions per field. A reading scales the stored float in double and truncates it; a typed
 * setter clamps the number, returns the field's value and writes the slider position through its
 * reference. Several setters clamp the two differently, so a value may lie beyond the slider's
 * end. Clearness goes through LogPosition and LogValue, and the shadow slope needs
 * SettleShadowSlope after the threshold is stored.
 */
#include "app/editors/materials/material_effects_edits.h"

#include <algorithm>
#include <cmath>

#include "app/editors/materials/material_edits.h"
#include "engine/materials/texture.h"

namespace {
constexpr double kLogK = 0.0043545727, kLogB = 0.25059773;
// The reciprocal of kLogK, so that LogPosition undoes LogValue; the two have to change together.
constexpr long double kLogInverseK = 229.64365711473826L;
constexpr double kDegree = 0.017453292522222223, kRadian = 57.29577950560105;
// The degree constants scaled by the slider's 50 steps per degree: kRadian * 50 and kDegree / 50.
constexpr double kBlurSlider = 2864.7889752800525, kBlurStep = 0.00034906585044444443;
constexpr double kFlareStep = 0.204, kFlarePercent = 4.901960784313725;
constexpr double kTypedLimit = 1000000000.0;
constexpr int kClearnessMax = 2000;

// NaN is tested first because min and max would let it through; it becomes the lower end.
double Clamp(double v, double lo, double hi) { return std::isnan(v) ? lo : std::min(std::max(v, lo), hi); }
int ClampSlider(double v, int maximum) { return std::clamp(TruncToInt(v), 0, maximum); }
// The angle of a stored blur in radians; the ends for what asin cannot take.
double BlurAngle(float blur) {
  // Written as a negated comparison so that NaN takes this branch as well.
  if (!(blur > 0)) return 0;
  if (blur >= 0.5f) return std::asin(1.0);
  return std::asin(2.0 * blur);
}
}  // namespace

int LogPosition(double v) {
  if (!(v > 0)) return kClearnessMax;
  return TruncToInt(static_cast<double>((std::log(1.0 / v) - kLogB) * kLogInverseK));
}

double LogValue(int a) {
  // The formula alone would give about 0.00013 here, so the last position is made an exact 0.
  if (a == kClearnessMax) return 0;
  return 1.0 / std::exp(a * kLogK + kLogB);
}

int ClearnessSlider(float clearness, bool fuzzy) {
  // The factor is a double, so a huge position times 5 cannot overflow int before TruncToInt
  // saturates it.
  return TruncToInt(kClearnessMax - (fuzzy ? 5.0 : 1.0) * LogPosition(clearness));
}

double ClearnessPercent(int slider) { return slider * 0.05; }

float ClearnessFromSlider(int p, bool fuzzy) {
  int a = kClearnessMax - p;
  // Fuzzy uses a fifth of the scale: slider 0 becomes position 400, a clearness of about 0.136, so
  // the exact 0 at 2000 is out of the slider's reach.
  if (fuzzy) a = TruncToInt(a * 0.2);
  return static_cast<float>(LogValue(a));
}

float ClearnessFromPercent(double t, bool fuzzy, int& slider) {
  t = Clamp(t, 0, 1000);
  // Above 100 percent this turns negative and the clearness exceeds LogValue(0), while the slider
  // stays at 2000.
  const double a = kClearnessMax - 20 * t;
  slider = ClampSlider(t * 20, kClearnessMax);
  return static_cast<float>(LogValue(TruncToInt(fuzzy ? a * 0.2 : a)));
}

int AmountSlider(float v) { return TruncToInt(v * 100.0); }

float AmountFromPercent(double t, int& slider) {
  t = Clamp(t, 0, 100);
  slider = TruncToInt(t);
  return static_cast<float>(t * 0.01);
}

double TransparencyBlurDegrees(float blur) { return BlurAngle(blur) * kRadian; }
int TransparencyBlurSlider(float blur) { return TruncToInt(BlurAngle(blur) * kBlurSlider); }
float TransparencyBlurFromSlider(int p) { return static_cast<float>(std::sin(p * kBlurStep) * 0.5); }

float TransparencyBlurFromDegrees(double t, int& slider) {
  t = Clamp(t, 0, 90);
  slider = ClampSlider(t * 50, 100);
  return static_cast<float>(std::sin(t * kDegree) * 0.5);
}

int RefractionSlider(float index) { return TruncToInt(index * 100.0 - 50); }
float RefractionFromSlider(int p) { return static_cast<float>((p + 50) * 0.01); }

float RefractionFromTyped(double t, int& slider) {
  // Rounded to float first, so the slider is worked out from the value that is returned, as
  // RefractionSlider would read it.
  const float v = static_cast<float>(Clamp(t, 0.01, 1000));
  slider = ClampSlider(v * 100.0 - 50, 150);
  return v;
}

double FlarePercent(float v) { return v * kFlarePercent; }
int FlareSlider(float v) { return TruncToInt(v * kFlarePercent); }
float FlareFromSlider(int p) { return static_cast<float>(p * kFlareStep); }

float FlareFromPercent(double t, int& slider) {
  slider = ClampSlider(Clamp(t, 0, 1000), 100);
  // Only the slider stops at 100: typed 200 returns 40.8.
  return static_cast<float>(Clamp(t, 0, kTypedLimit) * kFlareStep);
}

double SpanPercent(float v) { return (1.0 - v) * 100.0; }
int SpanSlider(float v) { return TruncToInt((1.0 - v) * 100.0); }
float SpanFromSlider(int p) { return static_cast<float>(1.0 - p * 0.01); }

float SpanFromPercent(double t, int& slider) {
  slider = ClampSlider(Clamp(t, 0, 1000), 100);
  return static_cast<float>(1.0 - Clamp(t, 0, kTypedLimit) * 0.01);
}

double TurnReflectivePercent(float v) { return v * 10.0; }
int TurnReflectiveSlider(float v) { return TruncToInt(v * 10.0); }
float TurnReflectiveFromSlider(int p) { return static_cast<float>(p * 0.1); }

float TurnReflectiveFromPercent(double t, int& slider) {
  t = Clamp(t, 0, 1000);
  slider = ClampSlider(t, 100);
  return static_cast<float>(t * 0.1);
}

int FactorSlider(float v) { return TruncToInt(v * 100.0); }

float FactorFromPercent(double t, int& slider) {
  slider = ClampSlider(Clamp(t, 0, 100), 100);
  return static_cast<float>(Clamp(t, 0, 10000) * 0.01);
}

// A threshold of 0.4f lies slightly above 0.4, so the result falls just short of 500 and truncates
// to 499.
int TransitionSlider(float t) { return ClampSlider((1.0 - t) * 1000.0 - 100, kTransitionMax); }
int TransitionPercent(int slider) { return slider * 100 / kTransitionMax; }
float ThresholdFromSlider(int p) { return static_cast<float>(1.0 - (p + 100) * 0.001); }

float ThresholdFromTyped(double typed, int& slider) {
  const double x = Clamp(typed, 0, 89);
  slider = TruncToInt(x * 10);
  return static_cast<float>(1.0 - (x + 10) * 0.01);
}

// Passes the field through its own setter so that the slope is brought in line; needed after
// shadowThreshold has been written directly.
void SettleShadowSlope(Texture& m) { m.SetShadowThreshold(m.shadowThreshold); }
