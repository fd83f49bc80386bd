#pragma once
// Functions for the preview tests and benchmarks: a value that varies across
// the picture, so a wrong ray or a missed row shows.
#include "engine/materials/fonction3d.h"

// Three fractal, turbulent noise layers added.
inline Fonction3D ThreeLayerFractalFunction(int previewObject = 1, int backgroundType = 3) {
  Fonction3D function;
  const std::uint8_t codes[3] = {1, 14, 6};
  while (function.GetItemsInContainer() < 3) function.Add(FNCT());
  for (int i = 0; i < 3; ++i) {
    FNCT& layer = function[i];
    layer.noiseCode = codes[i];
    layer.scale = {0.7f + 0.3f * static_cast<float>(i), 1.1f, 0.9f};
    layer.amplitude = 0.5f - 0.1f * static_cast<float>(i);
    layer.fractalOn = 1;
    layer.octaves = 3;
    layer.turbulenceOn = i == 1;
    layer.turbulence = TurbParams{0.3f, 0.8f, 0.5f, 3, 1, 0};
  }
  function.combination = kAdd;
  function.previewOptions.previewObject = previewObject;
  function.previewOptions.backgroundType = backgroundType;
  return function;
}

#include <algorithm>
#include <cmath>

#include "app/views/preview_shapes.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/global_info.h"
#include "engine/render/preview_tracing.h"

// The colour of one pixel of a w x h function picture, straight from the
// preview tracer: the view of direction (-3, -2, -1.5), the shape of the
// function's kind at the previews' scale, clamped to 255. The function must
// be prepared.
class ReferencePixels {
 public:
  ReferencePixels(Fonction3D& function, int w, int h) : function_(function), w_(w), h_(h) {
    shapes_ = MakePreviewShapes();
    marble_ = std::make_unique<Sph>(0);
    marble_->Scale(3.75f, 3.75f, 3.75f, nullptr, false);
  }

  CLRINT At(int j, int i) {
    const int kind = function_.previewOptions.previewObject;
    BasicObject* const objects[] = {shapes_.cube.get(), shapes_.sphere.get(), shapes_.cylinder.get(),
                                    shapes_.cone.get(), shapes_.plane.get(), marble_.get()};
    TGlobalInfo global;
    global.mode = 1;
    global.shape = kind;
    global.previewObject = kind >= 0 && kind <= 5 ? objects[kind] : shapes_.plane.get();
    const int m = std::max(w_, h_);
    global.previewScale = 7.5f * static_cast<float>(m) / 100.0f;
    global.floorAltitude = kind == 5 ? -0.5f : (kind == 1 || kind == 4) ? -1.0f : -0.666667f;
    global.previewFlag = true;
    TDrawInfo draw;
    draw.rendering = true;
    const VECTEUR d = Normalized(VECTEUR{-3, -2, -1.5});
    const double flat = std::sqrt(d.x * d.x + d.y * d.y);
    const double a = d.y / flat, b = d.x / flat, s = 2.0 / m;
    const int cx = w_ / 2, cy = h_ / 2;
    const VECTEUR origin{3 + s * a * (j - cx), 2 - s * b * (j - cx), 1.5 + 1.1 * s * (cy - i)};
    CLRINT colour;
    ExtraireFonc(origin, d, &function_, colour, &global, &draw);
    colour.r = std::min<std::uint16_t>(colour.r, 255);
    colour.g = std::min<std::uint16_t>(colour.g, 255);
    colour.b = std::min<std::uint16_t>(colour.b, 255);
    return colour;
  }

 private:
  Fonction3D& function_;
  int w_, h_;
  PreviewShapes shapes_;
  std::unique_ptr<Sph> marble_;
};
