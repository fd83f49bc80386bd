#pragma once
// What the atmosphere windows and the summary of materials do without a
// window: the value rows of their pages (slider, edit, field and the
// mappings between them), the texts in the C locale, the sky's Cancel
// snapshot, the cloud-layer list, the summary's slot arithmetic and the
// objects that use a material.
#include <memory>
#include <string>
#include <vector>

#include "app/editors/materials/material_surface_edits.h"
#include "engine/foundation/colour.h"
#include "engine/foundation/colour_map.h"
#include "engine/foundation/vecteur.h"
#include "engine/geometry/light_directional.h"

class BasicObject;
class CloudLayer;
class SceneDocument;
struct TDrawInfo;
struct TPaysage;

// A slider position from a value: in double, saturated (NaN 0), 10^-3 added
// before the truncation (a float field read back from its own position
// keeps that position), then clamped to 0..maximum.
int SliderPosition(double value, int maximum);
// printf's text of value in the C locale ("%.0f%%", "%.2f\xB0": Latin-1).
std::string FormatValue(const char* format, double value);
// An edit's text as the pages read it: its first 19 characters through
// TextToFloat.
float ReadTyped(const std::string& text, float minimum, float maximum);
// The float nearest value, saturated at the float range (NaN stays NaN).
float SaturatedFloat(double value);

// One slider with its companion edit over a float field of Holder (the
// scene for the sky page, a cloud layer for the clouds page).
template <class Holder>
struct ValueRow {
  int slider, edit, maximum;
  float Holder::*field;
  const char* format;
  float typedMinimum, typedMaximum;
  double (*fieldOfPosition)(int position);
  double (*shownOfField)(double field);  // the number the edit shows
  double (*fieldOfTyped)(double typed);
  double (*positionOfTyped)(double typed);
  double (*positionOfField)(double field);
  // The edit's text of the shown number where printf's format will not do.
  std::string (*text)(double shown) = nullptr;
};

template <class Holder>
std::string RowText(const ValueRow<Holder>& row, double shown) {
  return row.text ? row.text(shown) : FormatValue(row.format, shown);
}

// What a row writes: the edit's text and the slider's position.
struct RowTexts {
  std::string text;
  int position = 0;
};

// The slider moved to position: the field, then the edit's text.
template <class Holder>
std::string SlideRow(const ValueRow<Holder>& row, Holder& holder, int position) {
  holder.*row.field = SaturatedFloat(row.fieldOfPosition(position));
  return RowText(row, row.shownOfField(holder.*row.field));
}
// The edit's text changed: the field, then the slider's position.
template <class Holder>
int TypeRow(const ValueRow<Holder>& row, Holder& holder, const std::string& text) {
  const float typed = ReadTyped(text, row.typedMinimum, row.typedMaximum);
  holder.*row.field = SaturatedFloat(row.fieldOfTyped(typed));
  return SliderPosition(row.positionOfTyped(typed), row.maximum);
}
// The fill: both controls from the field.
template <class Holder>
RowTexts FillRow(const ValueRow<Holder>& row, const Holder& holder) {
  const double value = holder.*row.field;
  return {RowText(row, row.shownOfField(value)), SliderPosition(row.positionOfField(value), row.maximum)};
}

// The sky page's rows in the order its fill writes them: lowest altitude,
// map height, fog's maximum altitude, fog thickness, sun distortion.
const std::vector<ValueRow<TPaysage>>& SkyRows();
// The clouds page's rows in its fill order: altitude, global boost, boost
// near the sun, thickness near the horizon, exposure.
const std::vector<ValueRow<CloudLayer>>& CloudRows();
template <class Holder>
const ValueRow<Holder>* RowOf(const std::vector<ValueRow<Holder>>& rows, int id) {
  for (const ValueRow<Holder>& row : rows)
    if (row.slider == id || row.edit == id) return &row;
  return nullptr;
}

// The sun and light window's rows: the sun page's size of the sun (its
// slider's own text is p x 0.1: see SunSizeText) and masking by clouds, the light
// page's exposure, light balance and ambient balance.
const std::vector<ValueRow<TPaysage>>& SunRows();
const std::vector<ValueRow<TPaysage>>& LightRows();
inline constexpr int kSunSizeSlider = 10343;
// The size slider's position of a disc cosine (0 when no sun shows), the
// cosine of a position, and the text the slider writes. 1 - s^2 in a float
// keeps few digits of s^2, so a position need not read back as itself.
int SunSizePosition(float discCosine);
float SunDiscCosineOfPosition(int position);
std::string SunSizeText(int position);
// "None" (string 2) for 0, else the sign and "%.2f diaph" of the size.
std::string ExposureText(double exposure);
// The light page's colours back from their bytes (ColourBytes, truncated
// and saturated, is the material pages').
VECFLOAT ColourOfBytes(const CLR& colour);

