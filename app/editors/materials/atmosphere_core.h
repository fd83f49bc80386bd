#pragma once
// What the atmosphere windows and the summary of materials do without a
// window: the value rows of their pages (slider, edit, field and the
// mappings between them), the texts in the C locale, the sky's Cancel
// snapshot, the cloud-layer list, the summary's slot arithmetic and the
// objects that use a material.
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/colour_map.h"

class BasicObject;
class CloudLayer;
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
};

// What a row writes: the edit's text and the slider's position.
struct RowTexts {
  std::string text;
  int position = 0;
};

// The slider moved to position: the field, then the edit's text.
template <class Holder>
std::string SlideRow(const ValueRow<Holder>& row, Holder& holder, int position) {
  holder.*row.field = SaturatedFloat(row.fieldOfPosition(position));
  return FormatValue(row.format, row.shownOfField(holder.*row.field));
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
  return {FormatValue(row.format, row.shownOfField(value)), SliderPosition(row.positionOfField(value), row.maximum)};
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
// Previous and Next: false (a beep, the index as the Part leaves it) at an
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
