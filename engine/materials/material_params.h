#pragma once
// The highlight, transparency and reflection blocks of a material, and its
// cycling numbers. Each block is uniform (one value for the whole surface) or
// variable: a function of the point read through two filter curves, whose
// maxima are the uniform values.
#include <cstdint>

#include "engine/foundation/colour.h"
#include "engine/foundation/filter.h"
#include "engine/foundation/vecteur.h"
#include "engine/materials/fonction3d.h"

class BasicObject;
class Texture;

// A uniform block's answer, its own value and blur; a variable block's, its variable part.
template <class VariablePart>
inline float BlockValue(bool variable, float uniform, float blur, float& blurOut, VariablePart&& variablePart) {
  if (variable) return variablePart();
  blurOut = blur;
  return uniform;
}

class SpecularParams {
 public:
  static constexpr int kTableSize = 251;

  std::uint8_t variable = 0;
  FiltreNumerique intensityFilter;
  FiltreNumerique sizeFilter;
  Fonction3D function;
  VECFLOAT functionScale{1, 1, 1};
  VECFLOAT colour{1, 1, 1};
  float intensity = 0.4f;
  float size = 0.35f;  // the highlight exponent is e^(6 size)
  std::uint8_t metallic = 0;
  // Uniform highlight by 250ths of the cosine; follows intensity and size.
  std::int16_t valueTable[kTableSize];

  SpecularParams();
  // The table is not compared: it follows from intensity and size.
  bool operator==(const SpecularParams& o) const;

  void SetSpecularParams(float intensity, float size, bool metallic);
  void GetSpecularParams(float& intensity, float& size, bool& metallic) const;
  void CreateValueTable();
  int ExtraireBrill1() const;
  float ExtraireBrill2() const;
  // k is the cosine between the mirror and the light directions; boost
  // brightens uniform highlights (the shading passes the reflectivity).
  int ExtraireBrillance(const VECTEUR& p, const VECTEUR& n, float k, BasicObject* object, bool world,
                        float boost);
};

class TransparencyParams {
 public:
  std::uint8_t variable = 0;
  FiltreNumerique transparencyFilter;
  FiltreNumerique blurFilter;
  Fonction3D function;
  VECFLOAT functionScale{1, 1, 1};
  std::int32_t variableMode = 2;  // kept with the variable part; nothing reads it
  float refractionIndex = 1.0f;
  float reflectiveWithAngle = 4.0f;
  CLR fadeOutColour{166, 100, 0};  // stored blue, green, red
  CLR lightColour{240, 255, 190};
  float clearness = 1.0f / 2100;
  float globalTransparency = 0;
  Texture* underlyingMaterial = nullptr;  // owned
  float blur = 0;                         // sin(angle) / 2
  float flareIntensity = 8.0f;
  float flareSpan = 0.9f;
  float spareValue = 0;
  Texture* ownerMaterial = nullptr;  // the material holding this block

  TransparencyParams() = default;
  // A copy held by nobody: its owner stays null.
  TransparencyParams(const TransparencyParams& o) { *this = o; }
  // Every field but the owner; the underlying material is copied afresh
  // (owned by ownerMaterial) before the old one is released, so that a block
  // may be assigned from one held by its own underlying material.
  TransparencyParams& operator=(const TransparencyParams& o);
  bool operator==(const TransparencyParams& o) const;
  ~TransparencyParams();

  // Inline for a uniform block (most of them): every hit asks.
  float ExtraireTransparence(const VECTEUR& p, const VECTEUR& n, float& blurOut, BasicObject* object, bool world) {
    return BlockValue(variable, globalTransparency, blur, blurOut,
                      [&] { return VariableTransparence(p, n, blurOut, object, world); });
  }
  float VariableTransparence(const VECTEUR& p, const VECTEUR& n, float& blurOut, BasicObject* object, bool world);
  // The variable part for the function's value v at the point.
  float TransparencyOfFunctionValue(float v, float& blurOut);
};

class ReflexionParams {
 public:
  std::uint8_t variable = 0;
  FiltreNumerique reflectivityFilter;
  FiltreNumerique blurFilter;
  Fonction3D function;
  VECFLOAT functionScale{1, 1, 1};
  std::int32_t variableMode = 2;
  float reflectivity = 0;
  float blur = 0;

  bool operator==(const ReflexionParams& o) const;

  // Inline for a uniform block (most of them): every hit asks.
  float ExtraireReflexion(const VECTEUR& p, const VECTEUR& n, float& blurOut, BasicObject* object, bool world) {
    return BlockValue(variable, reflectivity, blur, blurOut,
                      [&] { return VariableReflexion(p, n, blurOut, object, world); });
  }
  float VariableReflexion(const VECTEUR& p, const VECTEUR& n, float& blurOut, BasicObject* object, bool world);
};

struct CycleParams {
  float amount = 0.8f;
  float scale = 0.05f;
  bool operator==(const CycleParams& o) const { return amount == o.amount && scale == o.scale; }
};
