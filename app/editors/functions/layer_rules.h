#pragma once
// The numbers of the function editor, its layer pages and the layer dialogs
// without a window: what a field shows, how a typed text becomes the
// record's value, the summary line of a layer, the profile curves and the
// transformation's matrix. Every number is printed and read in the C
// locale.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/matrix.h"

struct FNCT;
class Fonction3D;
class BasicObject;

// printf in the C locale, whatever the process locale is.
std::string CText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- the layer pages ----
// A scale as a page shows it: "0.000" above 1e18 (no variation along it).
std::string ScaleText(float scale);
// A typed scale: a magnitude below 1e-8 is 0, and 0 is stored as 1e19.
float ReadScale(std::string_view text);
// A typed amplitude: 0 is stored as 1.
float ReadAmplitude(std::string_view text);
// A typed number within -1e9..1e9 (origins, offsets).
float ReadField(std::string_view text);
// A typed picture offset, truncated toward zero.
std::int32_t ReadPictureOffset(std::string_view text);

// The editor's line of layer index (0-based); mapped pictures' paths
// shortened to 28 characters.
std::string LayerSummary(const FNCT& layer, int index);

// The profile of a prepared function along axis (0 X, 1 Y, 2 Z) in a w x h
// picture: the row of each column, t = -7.5 + 15 i / w on the axis.
std::vector<int> ProfileRows(const Fonction3D& prepared, BasicObject* shape, int axis, int w, int h);

// ---- the fractal-layer dialog ----
struct FractalFields {
  std::int32_t octaves;
  float frequencyFactor, amplitudeFactor;
};
// Slider positions: scale 1 / factor - 50 (0 for a factor of 0), amplitude
// factor x 100 - 50.
int FractalScaleSlider(float frequencyFactor);
int AmplitudeSlider(float amplitudeFactor);
// The slider's scale and amplitude: position x 0.01 + 0.5.
float SliderValue(int position);
// Typed: octaves 1..50 (whole part); scale below 0.0001 (negative ones too)
// becomes 0.0001, the factor its inverse; amplitude factor at least 0.1.
std::int32_t ReadOctaves(std::string_view text, float maximum);
float ReadFractalScale(std::string_view text);
float ReadFractalAmplitude(std::string_view text);

// ---- the turbulence dialog ----
// A typed scale: only magnitudes below 0.0001 are raised, to +0.0001; the
// frequency factor is its inverse.
float ReadTurbulenceScale(std::string_view text);
// A typed amplitude: a magnitude below 1e-8 becomes 1e-8.
float ReadTurbulenceAmplitude(std::string_view text);
// The harmonics' bound: 1e6 / amplitude^octaves for a positive amplitude,
// 1 for 0; none (infinity) for a negative one, whose typed value is
// bounded only below.
float HarmonicsLimit(float amplitude, int octaves);
// A typed harmonic factor within its bounds; a magnitude below 0.1 becomes 0.1.
float ReadHarmonics(std::string_view text, float amplitude, int octaves);
// The slider's harmonic factor: its value, at most the bound.
float SliderHarmonics(int position, float amplitude, int octaves);

// ---- the transformation dialog ----
// The matrix of the three rotation angles (x, y, z) and the three twist
// angles (degrees): the twists from the identity, times the rotation.
Matrix TransformationMatrix(const float rotation[3], const float twist[3]);
// A stored rotation beyond 1e8 in magnitude resets all three to 0.
void ResetWildRotation(float rotation[3]);

// ---- the cycling dialog ----
// "20%": the amount of a first parameter.
std::string CyclingAmountText(float first);
// Typed amount (per cent) to the first parameter.
float ReadCyclingAmount(std::string_view text);
// Typed scale to the second parameter: 1 / v, 1e9 for 0.
float ReadCyclingScale(std::string_view text);
