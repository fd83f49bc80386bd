#pragma once
// What the material editor's pages compute without a window: the scales of
// the mixed pages between a field, its slider and its edit, the readings of
// typed numbers, and turning a material into a mix of two and back.
// Arithmetic in double with the pages' own constants; fields stored as float.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/foundation/vecteur.h"

class Texture;

// Truncation toward zero that saturates at the int range; NaN gives 0.
int TruncToInt(double value);

// A typed number as the pages read it: at most 19 characters, then
// TextToFloat within [minimum, maximum].
float ReadTypedNumber(std::string_view text, float minimum, float maximum);
// printf's format in the C locale, whatever the process's locale.
std::string FormatC(const char* format, double value);

// The mixing proportion, kept as the upper edge of the blending strip
// (centre + width / 2): slider 0..1000, percent 0..100.
int ProportionSlider(const Texture& material);
double ProportionPercent(const Texture& material);
void SetProportionFromSlider(Texture& material, int position);
// t as typed (clamped to +-1e9); the slider's position.
int SetProportionFromPercent(Texture& material, double typed);

// The blending strip's width keeps centre + width / 2: slider 0..100.
int StripSlider(const Texture& material);
void SetStripFromSlider(Texture& material, int position);
int SetStripFromPercent(Texture& material, double typed);

// An influence (altitude, slope, orientation) 0..1: slider 0..100.
int InfluenceSlider(float influence);
float InfluenceFromSlider(int position);
// typed percent to the influence; slider through sliderOut.
float InfluenceFromPercent(double typed, int& sliderOut);

// The favoured azimuth in degrees 0..360 of the direction (x the sine of the
// azimuth, y its cosine); x out of [-1, 1] counts as its nearest end.
double AzimuthDegrees(const VECFLOAT& direction);
// Stores azimuth a's direction in x and y; z kept.
void SetAzimuth(VECFLOAT& direction, double degrees);
// The slider of a typed azimuth: truncated, clamped to 0..360.
int AzimuthSlider(double degrees);

// "Mix materials" checked: a copy of the material becomes sub-material 1, a
// default material sub-material 2, with a default distribution function and
// filter, distribution scale (1, 1, 1) and material scale 1. Nothing for a
// mix.
void MixMaterial(Texture& material);
// Unchecked: the material becomes its sub-material 1 (name included); both
// sub-materials go. Nothing for a simple material.
void UnmixMaterial(Texture& material);
// "One sided" and "Cast shadows" given to the direct children.
void CopySidesToChildren(Texture& material);
