/*
 * Converts between what the layer, turbulence, transformation and cycling controls show and what
 * their records store, and derives a layer's summary line, profile curve and matrix. The readers
 * pass typed text through TextToFloat with bounds, then replace values near or at zero that would
 * spoil a later division or logarithm. Several scales are stored as reciprocals, so their readers
 * invert and the slider functions invert back. The harmonics rules also need the current amplitude
 * and octave count, so those must be settled first.
 */
#include "app/editors/functions/layer_rules.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "app/editors/functions/function_lists.h"
#include "app/platform/c_locale.h"
#include "app/platform/text_to_float.h"
#include "app/render/load_picture.h"
#include "engine/materials/fonction3d.h"

namespace {
constexpr float kWide = 1e9f;
// Stands for a typed scale of 0. It lies above the 1e18 threshold of the display functions, which
// turn it back into 0.
constexpr float kInfiniteScale = 1e19f;
constexpr std::size_t kSummaryPathSize = 28;

float ShownScale(float scale) { return scale >= 1e18f ? 0.0f : scale; }
char Flag(std::uint8_t on, char letter) { return on ? letter : '-'; }
}  // namespace

std::string CText(const char* format, ...) {
  // Must be in force before the formatting below, so that numbers get a decimal point under a
  // comma locale.
  CNumericScope c;
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // vsnprintf returns the length the full text would have had, which can exceed the buffer; the
  // minimum keeps 511 characters at most. A negative result means a format error and gives an
  // empty string.
  return n < 0 ? std::string() : std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

std::string ScaleText(float scale) { return scale > 1e18f ? std::string("0.000") : CText("%.3f", scale); }

float ReadScale(std::string_view text) {
  float v = TextToFloat(text, -kWide, kWide);
  if (std::fabs(v) < 1e-8f) v = 0;
  return v == 0 ? kInfiniteScale : v;
}

float ReadAmplitude(std::string_view text) {
  const float v = TextToFloat(text, -kWide, kWide);
  return v == 0 ? 1.0f : v;
}

float ReadField(std::string_view text) { return TextToFloat(text, -kWide, kWide); }

// The fraction is dropped towards zero, so -2.7 gives -2. The bounds of 1e9 keep the value within
// 32 bits.
std::int32_t ReadPictureOffset(std::string_view text) {
  return static_cast<std::int32_t>(std::trunc(TextToFloat(text, -kWide, kWide)));
}

std::string LayerSummary(const FNCT& layer, int index) {
  const int n = index + 1;
  if (layer.noiseCode == 0) return CText("%d : %s", n, " Null");
  // A picture layer shows two scale values and no fractal flag, unlike the noise layers below.
  if (layer.kind == 1) {
    const std::string path = ShortenPathForDisplay(layer.picture.name, kSummaryPathSize);
    return CText("%d : %s %.1f {%.1f,%.1f} {%.1f,%.1f,%.1f} %c%c", n, path.c_str(), layer.amplitude,
                 ShownScale(layer.scale.x), ShownScale(layer.scale.y), layer.origin.x, layer.origin.y,
                 layer.origin.z, Flag(layer.turbulenceOn, 'T'), Flag(layer.rotationOn, 'R'));
  }
  // The name table has to be filled before it is read on the next line.
  FillNoiseTypeNames();
  const char* name = layer.noiseCode < kNoiseCodes ? NoiseTypeNames[layer.noiseCode] : "";
  return CText("%d : %s  %.1f {%.1f,%.1f,%.1f} {%.1f,%.1f,%.1f} %.1f %c%c%c", n, name, layer.amplitude,
               ShownScale(layer.scale.x), ShownScale(layer.scale.y), ShownScale(layer.scale.z), layer.origin.x,
               layer.origin.y, layer.origin.z, layer.offset, Flag(layer.fractalOn, 'F'),
               Flag(layer.turbulenceOn, 'T'), Flag(layer.rotationOn, 'R'));
}

std::vector<int> ProfileRows(const Fonction3D& prepared, BasicObject* shape, int axis, int w, int h) {
  std::vector<int> rows;
  if (w <= 0 || h <= 0 || axis < 0 || axis > 2) return rows;
  rows.reserve(static_cast<std::size_t>(w));
  VECTEUR normal{0, 0, 0};
  (axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z) = 1;
  for (int i = 0; i < w; ++i) {
    // Samples run from -7.5 up to, but not including, 7.5: with w = 300 the step is 0.05 and
    // column 150 lies at 0.
    const float t = -7.5f + 15.0f * static_cast<float>(i) / static_cast<float>(w);
    float p[3] = {0, 0, 0};
    p[axis] = t;
    const float v = prepared.ExtraireFonction(p[0], p[1], p[2], normal, shape, true);
    // Rows count downwards: a value of 1 gives row 0 and a value of 0 gives h - 1. Values outside
    // 0 to 1 give rows outside that span, as nothing is clipped here.
    rows.push_back(static_cast<int>((1.0f - v) * static_cast<float>(h - 1)));
  }
  return rows;
}

// ---- fractal layer ----

float SliderValue(int position) { return static_cast<float>(position) * 0.01f + 0.5f; }

// Undoes SliderValue on the reciprocal: a factor of 0.8 is a scale of 1.25 and gives 75. Large
// factors give negative positions.
int FractalScaleSlider(float frequencyFactor) {
  return frequencyFactor == 0 ? 0 : static_cast<int>(100.0f / frequencyFactor - 50.0f);
}

int AmplitudeSlider(float amplitudeFactor) { return static_cast<int>(amplitudeFactor * 100.0f - 50.0f); }

std::int32_t ReadOctaves(std::string_view text, float maximum) {
  return static_cast<std::int32_t>(TextToFloat(text, 1, maximum));
}

float ReadFractalScale(std::string_view text) {
  float v = TextToFloat(text, -kWide, kWide);
  // Negative scales are raised to the minimum too, so -3 is stored as 10000; the turbulence scale
  // keeps its sign instead.
  if (v < 0.0001f) v = 0.0001f;
  return 1.0f / v;
}

float ReadFractalAmplitude(std::string_view text) {
  const float v = TextToFloat(text, -kWide, kWide);
  return v < 0.1f ? 0.1f : v;
}

// ---- turbulence ----

float ReadTurbulenceScale(std::string_view text) {
  float v = TextToFloat(text, -kWide, kWide);
  if (std::fabs(v) < 0.0001f) v = 0.0001f;
  return 1.0f / v;
}

float ReadTurbulenceAmplitude(std::string_view text) {
  const float v = TextToFloat(text, -kWide, kWide);
  return std::fabs(v) < 1e-8f ? 1e-8f : v;
}

float HarmonicsLimit(float amplitude, int octaves) {
  if (amplitude == 0) return 1.0f;
  // The logarithm has no value below 0: no bound from above then.
  if (amplitude < 0) return std::numeric_limits<float>::infinity();
  // This is 1e6 divided by the amplitude to the power of the octaves, so a gain at the limit times
  // that power is 1e6. Amplitude 2 with one octave allows 500000.
  return static_cast<float>(1e6 * std::exp(-std::log(static_cast<double>(amplitude)) * octaves));
}

float ReadHarmonics(std::string_view text, float amplitude, int octaves) {
  const float v = amplitude != 0 ? TextToFloat(text, -1e6f, HarmonicsLimit(amplitude, octaves)) : TextToFloat(text, 0, 1);
  return std::fabs(v) < 0.1f ? 0.1f : v;
}

float SliderHarmonics(int position, float amplitude, int octaves) {
  // With amplitude 100 and three octaves the limit is 1, so position 100 yields 1 and not 1.5.
  return std::min(SliderValue(position), HarmonicsLimit(amplitude, octaves));
}

// ---- transformation ----

Matrix TransformationMatrix(const float rotation[3], const float twist[3]) {
  constexpr double kDegree = 3.141592654 / 180;
  float c[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  auto turn = [&](int a, int b, float degrees) {
    const float s = static_cast<float>(std::sin(degrees * kDegree)), k = static_cast<float>(std::cos(degrees * kDegree));
    // Both old entries are saved first, since each new one needs the two of them.
    const float ca = c[a], cb = c[b];
    c[a] = k * ca + s * cb;
    c[b] = -s * ca + k * cb;
  };
  // The first two turns both change entry 8, so their order counts: 30 and 30 degrees leave 0.5,
  // 0.433 and 0.75 in the last row, still of length 1.
  turn(6, 8, twist[0]);
  turn(7, 8, twist[1]);
  turn(3, 4, twist[2]);
  const double x = rotation[0] * kDegree, y = rotation[1] * kDegree, z = rotation[2] * kDegree;
  const float cx = static_cast<float>(std::cos(x)), sx = static_cast<float>(std::sin(x));
  const float cy = static_cast<float>(std::cos(y)), sy = static_cast<float>(std::sin(y));
  const float cz = static_cast<float>(std::cos(z)), sz = static_cast<float>(std::sin(z));
  const float r[9] = {cz * cy + sz * sx * sy, -sz * cx, -cz * sy + sz * sx * cy,
                      sz * cy - cz * sx * sy, cz * cx,  -sz * sy - cz * sx * cy,
                      cx * sy,                sx,       cx * cy};
  Matrix result, turned;
  for (int k = 0; k < 9; ++k) {
    result.m[k / 3][k % 3] = c[k];
    turned.m[k / 3][k % 3] = r[k];
  }
  // Matrix products do not commute, so swapping the twist and rotation factors would change the
  // result.
  result *= turned;
  // The angles travel with the matrix built from them, so a caller that takes the result keeps
  // both in step.
  for (int k = 0; k < 3; ++k) result.rotation[k] = rotation[k], result.slant[k] = twist[k];
  return result;
}

void ResetWildRotation(float rotation[3]) {
  if (std::fabs(rotation[0]) > 1e8f || std::fabs(rotation[1]) > 1e8f || std::fabs(rotation[2]) > 1e8f)
    rotation[0] = rotation[1] = rotation[2] = 0;
}

// ---- cycling ----

std::string CyclingAmountText(float first) {
  // Rounded: 0.8 is 19.99999 per cent in single precision.
  return CText("%d%%", static_cast<int>(std::lround((1.0 - static_cast<double>(first)) * 100.0)));
}

float ReadCyclingAmount(std::string_view text) { return 1.0f - TextToFloat(text, -kWide, kWide) * 0.01f; }

float ReadCyclingScale(std::string_view text) {
  const float v = TextToFloat(text, -kWide, kWide);
  // Only an exact 0 is replaced; a typed 40 is stored as 0.025.
  return v == 0 ? 1e9f : 1.0f / v;
}
