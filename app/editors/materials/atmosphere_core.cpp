/*
 * Converts between the scene's atmosphere settings and what sliders and edits show, and saves and
 * restores those settings. The ValueRow tables tie a slider and an edit to one field, with
 * functions between position, stored value and typed number; SliderPosition and FormatValue serve
 * them with clamping and text. The sun, fog and sky snapshots copy scene state in Take and write
 * it back in Restore, so Take has to run first. The remaining functions add, delete and step
 * through cloud layers, trace the fog curve and find the objects that use a material.
 */
#include "app/editors/materials/atmosphere_core.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "app/platform/c_locale.h"
#include "app/platform/message_box.h"
#include "app/platform/text_to_float.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/scene/list_expanders.h"
#include "app/scenewindow/atmosphere_load.h"
#include "app/scenewindow/object_creation.h"
#include "app/scenewindow/scene_deleters.h"
#include "app/scenewindow/scene_document.h"
#include "app/scenewindow/material_indices.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/object3d.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/rotation.h"
#include "engine/geometry/light.h"
#include "engine/materials/texture.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180;
// Sky angles are stored as the height they reach at this horizontal distance, so 45 degrees is
// kept as 1e8.
constexpr double kSkyDistance = 1e8;
// What the program adds before truncating a position.
constexpr double kPositionMargin = 1e-3;
constexpr int kEditCharacters = 19;

double TanHeight(double degrees) { return std::tan(degrees * kDegree) * kSkyDistance; }
double AngleOf(double height) { return std::atan(height / kSkyDistance) / kDegree; }

}  // namespace

