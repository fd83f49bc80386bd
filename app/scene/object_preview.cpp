/*
 * Renders one object by itself into a 24-bit picture. The object is copied, centred on the origin
 * and placed alone in a temporary scene over the document's materials; the copy's bounding box
 * sets the zoom, and one parallel ray per pixel gives the colours. Two helper classes undo the
 * borrowing when they go: one frees the copy, the other releases the prepared materials. They
 * depend on being destroyed in reverse order of declaration, the materials before the scene they
 * are reached through.
 */
#include "app/scene/object_preview.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/platform/key_state.h"
#include "app/platform/progress.h"
#include "app/scene/list_expanders.h"
#include "engine/foundation/colour.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/bounding_box.h"
#include "engine/geometry/copy_object.h"
#include "engine/geometry/light_directional.h"
#include "engine/materials/texture.h"
#include "engine/render/preview_tracing.h"
#include "engine/render/render_preparation.h"

namespace {

constexpr float kPreparationFactor = 3.0f;
constexpr float kMaxDistance = 200000;

// The scene's materials prepared for the preview's objects while it lives.
class PreparedMaterials {
 public:
  PreparedMaterials(TPaysage& scene, TArray<TObject3D*>& leaves) : scene_(scene) {
    // The materials are lent, so the destructor must undo this with the same factor. The scene is
    // held by reference and has to outlive this object; a copy would undo the preparation twice,
    // hence no copying.
    for (int i = 0; i < scene.materials->Count(); ++i)
      (*scene.materials)[i]->Preparer(&scene, &leaves, kPreparationFactor);
  }
  ~PreparedMaterials() {
    for (int i = 0; i < scene_.materials->Count(); ++i) (*scene_.materials)[i]->DePreparer(kPreparationFactor);
  }
  PreparedMaterials(const PreparedMaterials&) = delete;
  PreparedMaterials& operator=(const PreparedMaterials&) = delete;

 private:
  TPaysage& scene_;
};

// A scene over the document's materials holding one object of its own.
class PreviewScene {
 public:
  PreviewScene(TPaysage& document, BasicObject* object) : object_(object) {
    scene.CopyFrom(document);
    // Drops the document's objects that came with the copy, so that only the preview's own is
    // drawn.
    scene.ForgetBorrowed(TPaysage::kBorrowedObjects);
    scene.objects->Add(object);
  }
  ~PreviewScene() {
    // The list lets go of the object before it is freed, so the scene never holds a dangling
    // pointer.
    scene.ForgetBorrowed(TPaysage::kBorrowedObjects);
    object_.reset();
  }
  PreviewScene(const PreviewScene&) = delete;
  PreviewScene& operator=(const PreviewScene&) = delete;

  TPaysage scene;

 private:
  std::unique_ptr<BasicObject> object_;
};

TBoundingBox BoxOf(BasicObject& object) {
  TBoundingBox box;
  object.IncludeObjectInBox(box, true, true);
  return box;
}

}  // namespace

