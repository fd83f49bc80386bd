/*
 * Evaluates a layered function at a point and looks after its copies, its comparison and its
 * temporary rescaling for a render. ExtraireFonction asks LayerValue for each layer, adds the
 * layer's offset, folds the results by combination and maps them to 0..1. Preparer rewrites the
 * layers in place and keeps the old values in prepared_, from which DePreparer and the assignment
 * read them back through RestoreSaved. The sub-functions and sub-filters are owned through raw
 * pointers, released by the destructor and replaced by the assignment.
 */
#include "engine/materials/fonction3d.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/foundation/engine_link.h"
#include "engine/materials/fractal_noise.h"
#include "engine/materials/layer_evaluation.h"

Fonction3D::Fonction3D() : TArray<FNCT>(1, 0, 1) {
  Add(FNCT());
  previewOptions = GetDefaultFunctionOptions();
}

// The in-class initialisers have already set the part pointers to null here, so the assignment
// finds no old parts.
Fonction3D::Fonction3D(const Fonction3D& o) : TArray<FNCT>(1, 0, 1) { *this = o; }

Fonction3D::~Fonction3D() {
  ReleaseFunction(subFunction1);
  ReleaseFunction(subFunction2);
  delete subFilter1;
  delete subFilter2;
}

void Fonction3D::RestoreSaved(const PreparedState& saved, TArray<FNCT>& layers) {
  // Saved values go back by index, and the smaller count bounds the loop because layers may have
  // been added or removed since Preparer. A combined function that lacked a part saved no layers,
  // so nothing is written for it.
  const int n = std::min(layers.Count(), static_cast<int>(saved.layers.size()));
  for (int i = 0; i < n; ++i) {
    FNCT& l = layers[i];
    const SavedLayer& s = saved.layers[static_cast<std::size_t>(i)];
    l.origin = s.origin;
    l.scale = s.scale;
    l.amplitude = s.amplitude;
    l.turbulence.frequency = s.turbulenceFrequency;
  }
}

Fonction3D& Fonction3D::operator=(const Fonction3D& o) {
  if (this == &o) return *this;
  // Everything is copied before anything is released: o may belong to one
  // of the parts released below.
  Fonction3D* newSub1 = o.subFunction1 ? new Fonction3D(*o.subFunction1) : nullptr;
  Fonction3D* newSub2 = o.subFunction2 ? new Fonction3D(*o.subFunction2) : nullptr;
  FiltreNumerique* newFilter1 = o.subFilter1 ? new FiltreNumerique(*o.subFilter1) : nullptr;
  FiltreNumerique* newFilter2 = o.subFilter2 ? new FiltreNumerique(*o.subFilter2) : nullptr;
  // Takes only the array of layers; the other members follow one by one, so a new member must be
  // added to this function by hand.
  TArray<FNCT> layers = o;
  float norm = o.amplitudeNorm;
  // The layers of a prepared source hold render values, so the local copy is put back to the saved
  // ones; the source itself stays prepared.
  if (o.prepared_.active) {
    RestoreSaved(o.prepared_, layers);
    norm = o.prepared_.amplitudeNorm;
  }
  Options options = o.previewOptions;
  const std::int16_t rows = o.previewRows;
  const std::int32_t mode = o.combination, k = o.kind;
  float mix[5];
  for (int i = 0; i < 5; ++i) mix[i] = o.mixParameters[i];
  const VECFLOAT direction = o.mixDirection;
  const std::uint8_t flags[3] = {o.mixFlags[0], o.mixFlags[1], o.mixFlags[2]};

  Fonction3D* oldSub1 = subFunction1;
  Fonction3D* oldSub2 = subFunction2;
  FiltreNumerique* oldFilter1 = subFilter1;
  FiltreNumerique* oldFilter2 = subFilter2;

  static_cast<TArray<FNCT>&>(*this) = std::move(layers);
  amplitudeNorm = norm;
  previewOptions = std::move(options);
  previewRows = rows;
  combination = mode;
  kind = k;
  subFunction1 = newSub1;
  subFunction2 = newSub2;
  subFilter1 = newFilter1;
  subFilter2 = newFilter2;
  for (int i = 0; i < 5; ++i) mixParameters[i] = mix[i];
  mixDirection = direction;
  for (int i = 0; i < 3; ++i) mixFlags[i] = flags[i];
  // The new layers hold user values, so an older saved state must go: a later DePreparer would
  // write it over them. preparedSize is not copied from the source.
  prepared_ = PreparedState{};

  ReleaseFunction(oldSub1);
  ReleaseFunction(oldSub2);
  delete oldFilter1;
  delete oldFilter2;
  return *this;
}

