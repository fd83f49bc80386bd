#include "engine/materials/layer_evaluation.h"

#include <cmath>

#include "engine/foundation/basic_object.h"
#include "engine/materials/filter_evaluation.h"
#include "engine/materials/fnct.h"
#include "engine/materials/fonction3d.h"
#include "engine/materials/fractal_noise.h"
#include "engine/materials/noise_kernels.h"
#include "engine/materials/noise_patterns.h"
#include "engine/materials/perturbation.h"
#include "engine/materials/picture_mapping.h"

namespace {

// ClampAndFilter for the layers below, inline: the exported one is reached
// through the library's PLT, for every layer of every sample.
float Clamped(float v, const FNCT& layer) {
  if (layer.filter.identity) return v;
  // Written out because std::clamp lets NaN through.
  if (!(v >= -1)) v = -1;
  if (v > 1) v = 1;
  const float position = (v + 1) * 5000;
  return ExtraireFiltre(position, const_cast<FiltreNumerique*>(&layer.filter)) * 2 - 1;
}

}  // namespace

float ClampAndFilter(float v, const FNCT& layer) { return Clamped(v, layer); }

namespace {

// Just the filter: the codes that leave the template are not clamped.
float FilterOnly(float v, const FNCT& layer) {
  if (layer.filter.identity) return v;
  return ExtraireFiltre((v + 1) * 5000, const_cast<FiltreNumerique*>(&layer.filter)) * 2 - 1;
}

// The point after the layer's rotation: sums in double, rounded back.
void Rotate(const FNCT& l, float& x, float& y, float& z) {
  const float(&m)[3][3] = l.rotation.m;
  const double X = x, Y = y, Z = z;
  x = static_cast<float>(m[0][0] * X + m[0][1] * Y + m[0][2] * Z);
  y = static_cast<float>(m[1][0] * X + m[1][1] * Y + m[1][2] * Z);
  z = static_cast<float>(m[2][0] * X + m[2][1] * Y + m[2][2] * Z);
}

VECTEUR Displacement(const FNCT& l, float x, float y, float z) {
  VECTEUR d;
  ExtrairePerturbation(&d, x, y, z, &l.turbulence);
  return d;
}

// The octaves of a mode other than the plain sum. Out of line: the plain sum
// is the common case, and the switch inline lengthened every sample's path.
template <class Pattern>
[[gnu::noinline]] float CombinedOctaves(const FNCT& l, int mode, int count, float v, float x, float y, float z,
                                        Pattern pattern) {
  float w = 1.0f;
  if (mode == 2) v = v + 1;
  for (int k = 0; k < count; ++k) {
    w = w * l.amplitudeFactor;
    x = x * l.frequencyFactor;
    y = y * l.frequencyFactor;
    z = z * l.frequencyFactor;
    const float t = w * pattern(x, y, z);
    v = CombineOctave(mode, v, t);
  }
  if (mode == 2) v = v - 1;
  return v;
}

// The octaves of the fractal layering around pattern(x, y, z), which may
// rescale its own arguments (radial sine scales its periods instead).
template <class Pattern>
float Layered(const FNCT& l, float v, float x, float y, float z, Pattern pattern) {
  if (!l.fractalOn) return v;
  const int count = ClampOctaves(l.octaves);
  if (count == 0) return v;
  const int mode = l.fractalMode;
  if (!PlainSumOctaves(mode)) return CombinedOctaves(l, mode, count, v, x, y, z, pattern);
  // The switch of CombineOctave left out of the loop: its default case.
  float w = 1.0f;
  for (int k = 0; k < count; ++k) {
    w = w * l.amplitudeFactor;
    x = x * l.frequencyFactor;
    y = y * l.frequencyFactor;
    z = z * l.frequencyFactor;
    v = v + w * pattern(x, y, z);
  }
  return v;
}

float Finish(const FNCT& l, float v) { return l.amplitude * Clamped(v, l); }

// Codes 5, 13, 19 and 20 read x and y only; z is found only for the turbulence.
void PlanarHead(const FNCT& l, float px, float py, float pz, float& x, float& y) {
  x = px - l.origin.x;
  y = py - l.origin.y;
  if (l.turbulenceOn) {
    const float z = (pz - l.origin.z) / UsableScale(l.scale.z);
    const VECTEUR d = Displacement(l, x, y, z);
    x = static_cast<float>(d.x * l.turbulence.amplitude + x);
    y = static_cast<float>(d.y * l.turbulence.amplitude + y);
  }
  x = x / UsableScale(l.scale.x);
  y = y / UsableScale(l.scale.y);
}

// The templates below, the radial sine and pictures are out of line: inline,
// they lay the gradient noise's path over more cache lines.
[[gnu::noinline]] float Agate(const FNCT& l, float px, float py, float pz) {
  const float x = px - l.origin.x, y = py - l.origin.y, z = pz - l.origin.z;
  float t = 0;
  if (l.turbulenceOn) t = FractalNoiseSumParams(x, y, z, &l.turbulence) * l.turbulence.amplitude;
  t = t / UsableScale(l.scale.x);
  return FilterOnly(AgateShape(t, z), l);
}

[[gnu::noinline]] float Marble(const FNCT& l, float px, float py, float pz) {
  float t = px - l.origin.x;
  if (l.turbulenceOn) {
    const float x = t, y = py - l.origin.y, z = pz - l.origin.z;
    t = FractalNoiseSumParams(x, y, z, &l.turbulence) * l.turbulence.amplitude + t;
  }
  t = (0.5f / UsableScale(l.scale.x)) * t;
  return FilterOnly(MarbleShape(t), l);
}

[[gnu::noinline]] float Wood(const FNCT& l, float px, float py, float pz) {
  float x = px - l.origin.x, y = py - l.origin.y;
  float X, Y;
  if (l.turbulenceOn) {
    const float z = (pz - l.origin.z) / UsableScale(l.scale.z);
    const VECTEUR d = Displacement(l, x, y, z);
    const float dx = static_cast<float>(d.x), dy = static_cast<float>(d.y);
    const float a = l.turbulence.amplitude;
    x = x / UsableScale(l.scale.x);
    y = y / UsableScale(l.scale.y);
    X = 0.5f * x;
    Y = 0.5f * y;
    X = static_cast<float>(a * std::sin((X + dx) * 0.4) + X);
    Y = static_cast<float>(a * std::sin((Y + dy) * 0.4) + Y);
  } else {
    x = x / UsableScale(l.scale.x);
    y = y / UsableScale(l.scale.y);
    X = 0.5f * x;
    Y = 0.5f * y;
    X = static_cast<float>(std::sin(0.4 * X) + X);
    Y = static_cast<float>(std::sin(0.4 * Y) + Y);
  }
  return FilterOnly(WoodShape(X, Y) * l.amplitude, l);
}

[[gnu::noinline]] float TroubledWater(const FNCT& l, float px, float py, float pz) {
  float x, y;
  PlanarHead(l, px, py, pz, x, y);
  return FilterOnly(TroubledWaterPattern(x, y) * l.amplitude, l);
}

float Planar(const FNCT& l, int code, float px, float py, float pz) {
  float x, y;
  PlanarHead(l, px, py, pz, x, y);
  auto pattern = [code](float X, float Y, float) {
    return code == 5 ? CalmWaterPattern(X, Y) : SpiralPattern(code, X, Y);
  };
  const float v = pattern(x, y, 0);
  return Finish(l, Layered(l, v, x, y, 0, pattern));
}

// The point keeps its units; the octaves lengthen the two periods.
[[gnu::noinline]] float RadialSine(const FNCT& l, float x, float y, float z) {
  float sx = l.scale.x, sz = l.scale.z;
  const float v = RadialSineNoise(x, y, z, sx, sz);
  if (!l.fractalOn) return Finish(l, v);
  auto pattern = [&](float, float, float) {
    sx = sx * l.frequencyFactor;
    sz = sz * l.frequencyFactor;
    return RadialSineNoise(x, y, z, sx, sz);
  };
  return Finish(l, Layered(l, v, x, y, z, pattern));
}

float Procedural(const FNCT& l, float px, float py, float pz) {
  const int code = l.noiseCode;
  // The gradient noise, the most used code, goes by the switch.
  if (code != 1) {
    if (code == 0 || code > kLastNoiseCode) return 0;
    switch (code) {
      case 17: return l.amplitude;
      case 8: return Agate(l, px, py, pz);
      case 9: return Marble(l, px, py, pz);
      case 10: return Wood(l, px, py, pz);
      case 13: return TroubledWater(l, px, py, pz);
      case 5:
      case 19:
      case 20: return Planar(l, code, px, py, pz);
      default: break;
    }
  }
  float x = px - l.origin.x, y = py - l.origin.y, z = pz - l.origin.z;
  if (l.turbulenceOn) {
    const VECTEUR d = Displacement(l, x, y, z);
    x = static_cast<float>(d.x * l.turbulence.amplitude + x);
    y = static_cast<float>(d.y * l.turbulence.amplitude + y);
    z = static_cast<float>(d.z * l.turbulence.amplitude + z);
  }
  if (code == 41) return RadialSine(l, x, y, z);
  x = x / UsableScale(l.scale.x);
  y = y / UsableScale(l.scale.y);
  z = z / UsableScale(l.scale.z);
  if (code == 1) {
    // The most used code calls its kernel straight, not through the code's switch.
    auto gradient = [](float X, float Y, float Z) { return GradientNoise(X, Y, Z); };
    return Finish(l, Layered(l, gradient(x, y, z), x, y, z, gradient));
  }
  auto pattern = [code](float X, float Y, float Z) { return BasePattern(code, X, Y, Z); };
  const float v = pattern(x, y, z);
  return Finish(l, Layered(l, v, x, y, z, pattern));
}

// A grey picture projected onto the object: no amplitude, clamp or filter.
[[gnu::noinline]] float Picture(const FNCT& l, float x, float y, float z, const VECTEUR& normal,
                                const Fonction3D* function, BasicObject* object, bool centredOnObject) {
  VECTEUR centre;
  if (object && centredOnObject) centre = object->GetCenter();
  VECTEUR R{x - centre.x, y - centre.y, z - centre.z};
  if (l.turbulenceOn) {
    const VECTEUR d =
        Displacement(l, static_cast<float>(R.x), static_cast<float>(R.y), static_cast<float>(R.z));
    const double a = l.turbulence.amplitude;
    R = VECTEUR{R.x + d.x * a, R.y + d.y * a, R.z + d.z * a};
  }
  float u = 0, v = 0;
  const int objectType = object ? static_cast<int>(object->type) : 1;
  SelectPictureMapping(l.mappingMode, objectType, &R, &normal, &u, &v, l.scale.x, l.scale.y, &l.origin,
                       &function->preparedSize);
  if (l.pictureOffsetX != 0 && l.picture.width > 0) u = u - static_cast<float>(l.pictureOffsetX) / l.picture.width;
  if (l.pictureOffsetY != 0 && l.picture.height > 0)
    v = v - static_cast<float>(l.pictureOffsetY) / l.picture.height;
  const std::uint8_t b = SamplePicture(&l.picture, l.overSampling, l.mirrorX != 0, l.mirrorY != 0, u, v);
  return static_cast<float>(b * 0.0078431372549 - 1);
}

}  // namespace

float ExtraireFNCT(float x, float y, float z, VECTEUR normal, const Fonction3D* function, int layer,
                   BasicObject* object, bool centredOnObject) {
  if (!function || layer < 0 || layer >= function->Count()) return 0;
  return LayerValue((*function)[layer], x, y, z, normal, function, object, centredOnObject);
}

float LayerValue(const FNCT& l, float x, float y, float z, const VECTEUR& normal, const Fonction3D* function,
                 BasicObject* object, bool centredOnObject) {
  if (l.rotationOn) Rotate(l, x, y, z);
  if (l.kind == 1) return Picture(l, x, y, z, normal, function, object, centredOnObject);
  if (l.kind != 0) return 0;
  return Procedural(l, x, y, z);
}
