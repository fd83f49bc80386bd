/*
 * Traces a material on its sample shape, one parallel ray per pixel, in a small scene set up by
 * the constructor. Prepare has to succeed before rows are rendered; RenderRow then calls At for
 * each pixel, which takes its start from Origin and hands the ray to the tracer. The destructor
 * gives the material back, and RenderMaterialPicture runs the whole sequence for one preview.
 */
#include "app/editors/materials/material_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/dib24.h"
#include "engine/foundation/object3d.h"
#include "engine/materials/texture.h"
#include "engine/render/preview_tracing.h"

// The scale is saved here, before Prepare overwrites it, for the destructor to put back.
MaterialRenderer::MaterialRenderer(Texture& material, int width, int height, Tracer tracer)
    : material_(material), width_(width), height_(height), cx_(width / 2), cy_(height / 2),
      tracer_(tracer ? std::move(tracer) : Tracer(ExtraireRay)), savedScale_(material.scale),
      shapes_(MakePreviewShapeSet()) {
  const int kind = material.previewOptions.previewObject;
  shape_ = SelectPreviewObject(material.previewOptions, shapes_);
  const int m = std::max(width, height);
  // The scene's own lists hold the shape and the material without owning
  // them: they are emptied before the scene goes.
  if (scene_.objects) scene_.objects->Add(shape_);
  if (scene_.materials) scene_.materials->Add(&material_);
  if (auto* user = dynamic_cast<TObject3D*>(shape_)) users_.Add(user);
  sun_.normal = Normalized(VECTEUR{-0.6, -2, -3});
  lights_.Add(&sun_);
  scene_.lightColour = VECFLOAT{1.0f, 1.0f, 0.95f};
  scene_.ambientLightColour = VECFLOAT{0.95f, 0.95f, 1.0f};
  scene_.exposure = 0;
  scene_.lightBalance = 1.0f;
  scene_.ambientLightBalance = 0.75f;

  global_.mode = 1;
  // Kinds past the marble show the plane, as SelectPreviewObject does.
  global_.shape = kind >= 0 && kind <= 5 ? kind : PreviewPlane;
  global_.previewObject = shape_;
  global_.previewScale = 0.075f * static_cast<float>(m);
  global_.floorAltitude = FloorLevel(kind);
  global_.previewFlag = true;
  // These pointers lead to the caller's material and to members of this renderer, so global_ is
  // usable only while both live.
  global_.material = &material_;
  global_.scene = &scene_;
  global_.lights = &lights_;
  global_.sun = &sun_;
  draw_.scene = &scene_;
  draw_.clipAltitude = TDrawInfo::kNoClipAltitude;
  draw_.rendering = true;

  direction_ = Normalized(VECTEUR{-3, -2, -1.5});
  const double across = std::sqrt(direction_.x * direction_.x + direction_.y * direction_.y);
  // (b, a) is the horizontal direction at unit length, about (-0.832, -0.555). Origin steps
  // columns along (a, -b), which is at right angles to it.
  a_ = static_cast<float>(direction_.y / across);
  b_ = static_cast<float>(direction_.x / across);
  // The longer side spans two units: at 100 pixels a column step is 0.02 and a row step 0.022.
  s_ = 2.0f / static_cast<float>(m);
  t_ = 1.1f * s_;
}

MaterialRenderer::~MaterialRenderer() {
  // IsPrepared covers a material left prepared although Prepare did not report success.
  if (prepared_ || material_.IsPrepared()) material_.DePreparer(1.0f);
  material_.scale = savedScale_;
  if (scene_.objects) scene_.objects->Flush();
  if (scene_.materials) scene_.materials->Flush();
}

float MaterialRenderer::FloorLevel(int kind) {
  switch (kind) {
    case 0:
    case 2:
    case 3: return -0.66666698f;
    case 5: return -0.5f;
    default: return -1.0f;
  }
}

bool MaterialRenderer::Prepare() {
  // The scale stays 1 for the whole render, and also after a failure, until the destructor runs.
  material_.scale = 1.0f;
  prepared_ = material_.Preparer(&scene_, &users_, 1.0f);
  return prepared_;
}

// The pixel (cx_, cy_) starts at (3, 2, 1.5). At 100 x 100, column 0 of counter 100 is 50 steps to
// the side and 50 up, so it starts near (3.555, 1.168, 2.6). The products are made in float and
// only then widened.
VECTEUR MaterialRenderer::Origin(int column, int counter) const {
  const float across = static_cast<float>(column - cx_);
  return {3.0 + static_cast<double>(s_ * a_ * across), 2.0 - static_cast<double>(s_ * b_ * across),
          1.5 + static_cast<double>(t_ * static_cast<float>(counter - cy_))};
}

CLRINT MaterialRenderer::At(int column, int counter) {
  Ray ray;
  ray.origin = Origin(column, counter);
  ray.direction = direction_;
  ray.level = 1;
  ray.weight = 1.0f;
  ray.contribution = 1.0f;
  CLRINT colour;
  tracer_(&ray, &draw_, kMaxDistance, colour, &global_);
  // Without the limit a component of 300 would wrap to 44 when RenderRow narrows it to a byte.
  colour.r = std::min<std::uint16_t>(colour.r, 255);
  colour.g = std::min<std::uint16_t>(colour.g, 255);
  colour.b = std::min<std::uint16_t>(colour.b, 255);
  return colour;
}

bool MaterialRenderer::RenderRow(int counter, std::uint8_t* row, const std::function<bool()>& stop,
                                 const std::function<void(int)>& probe) {
  for (int i = 0; i < width_; ++i) {
    // The probe runs before the stop test, so it also hears of the column at which a render stops;
    // pixels already written stay in the row.
    if (probe) probe(i);
    if (stop && stop()) return false;
    const CLRINT c = At(i, counter);
    row[i * 3] = static_cast<std::uint8_t>(c.b);
    row[i * 3 + 1] = static_cast<std::uint8_t>(c.g);
    row[i * 3 + 2] = static_cast<std::uint8_t>(c.r);
  }
  return true;
}

bool RenderMaterialPicture(Texture& material) {
  TDib24 picture(Texture::kPreviewSize, Texture::kPreviewSize);
  {
    // The inner scope ends the pixel access and the renderer, which restores the material, before
    // the picture is copied into it.
    MaterialRenderer renderer(material, Texture::kPreviewSize, Texture::kPreviewSize);
    if (!renderer.Prepare()) return false;
    AccesDib24 access(picture);
    std::uint8_t* bits = access.GetBits();
    if (!bits) return false;
    // Counter 100 fills stored row 99 and counter 1 row 0, so the bottom row lies first in memory.
    for (int counter = Texture::kPreviewSize; counter > 0; --counter)
      renderer.RenderRow(counter, bits + static_cast<std::size_t>(counter - 1) * picture.Stride());
  }
  material.preview = picture;
  material.previewRows = 0;
  return true;
}
