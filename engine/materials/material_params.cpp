/*
 * Computes the highlight, transparency and reflection of a material at a point, and compares and
 * copies those blocks. A variable block takes one function value, scales it to 0..10000, reads two
 * filter curves there and multiplies the results by the uniform values. The uniform highlight
 * instead reads a table that must be rebuilt whenever intensity or size changes. A transparency
 * block also owns an underlying material, which assignment copies deeply and the destructor
 * releases.
 */
#include "engine/materials/material_params.h"

#include <cmath>

#include "engine/foundation/engine_link.h"
#include "engine/materials/filter_evaluation.h"
#include "engine/materials/texture.h"

namespace {

// Truncation toward zero that stays defined for NaN (0) and for values past
// the range (the nearest end).
int TruncClamped(double v, int lo, int hi) {
  // NaN is the one value unequal to itself. Where 0 lies outside lo..hi, the end nearer to 0 is
  // returned instead.
  if (!(v == v)) return lo > 0 ? lo : (hi < 0 ? hi : 0);
  // The ends are tested before the cast, because casting a double beyond int's range is undefined.
  if (v <= lo) return lo;
  if (v >= hi) return hi;
  return static_cast<int>(v);
}

int Trunc(double v) { return TruncClamped(v, -2147483647 - 1, 2147483647); }

// The position on the filter curves of a variable block: the function value
// on the 0..10000 scale.
float VariablePosition(Fonction3D& function, const VECTEUR& p, const VECTEUR& n, BasicObject* object, bool world) {
  return function.ExtraireFonction(p, n, object, world) * 10000.0f;
}

// The three heads compare their filters and function only while variable.
template <class Block>
bool SameVariablePart(const Block& a, const Block& b, const FiltreNumerique& aFirst, const FiltreNumerique& bFirst,
                      const FiltreNumerique& aSecond, const FiltreNumerique& bSecond) {
  // Testing a alone is enough: the callers compare the two variable flags first.
  if (!a.variable) return true;
  return aFirst == bFirst && aSecond == bSecond && a.function == b.function;
}

}  // namespace

// ---- SpecularParams

SpecularParams::SpecularParams() { CreateValueTable(); }

bool SpecularParams::operator==(const SpecularParams& o) const {
  return metallic == o.metallic && variable == o.variable && functionScale == o.functionScale &&
         colour == o.colour && intensity == o.intensity && size == o.size &&
         SameVariablePart(*this, o, intensityFilter, o.intensityFilter, sizeFilter, o.sizeFilter);
}

// Rebuilds the table with the new numbers. Code that writes intensity or size directly has to call
// CreateValueTable itself, or uniform highlights keep the old values.
void SpecularParams::SetSpecularParams(float newIntensity, float newSize, bool newMetallic) {
  intensity = newIntensity;
  size = newSize;
  metallic = newMetallic ? 1 : 0;
  CreateValueTable();
}

void SpecularParams::GetSpecularParams(float& outIntensity, float& outSize, bool& outMetallic) const {
  outIntensity = intensity;
  outSize = size;
  outMetallic = metallic != 0;
}

void SpecularParams::CreateValueTable() {
  const float exponent = static_cast<float>(std::exp(6.0 * size));
  for (int i = 0; i < kTableSize; ++i) {
    // Entry i stands for a cosine of i / 250. At intensity 0.4 and size 0.35 the exponent is
    // e^2.1, about 8.17, so entry 250 is 1 x 0.4 x 255 = 102 and entry 125 truncates to 0.
    const double v = std::pow(0.004 * i, static_cast<double>(exponent)) * intensity * 255.0;
    valueTable[i] = static_cast<std::int16_t>(TruncClamped(v, -32768, 32767));
  }
}

int SpecularParams::ExtraireBrill1() const { return Trunc(intensity * 255.0f); }

float SpecularParams::ExtraireBrill2() const { return std::exp(size * 6.0f); }

int SpecularParams::ExtraireBrillance(const VECTEUR& p, const VECTEUR& n, float k, BasicObject* object, bool world,
                                      float boost) {
  // Written as a negation so that NaN gives 0 too, along with cosines of 0 or less.
  if (!(k > 0)) return 0;
  if (variable) {
    const float v = VariablePosition(function, p, n, object, world);
    const int peak = Trunc(ExtraireFiltre(v, &intensityFilter) * 255.0f * intensity);
    const float exponent = std::exp(ExtraireFiltre(v, &sizeFilter) * 6.0f * size);
    return Trunc(std::pow(k, exponent) * (peak + boost));
  }
  // A cosine a little past 1 (rounding) or anything larger reads the last entry.
  const int index = TruncClamped(k * 250.0f, 0, kTableSize - 1);
  if (boost == 0) return valueTable[index];
  // The added 1 keeps the divisor from being 0 at intensity 0. With a top entry of 102 and boost
  // 1, a cosine of 1 gives 102 x (255 + 103) / 103, truncated to 354, so the result can pass 255.
  const float top = valueTable[kTableSize - 1] + 1.0f;
  return Trunc(valueTable[index] * (255.0f * boost + top) / top);
}