void RenderObjectPreview(TPaysage& document, BasicObject& object, TDib24& picture) {
  const int width = picture.Width(), height = picture.Height();
  if (!picture.HasPixels() || width <= 0 || height <= 0) return;
  BasicObject* copy = nullptr;
  CopyObject(&copy, &object);
  if (!copy) return;
  PrepareMeshesInObject(copy);
  PreviewScene preview(document, copy);
  TPaysage& scene = preview.scene;
  scene.lightColour = {1, 1, 0.95f};
  scene.ambientLightColour = {0.95f, 0.95f, 1};
  scene.exposure = 0;
  scene.lightBalance = 1;
  scene.ambientLightBalance = 0.75f;

  TDirectionLight light;
  light.normal = Normalized(VECTEUR{-0.6, -2, -3});
  TArray<TLight*> lights(1, 0, 1);
  lights.Add(&light);

  // The box's centre goes to the origin, where the view looks.
  const VECTEUR middle = BoxOf(*copy).GetCenter();
  copy->MoveOf(static_cast<float>(-middle.x), static_cast<float>(-middle.y), static_cast<float>(-middle.z), nullptr);
  // Measured again after the move, since the floor altitude below is taken from the centred box.
  const TBoundingBox box = BoxOf(*copy);

  // The view's side axis and vertical, from the direction (-3, -2, -1.5).
  const VECTEUR d = Normalized(VECTEUR{-3, -2, -1.5});
  const double h = std::hypot(d.x, d.y);
  // A level unit vector at right angles to d, about (-0.55, 0.83, 0).
  const VECTEUR side{d.y / h, -d.x / h, 0};
  double acrossMin = INFINITY, acrossMax = -INFINITY;
  const VECTEUR lo = box.GetMin(), hi = box.GetMax();
  for (int corner = 0; corner < 8; ++corner) {
    // Bits 0, 1 and 2 of corner choose high or low x, y and z: corner 5 is high x, low y, high z.
    const VECTEUR p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
    const double across = Dot(p, side);
    acrossMin = std::min(acrossMin, across);
    acrossMax = std::max(acrossMax, across);
  }
  // The lower bound of 1e-5 keeps the divisions finite for a flat object. A cube of side 2 spreads
  // 2.77 across and 2 up; in a square picture the zoom is 0.8 * min(1.20, 1.67) = 0.96.
  const double across = std::max(acrossMax - acrossMin, 1e-5), up = std::max(hi.z - lo.z, 1e-5);
  const double zoom = 0.8 * std::min((10.0 / 3) / across, (static_cast<double>(height) / width) * (10.0 / 3) / up);
  const double spacing = 0.02 / zoom;

  TProgres progress(static_cast<float>(height), "Rendering object preview");
  // An Escape still held from an earlier action would otherwise end the preview after its first
  // row.
  WaitForEscapeRelease();

  TArray<TObject3D*> leaves(1, 0, 1);
  ExpandListAllAggregates(&leaves, scene.objects);
  PreparedMaterials prepared(scene, leaves);
  Texture background;
  TGlobalInfo global;
  global.mode = 2;
  global.scene = &scene;
  global.lights = &lights;
  global.material = &background;
  global.previewObject = copy;
  global.floorAltitude = static_cast<float>(lo.z);
  global.previewScale = 1;
  global.previewFlag = false;
  TDrawInfo draw;
  draw.scene = &scene;
  draw.rendering = true;
  InitVariables(&global, &draw);

  AccesDib24 pixels(picture);
  const PixelBuffer24 buffer = pixels.Buffer();
  const double cx = width / 2, cy = height / 2;
  for (int y = 0; y < height; ++y) {
    // Rows count 1 to height from the bottom.
    const int row = height - y;
    for (int x = 0; x < width; ++x) {
      Ray ray;
      // At x = cx and row = cy the ray starts at (3000, 2000, 1500), which is -1000 times (-3, -2,
      // -1.5), so it passes through the origin, the middle of the object's box.
      ray.origin = {3000 + spacing * side.x * (x - cx), 2000 + spacing * side.y * (x - cx),
                    1500 + 1.1 * spacing * (row - cy)};
      ray.direction = d;
      ray.contribution = 1;
      CLRINT colour;
      ExtraireRayObject(&ray, &draw, kMaxDistance, colour, &global);
      std::uint8_t* p = buffer.PixelAt(x, y);
      // Bytes go blue, green, red. Clamping comes before the narrowing, which would turn 256 into
      // 0.
      p[0] = static_cast<std::uint8_t>(std::min<int>(colour.b, 255));
      p[1] = static_cast<std::uint8_t>(std::min<int>(colour.g, 255));
      p[2] = static_cast<std::uint8_t>(std::min<int>(colour.r, 255));
    }
    progress.SetProgress(static_cast<float>(y + 1));
    PumpEvents();
    // Checked after a row is complete, so at least one row is drawn.
    if (IsKeyDown(Key::Escape)) break;
  }
}