// Values past float's range, infinities included, become the largest finite float of their sign,
// because casting an out-of-range double is undefined. NaN stays NaN.
float SaturatedFloat(double value) {
  if (std::isnan(value)) return static_cast<float>(value);
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

int SliderPosition(double value, int maximum) {
  // NaN would fail both range tests below and reach the int cast, so it is taken out first.
  // Infinities end at 0 or at maximum.
  if (std::isnan(value)) return 0;
  // A float 0.29 times 100 comes to just under 29; the margin lets it truncate to 29 and not to
  // 28.
  const double p = std::trunc(value + kPositionMargin);
  if (p <= 0) return 0;
  if (p >= maximum) return maximum;
  return static_cast<int>(p);
}

// The format must hold exactly one conversion, for a double. Text past 63 characters is cut.
std::string FormatValue(const char* format, double value) {
  CNumericScope c;
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Longer text is cut to its first 19 characters before the conversion, not refused.
float ReadTyped(const std::string& text, float minimum, float maximum) {
  return TextToFloat(std::string_view(text).substr(0, kEditCharacters), minimum, maximum);
}

// Each row's five functions give, in order: the stored value of a slider position, the number
// shown for a value, the value of a typed number, the position of a typed number, and the position
// of a value. Where the fourth casts to float, it repeats the rounding of the stored field, so
// typing a number and reading the field back lead to the same position.
const std::vector<ValueRow<TPaysage>>& SkyRows() {
  // The first row's position is the angle plus 10, so 0 to 90 covers -10 to 80 degrees; the
  // second's is the angle less 2, so 0 to 88 covers 2 to 90.
  static const std::vector<ValueRow<TPaysage>> rows{
      {10112, 10390, 90, &TPaysage::SkyMapLowest, "%.2f\xB0", -1e6f, 1e6f, [](int p) { return TanHeight(p - 10); },
       [](double v) { return AngleOf(v); }, [](double a) { return TanHeight(a); }, [](double a) { return a + 10; },
       [](double v) { return AngleOf(v) + 10; }},
      {10195, 10389, 88, &TPaysage::SkyMapHeight, "%.2f\xB0", 2.0f, 1e6f, [](int p) { return TanHeight(p + 2); },
       [](double v) { return AngleOf(v); }, [](double a) { return TanHeight(a); }, [](double a) { return a - 2; },
       [](double v) { return AngleOf(v) - 2; }},
      {10104, 10387, 1000, &TPaysage::SkyFogMaxAltitude, "%.0f", -1e6f, 1e6f, [](int p) { return p * 250000.0; },
       [](double v) { return v * 1e-6; }, [](double t) { return t * 1e6; }, [](double t) { return static_cast<float>(t * 1e6) * 4e-6; },
       [](double v) { return v * 4 * 1e-6; }},
      {10165, 10386, 100, &TPaysage::SkyFogThickness, "%.0f%%", 0.0f, 1e6f, [](int p) { return p * 0.01; },
       [](double v) { return v * 100; }, [](double t) { return t * 0.01; }, [](double t) { return static_cast<float>(t * 0.01) * 100.0; },
       [](double v) { return v * 100; }},
      {10178, 10388, 100, &TPaysage::SkyMapSunDistortion, "%.0f%%", 0.0f, 1e6f, [](int p) { return p * 0.1; },
       [](double v) { return v * 10; }, [](double t) { return t * 0.1; }, [](double t) { return static_cast<float>(t * 0.1) * 10.0; },
       [](double v) { return v * 10; }},
  };
  return rows;
}

const std::vector<ValueRow<CloudLayer>>& CloudRows() {
  constexpr double kThird = 0.333333333;
  // The altitude edit shows three times the stored value, while the slider holds the stored value
  // less 1000. Typing 3000 gives 999.999999, which is 1000 as a float, hence position 0. The
  // exposure slider has its zero at position 200 and moves by 0.01.
  static const std::vector<ValueRow<CloudLayer>> rows{
      {10034, 10039, 9000, &CloudLayer::altitude, "%.0f", 0.0f, 1e6f, [](int p) { return p + 1000.0; },
       [](double v) { return v * 3; }, [](double t) { return t * kThird; },
       [](double t) { return static_cast<float>(t * kThird) - 1000.0; }, [](double v) { return v - 1000; }},
      {10334, 10388, 100, &CloudLayer::boostGlobal, "%.0f%%", 0.0f, 1e6f, [](int p) { return p * 0.01; },
       [](double v) { return v * 100; }, [](double t) { return t * 0.01; },
       [](double t) { return static_cast<float>(t * 0.01) * 100.0; }, [](double v) { return v * 100; }},
      {10335, 10389, 100, &CloudLayer::boostNearSun, "%.0f%%", 0.0f, 1e6f, [](int p) { return p * 0.01; },
       [](double v) { return v * 100; }, [](double t) { return t * 0.01; },
       [](double t) { return static_cast<float>(t * 0.01) * 100.0; }, [](double v) { return v * 100; }},
      {10081, 102, 100, &CloudLayer::horizonThickness, "%.0f%%", 0.0f, 1e6f, [](int p) { return p * 0.1; },
       [](double v) { return v * 10; }, [](double t) { return t * 0.1; },
       [](double t) { return static_cast<float>(t * 0.1) * 10.0; }, [](double v) { return v * 10; }},
      {10386, 10387, 400, &CloudLayer::exposure, "%+.2f diaph", -1e6f, 1e6f, [](int p) { return (p - 200) * 0.01; },
       [](double v) { return v; }, [](double t) { return t; }, [](double t) { return t * 100 + 200; },
       [](double v) { return v * 100 + 200; }},
  };
  return rows;
}

const std::vector<ValueRow<TPaysage>>& SunRows() {
  // The sun's size is stored as a cosine, so a larger disc means a smaller value. The last
  // function returns 0 for a value above 1, whose root would not be real.
  static const std::vector<ValueRow<TPaysage>> rows{
      // Its slider's own text is SunSizeText: the fill's shows the position it reads back.
      {kSunSizeSlider, 10386, 1000, &TPaysage::SunDiscCosine, "%.0f%%", 0.0f, 100000.0f,
       [](int p) { return static_cast<double>(SunDiscCosineOfPosition(p)); },
       [](double v) { return SunSizePosition(static_cast<float>(v)) * 0.1; },
       [](double t) { return 1 - (t * 0.001) * (t * 0.001); }, [](double t) { return t * 10; },
       [](double v) { return v > 1 ? 0.0 : std::sqrt(1 - v) * 10000; }},
      {10367, 10427, 100, &TPaysage::sunMaskedByClouds, "%.0f%%", 0.0f, 100.0f, [](int p) { return p * 0.01; },
       [](double v) { return v * 100; }, [](double t) { return t * 0.01; },
       [](double t) { return static_cast<float>(t * 0.01) * 100.0; }, [](double v) { return v * 100; }},
  };
  return rows;
}

const std::vector<ValueRow<TPaysage>>& LightRows() {
  constexpr double kAmbientScale = 66.66666666666667;
  // The two balances use different scales: position 100 stores 1.0 and shows 50% for the light
  // balance, but stores 1.5 and shows 100% for the ambient one. The exposure slider covers -2 to 2
  // with its zero at position 200.
  static const std::vector<ValueRow<TPaysage>> rows{
      {10120, 10119, 400, &TPaysage::exposure, "%+.2f diaph", -10.0f, 10.0f,
       [](int p) { return std::clamp(p * 0.01 - 2, -2.0, 2.0); }, [](double v) { return v; },
       [](double t) { return t; }, [](double t) { return t * 100 + 200; }, [](double v) { return v * 100 + 200; },
       &ExposureText},
      {10044, 10386, 200, &TPaysage::lightBalance, "%.0f%%", 0.0f, 100.0f, [](int p) { return p * 0.01; },
       [](double v) { return v * 50; }, [](double t) { return t * 0.02; },
       [](double t) { return static_cast<float>(t * 0.02) * 100.0; }, [](double v) { return v * 100; }},
      {10285, 10387, 100, &TPaysage::ambientLightBalance, "%.0f%%", 0.0f, 100.0f, [](int p) { return p * 0.015; },
       [](double v) { return v * kAmbientScale; }, [](double t) { return t * 0.015; }, [](double t) { return t; },
       [](double v) { return v * kAmbientScale; }},
  };
  return rows;
}

int SunSizePosition(float discCosine) {
  // A cosine above 1 would put a negative number under the root, so it counts as size 0. A cosine
  // of 0.99 gives sqrt(0.01) * 10000 = 1000, the slider's end, and smaller cosines stay there.
  if (discCosine > 1) return 0;
  return SliderPosition(std::sqrt(1.0 - discCosine) * 10000, 1000);
}

// The inverse of SunSizePosition within float rounding: position 500 gives 1 - 0.05 * 0.05 =
// 0.9975.
float SunDiscCosineOfPosition(int position) {
  const double s = position * 0.0001;
  return static_cast<float>(1 - s * s);
}

std::string SunSizeText(int position) { return FormatValue("%.0f%%", position * 0.1); }

// The sign comes from the value, not from the rounded text, so -0.004 reads "-0.00 diaph". Only an
// exact 0 takes the string resource.
std::string ExposureText(double exposure) {
  if (exposure == 0) {
    char none[200];
    LoadResString(none, 2, sizeof none);
    return none;
  }
  return (exposure > 0 ? "+" : "-") + FormatValue("%.2f diaph", std::fabs(exposure));
}

VECFLOAT ColourOfBytes(const CLR& colour) { return {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f}; }

// Undoes the offsets used by TurnSunToAzimuth and SetSunPitch, where z is 90 less the azimuth and
// x is the pitch plus 90.
SunAngles SunAnglesOf(const TDirectionLight& sun) {
  float ax = 0, ay = 0, az = 0, sx = 0, sy = 0, sz = 0;
  GetRotationMatrixAngles(sun.forward, ax, ay, az, sx, sy, sz);
  return {90.0 - az, ax - 90.0};
}

namespace {

// The qualified call takes Planar's version whatever TDirectionLight defines itself. Scale and the
// other three results are dropped.
VECTEUR StoredAngles(TDirectionLight& sun) {
  VECTEUR rotation, scale;
  float s1 = 0, s2 = 0, s3 = 0;
  sun.Planar::GetTransformParameters(rotation, scale, s1, s2, s3);
  return rotation;
}

}  // namespace

// Passes the difference between the wanted z angle and the present one. For azimuth 30 with z at
// 90, the wanted z is 60 and the turn is -30.
void TurnSunToAzimuth(TDirectionLight& sun, double azimuth, TDrawInfo* info) {
  const VECTEUR angles = StoredAngles(sun);
  sun.Rotate(0, 0, static_cast<float>((90 - azimuth) - angles.z), info, false);
}

// Passes full angles, not differences; y and z are the ones just read, so only x takes a new
// value.
void SetSunPitch(TDirectionLight& sun, double pitch, TDrawInfo* info) {
  const VECTEUR angles = StoredAngles(sun);
  sun.Rotate(static_cast<float>(pitch + 90), static_cast<float>(angles.y), static_cast<float>(angles.z), info, true);
}

// Null when the scene has no sun, and also when the sun found is not a TDirectionLight.
TDirectionLight* SceneSun(TPaysage& scene) { return dynamic_cast<TDirectionLight*>(FindSceneSun(scene)); }

TDirectionLight* CreateSun(SceneDocument& document) {
  auto* sun = new TDirectionLight;
  sun->SetName("Sun light");
  sun->SetWireFrameColor(4);
  CreationContext context(document.Scene);
  const VECTEUR centre = ViewCentreInWorld(document.Scene);
  sun->MoveTo(static_cast<float>(centre.x), static_cast<float>(centre.y), static_cast<float>(centre.z), &context.info);
  // An x angle of 180 is pitch 90 in the terms of SetSunPitch.
  sun->Rotate(180, 0, 0, &context.info, true);
  // The sun stays this function's to delete until AddObject accepts it; after a refusal the caller
  // gets null and the views are not redrawn.
  if (!document.AddObject(sun, -1, -1)) {
    delete sun;
    return nullptr;
  }
  document.RedrawViews(false);
  return sun;
}

namespace {

// The flags are not compared, so a sun that differs only in its layer or selection counts as
// unchanged in Restore. Numbers must match exactly.
bool SameSun(const TDirectionLight& a, const TDirectionLight& b) {
  return std::string_view(a.name) == std::string_view(b.name) && a.GetWireFrameColor() == b.GetWireFrameColor() &&
         a.center == b.center && a.normal == b.normal && a.forward == b.forward && a.colour == b.colour &&
         a.size == b.size && a.pointsAtCamera == b.pointsAtCamera;
}

}  // namespace

void SunSnapshot::Take(TPaysage& scene) {
  light_ = scene.lightColour;
  ambient_ = scene.ambientLightColour;
  applyToAll_ = scene.applyToAllLights;
  exposure_ = scene.exposure;
  balance_ = scene.lightBalance;
  ambientBalance_ = scene.ambientLightBalance;
  attach_ = scene.attachSunToCamera;
  const TDirectionLight* sun = SceneSun(scene);
  hasSun_ = sun != nullptr;
  // A whole copy is kept because the scene's sun may be gone by the time of Restore. Without a
  // sun, held_ keeps its former content and hasSun_ alone decides.
  if (sun) held_ = *sun;
  discCosine_ = scene.SunDiscCosine;
  masked_ = scene.sunMaskedByClouds;
}

// True only when a sun was added, altered or removed; a difference in the other settings alone
// still returns false. The same snapshot can be restored again, since nothing in it changes.
bool SunSnapshot::Restore(SceneDocument& document) const {
  TPaysage& scene = document.Scene;
  scene.lightColour = light_;
  scene.ambientLightColour = ambient_;
  scene.applyToAllLights = applyToAll_;
  scene.exposure = exposure_;
  scene.lightBalance = balance_;
  scene.ambientLightBalance = ambientBalance_;
  scene.attachSunToCamera = attach_;
  bool changed = false;
  TDirectionLight* sun = SceneSun(scene);
  if (hasSun_) {
    if (!sun) {
      auto* fresh = new TDirectionLight;
      // If the document refuses the new sun it is deleted here, and the remaining settings are
      // still restored.
      if (document.AddObject(fresh, -1, -1)) {
        sun = fresh;
        changed = true;
      } else {
        delete fresh;
      }
    }
    if (sun) {
      // Compared before the copy below, after which the two would match. A sun just added has
      // already set changed.
      changed = changed || !SameSun(*sun, held_);
      // The layer and the selection are the scene's, not the copy's.
      constexpr std::uint32_t kSceneBits = BasicObject::kLayerMask | BasicObject::kSelectedBit;
      // Read before the assignment overwrites the flags; the other bits then come from the copy.
      const std::uint32_t kept = sun->flags & kSceneBits;
      *sun = held_;
      sun->flags = (sun->flags & ~kSceneBits) | kept;
    }
  } else if (sun) {
    // Deselected while the document still holds it, then removed, and only after that handed over
    // for deletion.
    if (sun->IsSelected()) document.SetObjectSelected(sun, false);
    document.RemoveObject(sun);
    DeleteObjectDeferred(sun);
    changed = true;
  }
  scene.SunDiscCosine = discCosine_;
  scene.sunMaskedByClouds = masked_;
  return changed;
}

// Position 100 gives 1 / (2200 - 200) = 0.0005 and position 1000 gives 1 / (220 - 200) = 0.05. The
// divisor reaches zero at 1100 and is negative beyond, so positions must stay below that; the
// sliders end at 1000.
double DensityOfPosition(double position) { return position > 0 ? 1 / (220000 / position - 200) : 0; }

// The inverse of DensityOfPosition: 0.05 gives 220000 / (20 + 200) = 1000. Zero is answered apart
// to avoid dividing by it. Large densities approach 1100, which SliderPosition then holds to the
// slider's end.
double PositionOfDensity(double density) { return density != 0 ? 220000 / (1 / density + 200) : 0; }

// Thickness 0 gives 0, and thickness 1 gives (10^0.3 - 1) / 3, about 0.332.
double FalloffOfThickness(double thickness) { return (std::pow(10.0, 0.3 * thickness) - 1) / 3; }

double ThicknessOfFalloff(double falloff) {
  // Solves FalloffOfThickness for the thickness; the factor is 1 / 0.3. The absolute value keeps
  // the logarithm's argument at 1 or more, so a negative falloff reads like the positive one of
  // the same size.
  return std::log(std::fabs(3 * falloff) + 1) * 3.3333333333333335 / std::log(10.0);
}

namespace {

// Builds the row shared by fog and haze density, which differ in edit and field. The typed number
// is a position too: 100 stores 0.0005 and shows 100 again. The fourth function goes through a
// float density to round as the field does.
ValueRow<TPaysage> DensityRow(int slider, int edit, float TPaysage::*field) {
  return {slider, edit, 1000, field, "%.0f", 0.0f, 1000.0f, [](int p) { return DensityOfPosition(p); },
          // The edit shows the slider's position.
          [](double v) { return static_cast<double>(SliderPosition(PositionOfDensity(v), 1000)); },
          [](double t) { return DensityOfPosition(t); },
          [](double t) { return PositionOfDensity(static_cast<float>(DensityOfPosition(t))); },
          [](double v) { return PositionOfDensity(v); }};
}

}  // namespace

const std::vector<ValueRow<TPaysage>>& FogRows() {
  // The falloff slider counts thousandths of a thickness: position 500 is thickness 0.5, stored as
  // about 0.1375. The altitude slider covers -50 to 200 in steps of 2.5, so altitude 0 is position
  // 20. A typed altitude outside that span is clamped for the position only, not for the value.
  static const std::vector<ValueRow<TPaysage>> rows{
      DensityRow(10081, 102, &TPaysage::FogDensity),
      {10350, 10387, 1000, &TPaysage::AltitudeFogFalloff, "%.02f", 0.0f, 10.0f,
       [](int p) { return FalloffOfThickness(p * 0.001); },
       [](double v) { return SliderPosition(ThicknessOfFalloff(v) * 1000, 1000) * 0.001; },
       [](double t) { return FalloffOfThickness(t); }, [](double t) { return t * 1000; },
       [](double v) { return ThicknessOfFalloff(v) * 1000; }},
      {10363, 10038, 100, &TPaysage::AltitudeFogAltitude, "%.01f", -1e9f, 1e9f, [](int p) { return p * 2.5 - 50; },
       [](double v) { return v; }, [](double t) { return t; }, [](double t) { return (std::clamp(t, -50.0, 200.0) + 50) * 0.4; },
       [](double v) { return (v + 50) * 0.4; }},
  };
  return rows;
}

const ValueRow<TPaysage>& HazeRow() {
  static const ValueRow<TPaysage> row = DensityRow(10081, 10386, &TPaysage::HazeDensity);
  return row;
}

std::vector<CurvePoint> FogCurve(const TPaysage& scene, int width, int height) {
  // This fixed point lies outside the traced rows and keeps the result from being empty.
  std::vector<CurvePoint> points{{width / 2, -100}};
  const double k = scene.AltitudeFogFalloff * 3.0;
  const double h0 = scene.AltitudeFogAltitude;
  const double a = scene.AltitudeFogDensity, u = scene.FogDensity;
  const bool low = scene.AltitudeFogFalloff > 0;
  // The walk goes the way density grows: down from the top for a positive falloff, otherwise up
  // from the bottom. The break at the right edge can therefore end it without losing points
  // further on.
  for (int y = low ? height - 1 : 1; low ? y > 0 : y < height; y += low ? -1 : 1) {
    // The height stands for altitudes from -50 to 200, so the middle row is altitude 75.
    const double z = -50 + 250.0 * y / height;
    const double e = -(z - h0) * k;
    // Both limits skip exponentials too large to plot, and being written as negated tests they
    // skip NaN as well.
    if (!(e < 40)) continue;
    const float f = std::exp(static_cast<float>(e));
    if (!(f < 1e15f)) continue;
    // One pixel is a density of 0.0001, so 0.01 is drawn at x = 100.
    const double x = (a * f + u) * 10000;
    if (x < width) {
      points.push_back({x < 0 ? 0 : static_cast<int>(x), height - y});
    } else {
      // The first point past the right edge is pinned to the last column, so the curve visibly
      // reaches it.
      points.push_back({width - 1, height - y});
      break;
    }
  }
  return points;
}

void FogSnapshot::Take(const TPaysage& scene) {
  haze_ = scene.HazeColor;
  fog_ = scene.FogColor;
  hazeDensity_ = scene.HazeDensity;
  fogDensity_ = scene.FogDensity;
  falloff_ = scene.AltitudeFogFalloff;
  altitude_ = scene.AltitudeFogAltitude;
  altitudeDensity_ = scene.AltitudeFogDensity;
}

// Overwrites all these fields without comparing them and, unlike the sun's Restore, reports no
// change.
void FogSnapshot::Restore(TPaysage& scene) const {
  scene.HazeColor = haze_;
  scene.FogColor = fog_;
  scene.HazeDensity = hazeDensity_;
  scene.FogDensity = fogDensity_;
  scene.AltitudeFogFalloff = falloff_;
  scene.AltitudeFogAltitude = altitude_;
  scene.AltitudeFogDensity = altitudeDensity_;
}

// Defined here, where CloudLayer is a complete type, because destroying layers_ deletes the saved
// layers.
SkySnapshot::SkySnapshot() = default;
SkySnapshot::~SkySnapshot() = default;

void SkySnapshot::Take(const TPaysage& scene) {
  map_ = scene.SkyColorMap;
  fogMaxAltitude_ = scene.SkyFogMaxAltitude;
  fogThickness_ = scene.SkyFogThickness;
  lowest_ = scene.SkyMapLowest;
  height_ = scene.SkyMapHeight;
  distortion_ = scene.SkyMapSunDistortion;
  // Emptied first, so a second Take replaces the earlier layers and does not add to them.
  layers_.clear();
  for (int i = 0; i < CloudLayerCount(scene); ++i) {
    auto copy = std::make_unique<CloudLayer>();
    // A null entry is saved as a default layer, which keeps the count and the order of the others.
    if (const CloudLayer* layer = CloudLayerAt(scene, i)) *copy = *layer;
    layers_.push_back(std::move(copy));
  }
}

// The scene gets new layer objects, so a CloudLayer pointer or CloudLayerAt result obtained
// earlier is invalid afterwards.
void SkySnapshot::Restore(TPaysage& scene) const {
  scene.SkyColorMap = map_;
  scene.SkyFogMaxAltitude = fogMaxAltitude_;
  scene.SkyFogThickness = fogThickness_;
  scene.SkyMapLowest = lowest_;
  scene.SkyMapHeight = height_;
  scene.SkyMapSunDistortion = distortion_;
  if (!scene.cloudLayers) scene.cloudLayers = new TArray<CloudLayer*>();
  TArray<CloudLayer*>& list = *scene.cloudLayers;
  while (!list.IsEmpty()) {
    CloudLayer* layer = list.At(list.GetItemsInContainer() - 1);
    // Detached before the deletion, so the list does not hold a dead pointer; working from the end
    // moves no other entry.
    list.Detach(list.GetItemsInContainer() - 1);
    delete layer;
  }
  for (const auto& saved : layers_) {
    // Copies go into the scene while the snapshot keeps its own layers, so it can be restored more
    // than once.
    auto* layer = new CloudLayer();
    *layer = *saved;
    list.Add(layer);
  }
}

int CloudLayerCount(const TPaysage& scene) { return scene.cloudLayers ? scene.cloudLayers->GetItemsInContainer() : 0; }

CloudLayer* CloudLayerAt(const TPaysage& scene, int index) {
  // AddCloudLayer relies on null for index -1, which it passes when there is no layer yet.
  if (index < 0 || index >= CloudLayerCount(scene)) return nullptr;
  return scene.cloudLayers->At(index);
}

// Returns the new layer's index. The layer is added even when the material file cannot be read.
int AddCloudLayer(TPaysage& scene, const std::string& materialPath) {
  if (!scene.cloudLayers) scene.cloudLayers = new TArray<CloudLayer*>();
  const int last = CloudLayerCount(scene) - 1;
  auto* layer = new CloudLayer();
  layer->material = new Texture();
  // Into a fresh material first: a file that does not read whole leaves
  // the default material, never a half-read one.
  Texture read;
  if (ReadKindFile(materialPath, [&](TDataStream& stream) { return ReadMaterialFile(read, stream, nullptr, nullptr); }))
    *layer->material = read;
  const CloudLayer* previous = CloudLayerAt(scene, last);
  // Each new layer goes 1000 above the last in the list, not above the highest; the first one
  // starts at 1000.
  layer->altitude = previous ? previous->altitude + 1000 : 1000;
  scene.cloudLayers->Add(layer);
  return last + 1;
}

// Returns the index to show next: the same one, now the following layer, or the new last one. With
// three layers, deleting index 2 returns 1. An index outside the list deletes nothing, and an
// empty list gives 0.
int DeleteCloudLayer(TPaysage& scene, int index) {
  if (CloudLayer* layer = CloudLayerAt(scene, index)) {
    scene.cloudLayers->Detach(index);
    delete layer;
  }
  const int count = CloudLayerCount(scene);
  if (index >= count) index = count - 1;
  return index < 0 ? 0 : index;
}

// False means there was no earlier layer; the index is then set to 0, even from a negative value.
bool PreviousLayer(int& index) {
  if (index >= 1) {
    --index;
    return true;
  }
  index = 0;
  return false;
}

bool NextLayer(int& index, int count) {
  if (index + 1 < count) {
    ++index;
    return true;
  }
  // At the end the index is pulled back to the last layer, which also corrects one left too high
  // after deletions; with no layers it is 0.
  index = count > 0 ? count - 1 : 0;
  return false;
}

// Keeps the slots filled as far as n allows. If there were 6 slots and 10 materials, a first of 7
// would become 4, showing 4 to 9; with fewer materials than slots it is 0.
int SummaryFirst(int first, int n) {
  if (first < 0) first = 0;
  if (first + kSummarySlots - 1 >= n) first = n - kSummarySlots > 0 ? n - kSummarySlots : 0;
  return first;
}

std::string SummaryCaption(int n) {
  return "Summary of materials : " + std::to_string(n) + " material" + (n > 1 ? "s" : "") + " used in this landscape";
}

std::vector<BasicObject*> ObjectsUsingMaterial(const TPaysage& scene, int index) {
  std::vector<BasicObject*> found;
  if (!scene.objects || index < 0) return found;
  TArray<TObject3D*> leaves;
  // Aggregates are expanded, so the result holds their member objects and not the aggregates
  // themselves.
  ExpandListAllAggregates(&leaves, scene.objects);
  for (int i = 0; i < leaves.GetItemsInContainer(); ++i) {
    TObject3D* leaf = leaves.At(i);
    if (!leaf || leaf->type == BasicObject::TypeCamera || dynamic_cast<TLight*>(leaf)) continue;
    bool uses = false;
    // Any matching part is enough, and an object is listed once however many parts match. When the
    // call returns false, the object's own texture decides instead.
    if (!ForEachPartMaterial(leaf, [&](std::uint16_t& material) { uses = uses || material == index; }))
      uses = static_cast<int>(leaf->TObject3D::GetTexture()) == index;
    if (uses) found.push_back(leaf);
  }
  return found;
}

// An empty list gives false, just as one with every object selected does.
bool AnyUnselected(const std::vector<BasicObject*>& objects) {
  for (const BasicObject* object : objects)
    if (!object->IsSelected()) return true;
  return false;
}
