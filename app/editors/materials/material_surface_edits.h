#pragma once
// The value rules of the bumps, highlights and reflections pages: whole
// percentages and their sliders, typed percentages held to a page's limit,
// the blur angle (b = sin(a) / 2) with the pages' own constants, and the
// highlight colour between the material's floats and the swatch's bytes.
// Arithmetic in double; sliders truncate, never round.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/foundation/colour.h"
#include "engine/foundation/vecteur.h"

// "%.0f%" of percent, in the C locale.
std::string WholePercentText(double percent);
// "%.1f" then the degree sign (Latin-1 0xB0).
std::string AngleText(double degrees);

// A typed percentage within 0..maximum: the value (percent / 100) and the
// slider's position (the percentage within 0..100, truncated).
struct TypedPercent {
  float value;
  int slider;
};
TypedPercent ReadPercent(std::string_view text, float maximum);

// The blur b of a material as the reflections page shows it: b outside
// 0..0.5 or not a number counts as its nearer end (NaN as 0).
int BlurSlider(float blur);
double BlurDegrees(float blur);
// b of a typed angle (0..90 degrees) and the slider's position for it.
struct TypedBlur {
  float blur;
  int slider;
};
TypedBlur ReadBlurAngle(std::string_view text);
// b and the shown angle of a slider position (a step is 0.2 degree).
float BlurFromSlider(int position);
double SliderDegrees(int position);

// A colour float 0..1 as a byte, truncated (out of range: the nearer end).
std::uint8_t ColourByte(float value);
// The swatch's colour of red, green, blue floats.
CLR ColourBytes(const VECFLOAT& colour);
// Stores bytes into the floats when they differ from the bytes the floats
// show; true when it stored. Equal bytes leave the floats unrounded.
bool StoreColourBytes(VECFLOAT& colour, const CLR& bytes);
