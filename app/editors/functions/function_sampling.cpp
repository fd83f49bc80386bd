/*
 * Turns a pixel of a function picture into a ray and has the preview tracer colour it. The
 * sampler's constructor works out the view and the scale once, and At then uses them for each
 * pixel. PreparedForSampling brackets that use for a function that must be given back.
 */
#include "app/editors/functions/function_sampling.h"

#include <algorithm>
#include <cmath>

#include "engine/materials/fonction3d.h"
#include "engine/render/preview_tracing.h"

namespace {
constexpr VECFLOAT kUnitSize{1, 1, 1};
}

FunctionSampler::FunctionSampler(Fonction3D& function, BasicObject* shape, int width, int height)
    : function_(function) {
  const int m = std::max(width, height);
  const int kind = function.previewOptions.previewObject;
  global_.mode = 1;
  global_.shape = kind;
  global_.previewObject = shape;
  // Follows the larger side: 7.5 for 100 pixels, 12 for 160.
  global_.previewScale = 7.5f * static_cast<float>(m) / 100.0f;
  global_.floorAltitude = FloorLevel(kind);
  global_.previewFlag = true;
  draw_.clipAltitude = TDrawInfo::kNoClipAltitude;
  draw_.rendering = true;
  direction_ = Normalized(VECTEUR{-3, -2, -1.5});
  const double across = std::sqrt(direction_.x * direction_.x + direction_.y * direction_.y);
  // (a_, -b_) is the horizontal unit vector at right angles to the view, along which the columns
  // run.
  a_ = direction_.y / across;
  b_ = direction_.x / across;
  step_ = 2.0 / m;
  cx_ = width / 2;
  cy_ = height / 2;
}

float FunctionSampler::FloorLevel(int kind) {
  switch (kind) {
    case 0:
    case 2:
    case 3: return -0.666667f;
    case 5: return -0.5f;
    default: return -1.0f;
  }
}

VECTEUR FunctionSampler::Origin(int j, int i) const {
  // The centre pixel starts at (3, 2, 1.5), so its ray passes through the origin.
  return {3 + step_ * a_ * (j - cx_), 2 - step_ * b_ * (j - cx_), 1.5 + 1.1 * step_ * (cy_ - i)};
}

CLRINT FunctionSampler::At(int j, int i) {
  CLRINT colour;
  ExtraireFonc(Origin(j, i), direction_, &function_, colour, &global_, &draw_);
  // Callers narrow the components to bytes, where 300 would wrap to 44.
  colour.r = std::min<decltype(colour.r)>(colour.r, 255);
  colour.g = std::min<decltype(colour.g)>(colour.g, 255);
  colour.b = std::min<decltype(colour.b)>(colour.b, 255);
  return colour;
}

PreparedForSampling::PreparedForSampling(Fonction3D& function) : function_(function) {
  function_.Preparer(kUnitSize, 1.0f);
}

PreparedForSampling::~PreparedForSampling() { function_.DePreparer(kUnitSize, 1.0f); }
