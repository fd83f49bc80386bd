#pragma once
// The scales of the material editor's transparency and lighting tabs
// between a field, its slider and its edit: the clearness on its
// logarithmic slider, the blur as an angle, the lighting factors and the
// transition to shadow. Arithmetic in double with the pages' constants;
// positions saturate and stored values that the maths cannot take (NaN,
// out of range) show at the nearest end.
#include <string>

class Texture;

// The logarithmic clearness scale: LogPosition(0) is 2000, as is any value
// <= 0 or NaN; LogValue(2000) is exactly 0.
int LogPosition(double value);
double LogValue(int position);

// The clearness slider 0..2000 (fuzzy: m = 5) and its edit's percentage.
int ClearnessSlider(float clearness, bool fuzzy);
double ClearnessPercent(int slider);
float ClearnessFromSlider(int slider, bool fuzzy);
// typed percent (clamped 0..1000); the slider through sliderOut.
float ClearnessFromPercent(double typed, bool fuzzy, int& sliderOut);

// Amount 0..1: slider 0..100 and percent.
int AmountSlider(float amount);
float AmountFromPercent(double typed, int& sliderOut);

// Blur, half the sine of the angle: 0..0.5 as 0..90 degrees; the slider
// counts 50 per degree, so 0..100 spans the first 2. Above 0.5 shows 90
// degrees, below 0 or NaN 0.
double TransparencyBlurDegrees(float blur);
int TransparencyBlurSlider(float blur);
float TransparencyBlurFromSlider(int slider);
float TransparencyBlurFromDegrees(double typed, int& sliderOut);

// Refraction index: slider (p + 50) / 100, 0..150.
int RefractionSlider(float index);
float RefractionFromSlider(int slider);
float RefractionFromTyped(double typed, int& sliderOut);

// Flare intensity: 0.204 per percent.
double FlarePercent(float intensity);
int FlareSlider(float intensity);
float FlareFromSlider(int slider);
float FlareFromPercent(double typed, int& sliderOut);

// Flare span: 1 - percent / 100.
double SpanPercent(float span);
int SpanSlider(float span);
float SpanFromSlider(int slider);
float SpanFromPercent(double typed, int& sliderOut);

// Turn reflective with angle: 0.1 per percent.
double TurnReflectivePercent(float amount);
int TurnReflectiveSlider(float amount);
float TurnReflectiveFromSlider(int slider);
float TurnReflectiveFromPercent(double typed, int& sliderOut);

// The lighting factors (diffuse, ambient): slider 0..100, typed 0..10000 %.
int FactorSlider(float factor);
float FactorFromPercent(double typed, int& sliderOut);

// The transition to shadow: slider 0..890 from the threshold t (0.9 soft at
// 0, 0.01 hard at 890); the edit shows the slider as a percentage of its
// range, and reads a typed number as a tenth of the position (0..89).
inline constexpr int kTransitionMax = 890;
int TransitionSlider(float threshold);
int TransitionPercent(int slider);
float ThresholdFromSlider(int slider);
float ThresholdFromTyped(double typed, int& sliderOut);
// The threshold within 0.01..0.9 and its slope 1 / t: a threshold of 0 or
// NaN takes 0.01 (slope 100); the page's own thresholds pass unchanged.
void SettleShadowSlope(Texture& material);