// ---- TransparencyParams

TransparencyParams& TransparencyParams::operator=(const TransparencyParams& o) {
  // Without this return, self-assignment would swap the underlying material for a copy and leave
  // outside pointers to it dangling.
  if (this == &o) return *this;
  // The source may live inside our own underlying material: copy it before
  // anything of ours is released.
  Texture* copy = nullptr;
  if (o.underlyingMaterial) {
    copy = new Texture(*o.underlyingMaterial);
    copy->owner = ownerMaterial;
  }
  variable = o.variable;
  transparencyFilter = o.transparencyFilter;
  blurFilter = o.blurFilter;
  function = o.function;
  functionScale = o.functionScale;
  variableMode = o.variableMode;
  refractionIndex = o.refractionIndex;
  reflectiveWithAngle = o.reflectiveWithAngle;
  fadeOutColour = o.fadeOutColour;
  lightColour = o.lightColour;
  clearness = o.clearness;
  globalTransparency = o.globalTransparency;
  blur = o.blur;
  flareIntensity = o.flareIntensity;
  flareSpan = o.flareSpan;
  spareValue = o.spareValue;

  // Released last, since o may live inside the old material and the fields above are read from it.
  Texture* old = underlyingMaterial;
  underlyingMaterial = copy;
  ReleaseMaterial(old);
  return *this;
}

bool TransparencyParams::operator==(const TransparencyParams& o) const {
  if (!(variable == o.variable && clearness == o.clearness && globalTransparency == o.globalTransparency &&
        blur == o.blur && variableMode == o.variableMode && refractionIndex == o.refractionIndex &&
        reflectiveWithAngle == o.reflectiveWithAngle && fadeOutColour == o.fadeOutColour &&
        lightColour == o.lightColour && functionScale == o.functionScale && flareIntensity == o.flareIntensity &&
        flareSpan == o.flareSpan && spareValue == o.spareValue))
    return false;
  if (!SameVariablePart(*this, o, transparencyFilter, o.transparencyFilter, blurFilter, o.blurFilter)) return false;
  // Two absent materials are equal and one absent is a difference; two present ones are compared
  // by content, not by address.
  if (!underlyingMaterial || !o.underlyingMaterial) return !underlyingMaterial && !o.underlyingMaterial;
  return *underlyingMaterial == *o.underlyingMaterial;
}

TransparencyParams::~TransparencyParams() {
  Texture* old = underlyingMaterial;
  underlyingMaterial = nullptr;
  ReleaseMaterial(old);
}

float TransparencyParams::VariableTransparence(const VECTEUR& p, const VECTEUR& n, float& blurOut,
                                               BasicObject* object, bool world) {
  return TransparencyOfFunctionValue(function.ExtraireFonction(p, n, object, world), blurOut);
}

// Lets ShadeSimple pass in a function value it already has. With straight filters, v = 0.5,
// globalTransparency 0.7 and blur 0.3 give 0.35 and a blur of 0.15.
float TransparencyParams::TransparencyOfFunctionValue(float v, float& blurOut) {
  const float position = v * 10000.0f;
  blurOut = ExtraireFiltre(position, &blurFilter) * blur;
  return ExtraireFiltre(position, &transparencyFilter) * globalTransparency;
}

// ---- ReflexionParams

bool ReflexionParams::operator==(const ReflexionParams& o) const {
  return variable == o.variable && reflectivity == o.reflectivity && blur == o.blur &&
         variableMode == o.variableMode && functionScale == o.functionScale &&
         SameVariablePart(*this, o, reflectivityFilter, o.reflectivityFilter, blurFilter, o.blurFilter);
}

float ReflexionParams::VariableReflexion(const VECTEUR& p, const VECTEUR& n, float& blurOut, BasicObject* object,
                                         bool world) {
  const float v = VariablePosition(function, p, n, object, world);
  blurOut = ExtraireFiltre(v, &blurFilter) * blur;
  return ExtraireFiltre(v, &reflectivityFilter) * reflectivity;
}
