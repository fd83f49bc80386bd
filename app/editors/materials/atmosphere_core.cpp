#include "app/editors/materials/atmosphere_core.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "app/platform/c_locale.h"
#include "app/platform/text_to_float.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/scene/list_expanders.h"
#include "app/scenewindow/material_indices.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/object3d.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/light.h"
#include "engine/materials/texture.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180;
constexpr double kSkyDistance = 1e8;
// What the program adds before truncating a position.
constexpr double kPositionMargin = 1e-3;
constexpr int kEditCharacters = 19;

double TanHeight(double degrees) { return std::tan(degrees * kDegree) * kSkyDistance; }
double AngleOf(double height) { return std::atan(height / kSkyDistance) / kDegree; }

}  // namespace

float SaturatedFloat(double value) {
  if (std::isnan(value)) return static_cast<float>(value);
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

int SliderPosition(double value, int maximum) {
  if (std::isnan(value)) return 0;
  const double p = std::trunc(value + kPositionMargin);
  if (p <= 0) return 0;
  if (p >= maximum) return maximum;
  return static_cast<int>(p);
}

std::string FormatValue(const char* format, double value) {
  CNumericScope c;
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

float ReadTyped(const std::string& text, float minimum, float maximum) {
  return TextToFloat(std::string_view(text).substr(0, kEditCharacters), minimum, maximum);
}

const std::vector<ValueRow<TPaysage>>& SkyRows() {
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

SkySnapshot::SkySnapshot() = default;
SkySnapshot::~SkySnapshot() = default;

void SkySnapshot::Take(const TPaysage& scene) {
  map_ = scene.SkyColorMap;
  fogMaxAltitude_ = scene.SkyFogMaxAltitude;
  fogThickness_ = scene.SkyFogThickness;
  lowest_ = scene.SkyMapLowest;
  height_ = scene.SkyMapHeight;
  distortion_ = scene.SkyMapSunDistortion;
  layers_.clear();
  for (int i = 0; i < CloudLayerCount(scene); ++i) {
    auto copy = std::make_unique<CloudLayer>();
    if (const CloudLayer* layer = CloudLayerAt(scene, i)) *copy = *layer;
    layers_.push_back(std::move(copy));
  }
}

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
    list.Detach(list.GetItemsInContainer() - 1);
    delete layer;
  }
  for (const auto& saved : layers_) {
    auto* layer = new CloudLayer();
    *layer = *saved;
    list.Add(layer);
  }
}

int CloudLayerCount(const TPaysage& scene) { return scene.cloudLayers ? scene.cloudLayers->GetItemsInContainer() : 0; }

CloudLayer* CloudLayerAt(const TPaysage& scene, int index) {
  if (index < 0 || index >= CloudLayerCount(scene)) return nullptr;
  return scene.cloudLayers->At(index);
}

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
  layer->altitude = previous ? previous->altitude + 1000 : 1000;
  scene.cloudLayers->Add(layer);
  return last + 1;
}

int DeleteCloudLayer(TPaysage& scene, int index) {
  if (CloudLayer* layer = CloudLayerAt(scene, index)) {
    scene.cloudLayers->Detach(index);
    delete layer;
  }
  const int count = CloudLayerCount(scene);
  if (index >= count) index = count - 1;
  return index < 0 ? 0 : index;
}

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
  index = count > 0 ? count - 1 : 0;
  return false;
}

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
  ExpandListAllAggregates(&leaves, scene.objects);
  for (int i = 0; i < leaves.GetItemsInContainer(); ++i) {
    TObject3D* leaf = leaves.At(i);
    if (!leaf || leaf->type == BasicObject::TypeCamera || dynamic_cast<TLight*>(leaf)) continue;
    bool uses = false;
    if (!ForEachPartMaterial(leaf, [&](std::uint16_t& material) { uses = uses || material == index; }))
      uses = static_cast<int>(leaf->TObject3D::GetTexture()) == index;
    if (uses) found.push_back(leaf);
  }
  return found;
}

bool AnyUnselected(const std::vector<BasicObject*>& objects) {
  for (const BasicObject* object : objects)
    if (!object->IsSelected()) return true;
  return false;
}
