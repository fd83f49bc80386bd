/*
 * Runs the timer ticks of two wizard pages over the objects each page hands out. The processing
 * step stops its timer, runs ProcessCameraPath on the camera and plots the returned samples before
 * it shows the finished state. The preview step turns the time since the start tick into a scene
 * time and draws one frame for it. Between ticks the preview keeps its state in the page's start
 * tick and the scene's currentTime.
 */
#include "app/animation/path_steps.h"

#include <QColor>
#include <QPainter>
#include <QProgressBar>
#include <QWidget>
#include <algorithm>

#include "app/animation/path_processing.h"
#include "app/picture_display/picture_display.h"
#include "app/platform/clock.h"
#include "app/platform/gdi_painting.h"
#include "app/views/view_picture.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/raster_surface.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/view_preparation.h"

namespace {

class BarProgress : public ProgressSink {
 public:
  explicit BarProgress(QProgressBar* bar) : bar_(bar) {}
  void SetPosition(int position) override {
    // bar_ may be null: a page without a bar still gets its path processed with this sink.
    if (bar_ && bar_->value() != position) bar_->setValue(position);
  }

 private:
  QProgressBar* bar_;
};

void DrawPlot(TAffichageImage& plot, const PathSamples& samples) {
  const QRect r = plot.GetPictureRect();
  const AltitudePlot layout = PlanAltitudePlot(samples, r.width(), r.height());
  // Returns before BeginDraw, so BeginDraw and EndDraw stay paired.
  if (layout.width <= 0) return;
  QPainter* painter = plot.BeginDraw();
  for (const PlotBand& band : layout.bands)
    GdiFillRect(*painter, 0, band.top, layout.width, band.bottom, QColor(band.red, band.green, band.blue));
  // The ground's outline is a function of x: one column each.
  const int n = static_cast<int>(layout.groundTop.size());
  for (int i = 0; i < n; ++i)
    GdiFillRect(*painter, i, layout.groundTop[static_cast<std::size_t>(i)], i + 1, layout.height, Qt::black);
  // Starts at 1 because each segment joins a column to the one before it. It comes after the
  // ground, so the camera's line stays on top.
  for (int i = 1; i < n; ++i)
    GdiWideLine(*painter, i - 1, layout.cameraY[static_cast<std::size_t>(i - 1)], i,
                layout.cameraY[static_cast<std::size_t>(i)], 3, Qt::white);
  plot.EndDraw(painter);
}

void Fill(const PixelBuffer24& picture, const PreviewLayout::Rect& r, std::uint8_t value) {
  // The bounds are clipped to the picture, with right and bottom exclusive, so a rectangle
  // reaching outside writes nothing there and an empty one writes nothing at all.
  for (int y = std::max(r.top, 0); y < std::min(r.bottom, picture.height); ++y)
    for (int x = std::max(r.left, 0); x < std::min(r.right, picture.width); ++x) {
      std::uint8_t* p = picture.PixelAt(x, y);
      p[0] = p[1] = p[2] = value;
    }
}

float LastPositionKeyTime(const TCamera& camera) {
  // The last key in the list counts as the end of the path. Without keys the result is 0, so a
  // preview time of 0 or more is already past the end.
  const auto& keys = camera.positionKeys.Keys();
  const int n = keys.GetItemsInContainer();
  return n > 0 ? keys[n - 1].time : 0.0f;
}

}  // namespace

void ProcessCameraPathStep(CameraPathProcessingPage& page, int timerId) {
  if (timerId != kPathStepTimer) return;
  page.StopProcessingTimer();
  TCamera* camera = page.Camera();
  if (!camera) return;
  QProgressBar* bar = page.ProgressBar();
  TAffichageImage* plot = page.Plot();
  BarProgress progress(bar);
  // One sample for each plot column; without a plot the path is still processed, with a single
  // sample.
  const int samples = plot ? plot->GetPictureRect().width() : 1;
  const PathSamples result = ProcessCameraPath(page.Scene(), *camera, samples, &progress);
  if (plot) DrawPlot(*plot, result);
  if (bar) {
    bar->setValue(100);
    bar->hide();
  }
  if (QWidget* text = page.FinishedText()) text->show();
}

void PreviewAnimationStep(AnimationPreviewPage& page, int timerId) {
  if (timerId != kPathStepTimer) return;
  TPaysage& scene = page.Scene();
  TCamera* camera = page.Camera();
  const std::int64_t now = Now();
  const float t = PreviewTime(now, page.StartTick(), scene.animationReserved);
  // The null test comes first because LastPositionKeyTime dereferences the camera. A restart moves
  // the start tick to now: with a last key at 4 s and animationReserved at 0.25, it comes 3.75 s
  // after the previous start.
  if (!camera || t >= LastPositionKeyTime(*camera)) {
    scene.currentTime = 0;
    page.StartTick() = now;
    return;
  }
  scene.currentTime = t;
  TAffichageImage* preview = page.Preview();
  if (!preview) return;
  const QRect r = preview->GetPictureRect();
  const int w = r.width(), h = r.height();
  if (w <= 0 || h <= 0) return;
  TDib24 picture(w, h);
  if (!picture.HasPixels()) return;
  {
    // The enclosing block ends this access before ShowPicture takes the picture.
    const AccesDib24 access(picture);
    const PixelBuffer24 pixels = access.Buffer();
    TDrawInfo info;
    info.scene = &scene;
    info.clipAltitude = TDrawInfo::kNoClipAltitude;
    // Puts the camera where it is at time t, which must happen before the view is prepared from
    // it.
    camera->GetObjectAtTime(&info, t);
    const PreviewLayout layout = PlanPreview(w, h, GetPictureAspectRatio(scene));
    Fill(pixels, layout.bands[0], 192);
    Fill(pixels, layout.bands[1], 192);
    Fill(pixels, layout.inside, 255);
    RasterSurface surface(pixels);
    PreparerAffichage(&info, &scene, ViewCamera, TRect{0, 0, w, h}, page.DrawQuality(), layout.zoom);
    info.rendering = false;
    info.surface = &surface;
    DrawObjectsByLayer(info, scene);
  }
  preview->ShowPicture(picture, 0, 0);
}
