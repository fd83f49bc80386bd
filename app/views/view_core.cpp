#include "app/views/view_core.h"

#include <algorithm>
#include <cstdint>

#include "app/views/hit_codes.h"
#include "app/views/view_picking.h"
#include "app/views/view_picture.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/raster_surface.h"
#include "engine/geometry/view_preparation.h"

namespace {
int ObjectCount(const TPaysage& scene) { return scene.objects ? scene.objects->GetItemsInContainer() : 0; }

std::int32_t ClampedInt(double v) {
  if (!(v == v)) return 0;
  return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// The projection of a w x h picture. A zoom the views cannot divide by (a
// file stores it as read) is taken as 1, centre included.
void PrepareContext(TDrawInfo& info, TPaysage& scene, EViewType kind, int w, int h, int quality, float zoom) {
  PreparerAffichage(&info, &scene, kind, TRect{0, 0, w, h}, quality, zoom);
  if (kind == ViewCamera || UsableViewScale(info.viewScale) == info.viewScale) return;
  info.viewScale = 1;
  const double cx = w / 2 + 1, cy = h / 2 + 1;
  const VECTEUR& v = scene.viewOffset;
  info.centreX = ClampedInt(kind == ViewSide ? cx - v.y : cx + v.x);
  info.centreY = ClampedInt(cy + (kind == ViewTop ? v.y : v.z));
}

// Steps 1 and 2 of a picture: its background, then the projection over it.
void PreparePicture(TDrawInfo& info, DrawingSurface* surface, const PixelBuffer24& pixels, TPaysage& scene,
                    EViewType kind, int quality) {
  const float zoom = DrawViewBackground(pixels, kind, GetPictureAspectRatio(scene));
  info.rendering = false;
  PrepareContext(info, scene, kind, pixels.width, pixels.height, quality, zoom);
  info.surface = surface;
}
}  // namespace

PictureSink::~PictureSink() = default;

ViewCore::ViewCore(EViewType kind) : kind_(kind) {}

ViewCore::~ViewCore() { ReleaseDrawing(); }

bool ViewCore::SetClientSize(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  clientWidth_ = width;
  clientHeight_ = height;
  pictureWidth_ = std::max(width - 2 * kFrameWidth, 0);
  pictureHeight_ = std::max(height - kCaptionHeight - kFrameWidth, 0);
  shown_.reset();
  return true;
}

TRect ViewCore::GetDrawRect() const {
  return TRect{kFrameWidth, kCaptionHeight, clientWidth_ - kFrameWidth, clientHeight_ - kFrameWidth};
}

void ViewCore::SetQualities(int instant, int background) {
  instantQuality_ = instant;
  backgroundQuality_ = background;
}

void ViewCore::ArmForObjects(int count) { countdown_.store(std::max(count, 1)); }

void ViewCore::ReleaseDrawing() {
  open_.store(false);
  threadInfo_.surface = nullptr;
  drawingSurface_.reset();
  drawingAccess_.reset();
  drawing_.reset();
}

void ViewCore::Rearm(TPaysage& scene) {
  threadInfo_.scene = &scene;
  // Cleared before the countdown is read: a mark made after this is seen by
  // the reset its redraw request brings.
  const bool stale = stale_.exchange(false);
  if (!stale && countdown_.load() == 0) return;
  // At least one step: an emptied scene still gets its blank picture.
  countdown_.store(std::max(ObjectCount(scene), 1));
  ReleaseDrawing();
}

bool ViewCore::DrawStep(TPaysage& scene) {
  int left = countdown_.load();
  if (left == 0) return false;
  if (!drawing_) {
    auto picture = std::make_unique<TDib24>(pictureWidth_, pictureHeight_);
    if (!picture->HasPixels() || pictureWidth_ <= 0 || pictureHeight_ <= 0) {
      countdown_.store(0);  // nothing to draw into; the next resize re-arms
      return false;
    }
    drawing_ = std::move(picture);
    open_.store(true);
    drawingAccess_ = std::make_unique<AccesDib24>(*drawing_);
    const PixelBuffer24 pixels = drawingAccess_->Buffer();
    drawingSurface_ = std::make_unique<RasterSurface>(pixels);
    PreparePicture(threadInfo_, drawingSurface_.get(), pixels, scene, kind_, backgroundQuality_);
  }
  --left;
  if (left < ObjectCount(scene)) {
    BasicObject* object = (*scene.objects)[left];
    if (object && !DrawObjectByLayer(*object, threadInfo_, scene)) {
      const unsigned layer = object->GetLayer();
      const int start = layer < static_cast<unsigned>(TPaysage::kLayers) ? scene.layerStart[layer] : 0;
      left = std::clamp(start, 0, left);  // the whole hidden layer in one step
    }
  }
  countdown_.store(left);
  if (left > 0) return true;
  open_.store(false);
  threadInfo_.surface = nullptr;
  drawingSurface_.reset();
  drawingAccess_.reset();
  std::unique_ptr<TDib24> finished = std::move(drawing_);
  if (sink_) sink_->PictureFinished(*this, std::move(finished));
  return true;
}

std::unique_ptr<TDib24> ViewCore::PaintPicture(TPaysage& scene) const {
  if (pictureWidth_ <= 0 || pictureHeight_ <= 0) return nullptr;
  auto picture = std::make_unique<TDib24>(pictureWidth_, pictureHeight_);
  if (!picture->HasPixels()) return nullptr;
  {
    const AccesDib24 access(*picture);
    const PixelBuffer24 pixels = access.Buffer();
    RasterSurface surface(pixels);
    TDrawInfo info;
    PreparePicture(info, &surface, pixels, scene, kind_, instantQuality_);
    DrawObjectsByLayer(info, scene);
  }
  DrawOverlays(*picture, scene);
  return picture;
}

void ViewCore::DrawOverlays(TDib24& picture, const TPaysage& scene, const SelectionMarks* marks,
                            const TrackBallPictures* balls) const {
  const AccesDib24 access(picture);
  if (kind_ == ViewCamera && scene.renderAreaSet)
    DrawRenderArea(access.Buffer(),
                   TRect{scene.renderArea[0], scene.renderArea[1], scene.renderArea[2], scene.renderArea[3]});
  if (marks) DrawSelectionMarks(access.Buffer(), *marks, balls);
}

TDrawInfo& ViewCore::PrepareGuiInfo(TPaysage& scene) {
  guiInfo_.rendering = false;
  guiInfo_.surface = nullptr;
  const float zoom = ViewZoomFactor(pictureWidth_, pictureHeight_, kind_, GetPictureAspectRatio(scene));
  PrepareContext(guiInfo_, scene, kind_, pictureWidth_, pictureHeight_, instantQuality_, zoom);
  return guiInfo_;
}

void ViewCore::DropPendingDrawing() {
  stale_.store(false);
  countdown_.store(0);
  ReleaseDrawing();
}

bool ViewCore::TakePicture(std::unique_ptr<TDib24> picture) {
  if (!picture || picture->Width() != pictureWidth_ || picture->Height() != pictureHeight_) return false;
  shown_ = std::move(picture);
  return true;
}

void ViewCore::PanTo(TPaysage& scene, int x, int y) const {
  if (kind_ == ViewCamera) return;
  const float s = UsableViewScale(scene.viewScale);
  // The centre in floating point: for an odd width x - cx is a half, which
  // truncation turns toward zero.
  const double cx = clientWidth_ / 2.0, cy = clientHeight_ / 2.0;
  const double dx = static_cast<int>(x - cx) / static_cast<double>(s);
  const double dy = static_cast<int>(y - cy) / static_cast<double>(s);
  VECTEUR& v = scene.viewOffset;
  switch (kind_) {
    case ViewTop:
      v.x -= dx;
      v.y -= dy;
      break;
    case ViewFront:
      v.x -= dx;
      v.z -= dy;
      break;
    default:
      v.y += dx;
      v.z -= dy;
      break;
  }
}
