#pragma once
// The material picture renderer shared by the preview thread (100 x 100),
// the zoomed view (a window's size) and the first-start material files: the
// material on the sample shape of its options, in a private scene of one
// light, seen orthographically from (3, 2, 1.5) toward the origin.
// Rows are numbered by the counter of rows still to render: counter h is the
// top row, 1 the bottom one.
#include <cstdint>
#include <functional>
#include <memory>

#include "app/editors/functions/preview_object.h"
#include "engine/foundation/colour.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/foundation/vecteur.h"
#include "engine/geometry/light_directional.h"
#include "runtime/kor_array.h"

class Texture;
class TObject3D;

class MaterialRenderer {
 public:
  // How one pixel is traced; ExtraireRay by default, a recorder in tests.
  using Tracer = std::function<void(Ray* ray, TDrawInfo* draw, float maxDistance, CLRINT& colour, TGlobalInfo* info)>;
  static constexpr float kMaxDistance = 200000.0f;

  // The renderer traces `material` itself: the caller passes a copy when the
  // shown one must stay as it is (the zoom does; the thread owns its copy).
  MaterialRenderer(Texture& material, int width, int height, Tracer tracer = {});
  // Gives back what the preparation and the scale changed.
  ~MaterialRenderer();
  MaterialRenderer(const MaterialRenderer&) = delete;
  MaterialRenderer& operator=(const MaterialRenderer&) = delete;

  // The floor's level under each preview kind, in single precision; kinds
  // above 5 show the plane.
  static float FloorLevel(int kind);
  // The preparation for the private scene; false for a material that cannot
  // render (a mix without one of its sub-materials).
  bool Prepare();
  // The ray's origin at column i of the row whose counter is `counter`.
  VECTEUR Origin(int column, int counter) const;
  VECTEUR Direction() const { return direction_; }
  float StepAcross() const { return s_; }
  float StepUp() const { return t_; }
  BasicObject* Shape() const { return shape_; }
  // One pixel, each component held to 255.
  CLRINT At(int column, int counter);
  // Fills one stored row (blue, green, red per pixel) for `counter`; stops
  // before a pixel when `stop` answers true and returns false then.
  bool RenderRow(int counter, std::uint8_t* row, const std::function<bool()>& stop = {},
                 const std::function<void(int column)>& probe = {});
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  Texture& material_;
  int width_, height_, cx_, cy_;
  Tracer tracer_;
  float savedScale_;
  bool prepared_ = false;
  PreviewShapeSet shapes_;
  BasicObject* shape_ = nullptr;
  TArray<TLight*> lights_{1, 0, 1};
  TArray<TObject3D*> users_{1, 0, 1};
  TDirectionLight sun_;
  TPaysage scene_;
  TGlobalInfo global_;
  TDrawInfo draw_;
  VECTEUR direction_;
  float a_, b_, s_, t_;
};

// Renders a material's whole 100 x 100 preview in place (the first-start
// files): the same picture the preview thread paints. A material that
// cannot render keeps its picture and counter.
bool RenderMaterialPicture(Texture& material);
