/*
 * Turns slider positions and typed numbers into material fields and back, and switches a material
 * between simple and mixed. The proportion and the strip share two stored floats, tied by the
 * strip's upper edge: setting the proportion moves the edge and keeps the width, while setting the
 * width keeps the edge and moves the centre. Slider readings go through TruncToInt, so they drop
 * the fraction. The typed setters store a wide range but hand back a separately clamped slider
 * position.
 */
#include "app/editors/materials/material_edits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/platform/c_locale.h"
#include "app/platform/text_to_float.h"
#include "engine/foundation/engine_link.h"
#include "engine/materials/texture.h"

namespace {
constexpr double kTypedLimit = 1000000000.0;
// A NaN fails both comparisons and comes out as NaN; TruncToInt then makes it 0.
double Clamp(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }
double UpperEdge(const Texture& m) { return static_cast<double>(m.mixThreshold) + m.mixStripWidth / 2.0; }
}  // namespace

// The bounds are tested before the cast because converting a double outside int's range is
// undefined behaviour.
int TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

float ReadTypedNumber(std::string_view text, float minimum, float maximum) {
  return TextToFloat(text.substr(0, 19), minimum, maximum);
}

std::string FormatC(const char* format, double value) {
  CNumericScope c;
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// With centre 0.449 and width 0.1 the edge is 0.499, and 1.501 * 285.714 + 71.425 = 500.28 gives
// 500.
int ProportionSlider(const Texture& m) {
  return TruncToInt((2.0 - UpperEdge(m)) * 1000.0 * 0.2857142857142857 + 71.425);
}

double ProportionPercent(const Texture& m) {
  return ((2.0 - UpperEdge(m)) * 1000.0 * 0.2857142857142857 + 71.425) * 0.1;
}

void SetProportionFromSlider(Texture& m, int p) {
  m.mixThreshold = static_cast<float>(2.0 - (p - 71.425) * 0.0035 - m.mixStripWidth / 2.0);
}

int SetProportionFromPercent(Texture& m, double t) {
  t = Clamp(t, -kTypedLimit, kTypedLimit);
  m.mixThreshold = static_cast<float>(2.0 - (t - 7.1425) * 0.01 * 3.5 - m.mixStripWidth / 2.0);
  return TruncToInt(Clamp(t, 0, 1000) * 10.0);
}

int StripSlider(const Texture& m) { return TruncToInt(static_cast<double>(m.mixStripWidth) * 100.0); }

void SetStripFromSlider(Texture& m, int p) {
  const double width = p * 0.01;
  // Has to run before the width is overwritten, as it needs the old one: widening 0.1 to 0.4 moves
  // a centre of 0.449 to 0.299.
  m.mixThreshold = static_cast<float>(m.mixThreshold - (width - m.mixStripWidth) * 0.5);
  m.mixStripWidth = static_cast<float>(width);
}

int SetStripFromPercent(Texture& m, double t) {
  t = Clamp(t, -kTypedLimit, kTypedLimit);
  const double width = t * 0.01;
  m.mixThreshold = static_cast<float>(m.mixThreshold - (width - m.mixStripWidth) * 0.5);
  m.mixStripWidth = static_cast<float>(width);
  return TruncToInt(Clamp(t, 0, 100));
}

int InfluenceSlider(float v) { return TruncToInt(static_cast<double>(v) * 100.0); }
float InfluenceFromSlider(int p) { return static_cast<float>(p * 0.01); }

float InfluenceFromPercent(double t, int& slider) {
  t = Clamp(t, -kTypedLimit, kTypedLimit);
  slider = TruncToInt(Clamp(t, 0, 100));
  return static_cast<float>(t * 0.01);
}

double AzimuthDegrees(const VECFLOAT& d) {
  // A stored x a little past 1 would give acos's NaN.
  double t = std::acos(Clamp(d.x, -1.0, 1.0)) * 57.29577950560105;
  // acos covers 0..180, so the sign of y picks the half: azimuth 200 has x = -0.342 and y =
  // -0.940, which turns t from 110 to -110 and gives 90 + 110 = 200.
  if (d.y < 0) t = -t;
  double a = 90.0 - t;
  if (a < 0) a += 360.0;
  return a;
}

void SetAzimuth(VECFLOAT& d, double a) {
  const double r = (90.0 - a) * 3.141592654 / 180.0;
  d.x = static_cast<float>(std::cos(r));
  d.y = static_cast<float>(std::sin(r));
}

int AzimuthSlider(double a) { return TruncToInt(Clamp(a, 0, 360)); }

void MixMaterial(Texture& m) {
  if (m.kind == Texture::KindMixed) return;
  // Copied while m is still simple, so sub-material 1 keeps the function, filter and scales that
  // are reset below.
  auto* first = new Texture(m);
  auto* second = new Texture();
  first->owner = &m;
  second->owner = &m;
  m.material1 = first;
  m.material2 = second;
  m.kind = Texture::KindMixed;
  m.colourFunction = Fonction3D();
  m.colourFilter = FiltreNumerique();
  m.functionScale = VECFLOAT{1, 1, 1};
  m.scale = 1.0f;
}

void UnmixMaterial(Texture& m) {
  if (m.kind != Texture::KindMixed) return;
  // A local copy, because the sub-material is released before m is assigned; without a material1
  // it stays a default material.
  Texture first;
  if (m.material1) first = *m.material1;
  Texture* a = m.material1;
  Texture* b = m.material2;
  m.material1 = m.material2 = nullptr;
  ReleaseMaterial(a);
  ReleaseMaterial(b);
  // The copied child was owned by m itself, so m's own owner is saved here and put back after the
  // assignment.
  Texture* owner = m.owner;
  m = first;
  m.owner = owner;
}

void CopySidesToChildren(Texture& m) {
  for (Texture* child : {m.material1, m.material2, m.transparency.underlyingMaterial}) {
    if (!child) continue;
    child->oneSided = m.oneSided;
    child->castShadows = m.castShadows;
  }
}