namespace {

template <class T>
bool SamePart(const T* a, const T* b) {
  // Two missing parts match, one missing part does not; present parts are compared by value, which
  // recurses for sub-functions.
  if (!a || !b) return !a && !b;
  return *a == *b;
}

}  // namespace

// Preview settings, preparedSize and the saved state take no part, and the sub-parts and mix
// settings count only for kind 1.
bool Fonction3D::operator==(const Fonction3D& o) const {
  if (combination != o.combination || kind != o.kind) return false;
  // The negated form makes a NaN norm unequal to everything, itself included.
  if (!(std::fabs(amplitudeNorm - o.amplitudeNorm) < 0.00001f)) return false;
  if (kind == 1) {
    if (!SamePart(subFunction1, o.subFunction1) || !SamePart(subFunction2, o.subFunction2) ||
        !SamePart(subFilter1, o.subFilter1) || !SamePart(subFilter2, o.subFilter2))
      return false;
    if (mixFlags[0] != o.mixFlags[0]) return false;
    // With mixFlags[0] clear on both sides, the other mix settings may differ freely.
    if (mixFlags[0]) {
      for (int i = 0; i < 5; ++i)
        if (!(std::fabs(mixParameters[i] - o.mixParameters[i]) < 0.00001f)) return false;
      if (!(mixDirection == o.mixDirection) || mixFlags[1] != o.mixFlags[1] || mixFlags[2] != o.mixFlags[2])
        return false;
    }
  }
  if (Count() != o.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (!((*this)[i] == o[i])) return false;
  return true;
}

namespace {

// The accumulated layers into 0..1; NaN counts as the bottom of the range.
float UnitRange(float acc) {
  if (!(acc >= -1)) return 0;
  // A sum of 0.25 becomes 0.625 and a sum of 0 the middle, 0.5; whatever passes 1 is cut.
  const float r = (acc + 1) * 0.5f;
  return r > 1 ? 1.0f : r;
}

// The modes whose layers are summed from 0: the switches' default cases.
bool SummedCombination(std::int32_t mode) {
  // kBlend and kAdd sum alike here and differ only in the amplitudes Preparer sets. A mode given
  // its own case below must be listed here too, or the fast path would sum it first.
  return mode != kMultiply && mode != kMax && mode != kMin && mode != kMaxAbs && mode != kMinAbs &&
         mode != kVariableRoughness && mode != kVariableRoughnessAbs;
}

}  // namespace

float Fonction3D::ExtraireFonction(float x, float y, float z, VECTEUR normal, BasicObject* object,
                                   bool centredOnObject) const {
  const int n = Count();
  // The layers' indices run from 0: read straight from the storage.
  const FNCT* layers = Data();
  if (SummedCombination(combination)) {
    // The common case without the mode's switch on every layer.
    float acc = 0;
    for (int i = 0; i < n; ++i)
      acc = (layers[i].offset + LayerValue(layers[i], x, y, z, normal, this, object, centredOnObject)) + acc;
    return UnitRange(acc);
  }
  float acc;
  // Starts from a value that layers in -1..1 can replace or scale. Without layers it is the
  // result: kMax ends at 0, kMin and kMinAbs at 1, and kMultiply at 0.5 after its final
  // subtraction.
  switch (combination) {
    case kMultiply:
    case kMin:
    case kMinAbs: acc = 1; break;
    case kMax: acc = -1; break;
    default: acc = 0; break;
  }
  for (int i = 0; i < n; ++i) {
    const float e = layers[i].offset + LayerValue(layers[i], x, y, z, normal, this, object, centredOnObject);
    switch (combination) {
      // Works on e + 1, so a layer of 0 leaves the product alone; the 1 comes off after the loop.
      // Layers 0.5 and -0.25 give 1.5 * 0.75 - 1 = 0.125.
      case kMultiply: acc = (e + 1) * acc; break;
      // A NaN layer fails the comparison in this and the next three modes and is skipped, whereas
      // in a sum it carries through to UnitRange.
      case kMax:
        if (acc <= e) acc = e;
        break;
      case kMin:
        if (acc >= e) acc = e;
        break;
      case kMaxAbs:
        // Compares magnitudes but keeps the sign of the layer it picks.
        if (std::fabs(acc) < std::fabs(e)) acc = e;
        break;
      case kMinAbs:
        if (std::fabs(acc) > std::fabs(e)) acc = e;
        break;
      // The layer's weight runs from 0.7 at acc -1 to 1 at acc 1, so the order of layers matters.
      // Layers 0.5 and -0.25 give 0.425, then 0.425 - 0.25 * 0.91375 = 0.1965625.
      case kVariableRoughness: acc = static_cast<float>(acc + e * ((acc + 1) * 0.15 + 0.7)); break;
      // Here the weight is 1 at acc 0 and falls to 0.7 at either end: 0.5, then 0.5 - 0.25 * 0.85
      // = 0.2875.
      case kVariableRoughnessAbs: acc = static_cast<float>(acc + e * ((1 - std::fabs(acc)) * 0.3 + 0.7)); break;
      default: acc = e + acc; break;
    }
  }
  if (combination == kMultiply) acc = acc - 1;
  return UnitRange(acc);
}

// Going through the assignment also releases the parts and drops a prepared state.
void Fonction3D::RAZ() { *this = Fonction3D(); }

namespace {

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool SameBits(const VECFLOAT& a, const VECFLOAT& b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

bool SameBits(const FiltreNumerique& a, const FiltreNumerique& b) {
  if (a.identity != b.identity || a.smooth != b.smooth || a.Count() != b.Count()) return false;
  for (int i = 0; i < a.Count(); ++i) {
    const FILTRE &p = a[i], &q = b[i];
    if (!(p.point == q.point) || p.smooth.x0 != q.smooth.x0 || !SameBits(p.smooth.a, q.smooth.a) ||
        !SameBits(p.smooth.b, q.smooth.b) || !SameBits(p.smooth.c, q.smooth.c) || !SameBits(p.smooth.d, q.smooth.d))
      return false;
  }
  return true;
}

// Every field of a procedural layer, read or not by its noise code.
bool SameProceduralLayer(const FNCT& a, const FNCT& b) {
  if (a.kind != 0 || b.kind != 0) return false;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (!SameBits(a.rotation.m[r][c], b.rotation.m[r][c])) return false;
  const TurbParams &s = a.turbulence, &t = b.turbulence;
  // The picture fields other than mappingMode are left out, and so are extraA and extraB. A new
  // field that evaluation reads must be added here, or functions differing in it would pass as
  // alike.
  return a.mappingMode == b.mappingMode && a.noiseCode == b.noiseCode && SameBits(a.origin, b.origin) &&
         SameBits(a.scale, b.scale) && SameBits(a.amplitude, b.amplitude) && a.fractalOn == b.fractalOn &&
         a.octaves == b.octaves && a.fractalMode == b.fractalMode && SameBits(a.frequencyFactor, b.frequencyFactor) &&
         SameBits(a.amplitudeFactor, b.amplitudeFactor) && a.rotationOn == b.rotationOn &&
         a.turbulenceOn == b.turbulenceOn && SameBits(s.amplitude, t.amplitude) &&
         SameBits(s.frequency, t.frequency) && SameBits(s.gain, t.gain) && s.octaves == t.octaves &&
         s.noise == t.noise && s.combination == t.combination && SameBits(a.filter, b.filter) &&
         SameBits(a.offset, b.offset);
}

}  // namespace

bool Fonction3D::EvaluatesAs(const Fonction3D& o) const {
  if (combination != o.combination || Count() != o.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (!SameProceduralLayer((*this)[i], o[i])) return false;
  return true;
}

namespace {

// The summed weight of a fractal layer's first term and its octaves.
double OctaveWeightSum(const FNCT& l) {
  const int n = ClampOctaves(l.octaves);
  const double a = std::fabs(static_cast<double>(l.amplitudeFactor));
  // The closed form below divides by 1 - a, so equal weights need their own case: n + 1 terms of
  // 1.
  if (a == 1) return n + 1;
  // Geometric series: factor 0.5 with 2 octaves gives (1 - 0.125) / 0.5 = 1.75, which is 1 + 0.5 +
  // 0.25.
  return (1 - std::pow(a, n + 1)) / (1 - a);
}

// A size of 6 turns scale 1 into 9; a size of 0 gives a huge scale where the product would be 0.
void PrepareScale(float& scale, float p) {
  if (p != 0)
    scale *= 1.5f * p;
  else
    scale *= 1e19f;
}

}  // namespace

void Fonction3D::Preparer(VECFLOAT size, float factor) {
  // Saving again would record render values as the user's.
  if (prepared_.active) return;
  prepared_ = PreparedState{};
  // Set before the early return below, so that DePreparer also closes that case.
  prepared_.active = true;
  prepared_.amplitudeNorm = amplitudeNorm;
  preparedSize = VECFLOAT{factor * size.x, factor * size.y, factor * size.z};
  const VECFLOAT P = preparedSize;
  if (kind == 1) {
    // A combined function missing a part keeps its layers as they are.
    if (!subFunction1 || !subFunction2 || !subFilter1 || !subFilter2) return;
    // P already holds the factor and the sub-function applies it again: size 1 with factor 3 is 3
    // here and 9 there.
    subFunction1->Preparer(P, factor);
    subFunction2->Preparer(P, factor);
    prepared_.subFunctionsPrepared = true;
  }
  const int n = Count();
  prepared_.layers.resize(static_cast<std::size_t>(n));
  float S = 0;
  for (int i = 0; i < n; ++i) {
    FNCT& l = (*this)[i];
    prepared_.layers[static_cast<std::size_t>(i)] = SavedLayer{l.origin, l.scale, l.amplitude, l.turbulence.frequency};
    // Factor 0 would collapse every origin to 0, so it leaves them in place.
    if (factor != 0) {
      l.origin.x *= factor;
      l.origin.y *= factor;
      l.origin.z *= factor;
    }
    if (l.turbulenceOn && std::fabs(factor) > 1e-8f) l.turbulence.frequency /= factor;
    if (l.kind == 1) {
      // The scale becomes 15 times the size, and the origin moves back by half of it, z by half
      // the x scale. With P.y 3, scale.y 0.37 becomes 16.65 and origin.y drops by 8.325. A zero
      // size skips the shift.
      if (l.mappingMode == 0 || l.mappingMode == 1) {
        l.scale.x *= 10;
        if (P.x != 0) {
          l.scale.x *= 1.5f * P.x;
          l.origin.x -= l.scale.x / 2;
          l.origin.z -= l.scale.x / 2;
        } else {
          l.scale.x *= 1e19f;
        }
        l.scale.y *= 10;
        if (P.y != 0) {
          l.scale.y *= 1.5f * P.y;
          l.origin.y -= l.scale.y / 2;
        } else {
          l.scale.y *= 1e19f;
        }
      } else if (l.mappingMode == 2 || l.mappingMode == 5) {
        l.scale.y *= 10;
        PrepareScale(l.scale.y, P.y);
        l.origin.z -= l.scale.y / 2;
      }
    } else {
      PrepareScale(l.scale.x, P.x);
      PrepareScale(l.scale.y, P.y);
      PrepareScale(l.scale.z, P.z);
    }
    if (l.noiseCode != 0) {
      // Taken before the division below, so a fractal layer weighs in with its full amplitude;
      // layers without a noise add nothing.
      S += std::fabs(l.amplitude);
      // The octave sum of a blended fractal layer becomes a weighted mean.
      if (l.fractalOn && l.fractalMode == kBlend) l.amplitude = static_cast<float>(l.amplitude / OctaveWeightSum(l));
    }
  }
  // A norm of 0 would wipe out every amplitude and make the factor below 0.
  if (amplitudeNorm == 0) amplitudeNorm = 1e-8f;
  if (S != 0) {
    // For kBlend the amplitudes share the norm: 1 and -3 with norm 1 give w = 0.25, hence 0.25 and
    // -0.75. Layers without a noise are scaled too.
    const float w = combination == kBlend ? amplitudeNorm / S : amplitudeNorm;
    for (int i = 0; i < n; ++i) (*this)[i].amplitude *= w;
    amplitudeNorm = w;
  }
}

void Fonction3D::DePreparer(VECFLOAT size, float factor) {
  if (!prepared_.active) return;
  // Copies the saved values back instead of dividing the factors out, since a scale that
  // overflowed to infinity could not be recovered.
  RestoreSaved(prepared_, *this);
  amplitudeNorm = prepared_.amplitudeNorm;
  if (prepared_.subFunctionsPrepared) {
    const VECFLOAT P{factor * size.x, factor * size.y, factor * size.z};
    // Size and factor only travel down the tree; the restored values do not depend on them. The
    // null tests cover a part removed since Preparer.
    if (subFunction1) subFunction1->DePreparer(P, factor);
    if (subFunction2) subFunction2->DePreparer(P, factor);
  }
  prepared_ = PreparedState{};
}
