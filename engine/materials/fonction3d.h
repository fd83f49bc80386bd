#pragma once
// A procedural function of 3D space with values in 0..1: its layers combined
// by one mode. A combined function also carries two sub-functions and two
// filters, which are copied, compared and prepared with it.
#include <cstdint>
#include <vector>

#include "engine/foundation/filter.h"
#include "engine/foundation/vecteur.h"
#include "engine/materials/fnct.h"
#include "engine/materials/function_options.h"
#include "runtime/kor_array.h"

class BasicObject;

class Fonction3D : public TArray<FNCT> {
 public:
  // One default layer, mode 0, the default preview options.
  Fonction3D();
  Fonction3D(const Fonction3D& o);
  // Sub-functions go through the engine link's function deleter.
  ~Fonction3D();
  // Copies first and releases the old parts afterwards, so the source may be
  // one of this function's own parts; self-assignment changes nothing. A
  // prepared source gives a copy of its user's values, not prepared.
  Fonction3D& operator=(const Fonction3D& o);
  bool operator==(const Fonction3D& o) const;
  bool operator!=(const Fonction3D& o) const { return !(*this == o); }

  float ExtraireFonction(float x, float y, float z, VECTEUR normal, BasicObject* object, bool centredOnObject) const;
  // Inline, as the next: every sample of a material's function comes through
  // here, and out of line each was a second call with its own copies.
  float ExtraireFonction(VECTEUR point, VECTEUR normal, BasicObject* object, bool centredOnObject) const {
    return ExtraireFonction(static_cast<float>(point.x), static_cast<float>(point.y), static_cast<float>(point.z),
                            normal, object, centredOnObject);
  }
  float ExtraireFonction(float x, float y, float z, float nx, float ny, float nz, BasicObject* object,
                         bool centredOnObject) const {
    return ExtraireFonction(x, y, z, VECTEUR{nx, ny, nz}, object, centredOnObject);
  }

  void RAZ();

  // True when ExtraireFonction gives o's value, to the bit, at every point:
  // both are procedural layers alike in every field to the bit (so -0 and
  // 0 differ, and NaN matches only itself). A picture layer never matches.
  bool EvaluatesAs(const Fonction3D& o) const;

  // Rescales the layers in place for an object size; DePreparer gives back
  // exactly the values Preparer found, whatever changed in between. A second
  // Preparer before DePreparer, or a DePreparer without Preparer, does nothing.
  void Preparer(VECFLOAT size, float factor);
  void DePreparer(VECFLOAT size, float factor);
  bool IsPrepared() const { return prepared_.active; }

  float amplitudeNorm = 1.0f;
  std::int16_t previewRows = 100;
  Options previewOptions;
  std::int32_t combination = 0;
  std::int32_t kind = 0;  // 0 layered, 1 combined
  Fonction3D* subFunction1 = nullptr;
  Fonction3D* subFunction2 = nullptr;
  FiltreNumerique* subFilter1 = nullptr;
  FiltreNumerique* subFilter2 = nullptr;
  float mixParameters[5] = {0.449f, 0.1f, 0.5f, 0.5f, 0.5f};
  VECFLOAT mixDirection{1, 0, 0};
  std::uint8_t mixFlags[3] = {0, 0, 1};
  VECFLOAT preparedSize;

 private:
  // What Preparer overwrote, per layer.
  struct SavedLayer {
    VECFLOAT origin, scale;
    float amplitude = 0;
    float turbulenceFrequency = 0;
  };
  struct PreparedState {
    bool active = false;
    float amplitudeNorm = 0;
    std::vector<SavedLayer> layers;
    bool subFunctionsPrepared = false;
  };

  // Writes the saved user values over layers (those still present).
  static void RestoreSaved(const PreparedState& saved, TArray<FNCT>& layers);

  PreparedState prepared_;
};

// Mixes of the editors' list, by code: see ExtraireFonction.
enum CombinationMode : std::int32_t {
  kBlend = 0,
  kAdd = 1,
  kMultiply = 2,
  kMax = 4,
  kMin = 5,
  kMaxAbs = 6,
  kMinAbs = 7,
  kVariableRoughness = 8,
  kVariableRoughnessAbs = 9,
};