// The sun's azimuth 90 - z and pitch x - 90 of its matrix's angles.
struct SunAngles {
  double azimuth, pitch;
};
SunAngles SunAnglesOf(const TDirectionLight& sun);
// Turns the sun about z to the azimuth, from its stored angles; sets its
// pitch keeping its y and z angles.
void TurnSunToAzimuth(TDirectionLight& sun, double azimuth, TDrawInfo* info);
void SetSunPitch(TDirectionLight& sun, double pitch, TDrawInfo* info);
// The scene's sun: its first top-level directional light, or null.
TDirectionLight* SceneSun(TPaysage& scene);
// A new sun, "Sun light" in colour 4, at the views' centre pointing down
// (a sun that points at the camera stands above it), inserted at the end
// of the active layer and the views redrawn. Null when no layer takes it
// (the message was shown, the light is gone).
TDirectionLight* CreateSun(SceneDocument& document);

// The sun and light window's Cancel: the seven light values, a copy of the
// sun (or that there was none), the sun's disc and its masking. Not the
// sun's colour map: its own editor committed it.
class SunSnapshot {
 public:
  void Take(TPaysage& scene);
  // Into the document's scene: the sun put back (inserted again when it
  // went), or taken out and deleted when the opening had none; the live
  // sun keeps its layer and selection. True when the sun changed.
  bool Restore(SceneDocument& document) const;
  bool HadSun() const { return hasSun_; }

 private:
  VECFLOAT light_, ambient_;
  std::uint8_t applyToAll_ = 0;
  float exposure_ = 0, balance_ = 0, ambientBalance_ = 0;
  bool attach_ = false;
  TDirectionLight held_;
  bool hasSun_ = false;
  float discCosine_ = 0, masked_ = 0;
};

// The fog and haze densities' shared scale: d(p) = 1 / (220000 / p - 200)
// with d(0) = 0, and p(d) = 220000 / (1 / d + 200) with p(0) = 0.
double DensityOfPosition(double position);
double PositionOfDensity(double density);
// The altitude fog's thickness t and its falloff (10^(0.3 t) - 1) / 3;
// back from |falloff|.
double FalloffOfThickness(double thickness);
double ThicknessOfFalloff(double falloff);
// The fog page's rows in its fill order: uniform fog, the altitude fog's
// thickness (the falloff's size; its sign is the radio buttons') and its
// altitude. The haze page's one row.
const std::vector<ValueRow<TPaysage>>& FogRows();
const ValueRow<TPaysage>& HazeRow();
// What every handled change of the fog page writes into AltitudeFogDensity.
inline constexpr float kAltitudeFogDensity = 0.0001f;

// The fog curve of a w x h picture: the pen's start (w / 2, -100), then
// each point a line goes to, altitude -50 at the bottom to 200 at the top
// and the density x 10000 in pixels from the left; it starts at the thin end.
struct CurvePoint {
  int x, y;
  bool operator==(const CurvePoint&) const = default;
};
std::vector<CurvePoint> FogCurve(const TPaysage& scene, int width, int height);

// The fog and haze window's Cancel: both colours and densities, the
// altitude fog's falloff and altitude, and its density, which every change
// of the fog page writes.
class FogSnapshot {
 public:
  void Take(const TPaysage& scene);
  void Restore(TPaysage& scene) const;

 private:
  CLR haze_, fog_;
  float hazeDensity_ = 0, fogDensity_ = 0, falloff_ = 0, altitude_ = 0, altitudeDensity_ = 0;
};

// The sky window's Cancel: the sky colour map, the five sky floats and
// copies of the cloud layers, as the opening found them.
class SkySnapshot {
 public:
  SkySnapshot();
  ~SkySnapshot();
  void Take(const TPaysage& scene);
  // Into scene, whichever scene it is now; the snapshot stays.
  void Restore(TPaysage& scene) const;
  int Layers() const { return static_cast<int>(layers_.size()); }

 private:
  TableDeCouleurs map_;
  float fogMaxAltitude_ = 0, fogThickness_ = 0, lowest_ = 0, height_ = 0, distortion_ = 0;
  std::vector<std::unique_ptr<CloudLayer>> layers_;
};

int CloudLayerCount(const TPaysage& scene);
CloudLayer* CloudLayerAt(const TPaysage& scene, int index);
// Appends a layer 1000 above the last (at 1000 on an empty list) with the
// material of materialPath when it reads whole, else a default material;
// the new layer's index.
int AddCloudLayer(TPaysage& scene, const std::string& materialPath);
// Deletes layer index (its material with it); the index of the layer to
// show then (the last one when index was past it, 0 on an empty list).
int DeleteCloudLayer(TPaysage& scene, int index);
// Previous and Next: false (a beep, the index left as it was) at an
// end. Signed, so an empty list has no layer to step to.
bool PreviousLayer(int& index);
bool NextLayer(int& index, int count);

// The summary of materials: five slots from first.
inline constexpr int kSummarySlots = 5;
// first as the fill leaves it for n materials: the last slots used
// whenever there are five materials or more.
int SummaryFirst(int first, int n);
std::string SummaryCaption(int n);
// The scroll bar's largest position.
inline int SummaryScrollMaximum(int n) { return n > kSummarySlots ? n - kSummarySlots : 0; }

// The leaf objects of the scene that use material index (cameras and
// lights skipped; a plant by its parts, a mesh by its faces), in the order
// ExpandListAllAggregates gives them.
std::vector<BasicObject*> ObjectsUsingMaterial(const TPaysage& scene, int index);
// Whether selecting them changes the selection: one of them unselected.
bool AnyUnselected(const std::vector<BasicObject*>& objects);
