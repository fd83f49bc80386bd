/*
 * Tests both timer steps on real widgets, with small fake pages that hand over a prepared scene.
 * The processing tests compare the plot's pixels with the path sampled again, and check that a
 * page with an empty plot still finishes. The preview test moves the harness clock by hand and
 * checks the scene time, the camera's position, the grey bands and the restart past the last key.
 * Its ticks build on each other, since each one measures from the start tick left in the page.
 */
#include "app/animation/path_steps.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/animation/path_processing.h"
#include "app/picture_display/picture_display.h"
#include "app/platform/clock.h"
#include "app/platform/timers.h"
#include "app/test_support/gui_harness.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/infinite_plane.h"

namespace {

// The scene of both pages: a ground plane, a box across the path and an
// airplane's camera whose five waypoints fly along x.
class StepScene {
 public:
  StepScene() {
    auto* plane = new InfinitePlane(0);
    auto* box = new TCube(0);
    // The factors act as half sizes: 37.5 plus or minus 2.5 gives 35 to 40 along x, and 10 plus or
    // minus 10 gives heights from 0 to 20.
    box->Scale(2.5f, 50, 10, nullptr, false);
    box->MoveTo(37.5f, 0, 10, nullptr);  // 35..40 along x, 20 high
    camera = new TCamera(nullptr);
    camera->SetVehicleType(nullptr, TCamera::Airplane);
    camera->heightAboveGround = 5;
    // Empties the list so that the five keys set below are the only ones, the last at 4 s.
    camera->positionKeys.Keys().Flush();
    // The keys lie 25 apart along x, from 0 to 100, so the path crosses the box between the keys
    // at 1 s (x 25) and 2 s (x 50).
    const double z[5] = {80, 90, 70, 85, 95};
    for (int i = 0; i < 5; ++i) camera->positionKeys.SetValue(static_cast<float>(i), TPositionFrame(VECTEUR{25.0 * i, 0, z[i]}));
    for (BasicObject* o : {static_cast<BasicObject*>(camera), static_cast<BasicObject*>(plane),
                           static_cast<BasicObject*>(box)})
      scene.objects->Add(o);
    // A start equal to the number of objects leaves the later layers empty; a test that adds an
    // object has to raise these starts.
    for (int layer = 1; layer <= TPaysage::kLayers; ++layer) scene.layerStart[layer] = 3;  // all in layer 0
  }
  TPaysage scene;
  // The same object that the scene's list holds, so a test can sample the path the step has just
  // changed.
  TCamera* camera;
};

// Builds the page's widgets on a host window, which has to be created first because they are
// parented to it. The stops are counted so that a test can tell one processing run from several.
class FakeProcessingPage : public CameraPathProcessingPage {
 public:
  FakeProcessingPage(TPaysage& scene, TCamera* camera, int width, int height) : scene_(scene), camera_(camera) {
    host.Create();
    host.Widget()->resize(width + 40, height + 80);
    plot = new TAffichageImage(0, 0, width, height, kIdPlot, &host, 0);
    bar = new QProgressBar(host.Widget());
    bar->setGeometry(0, height + 10, width, 20);
    text = new QLabel("Finished processing camera path", host.Widget());
    text->setGeometry(0, height + 40, width, 20);
    text->hide();
    // A real timer, so that TimerRunning can show whether the step stopped it.
    host.SetTimer(kPathStepTimer, 10);
  }
  void StopProcessingTimer() override {
    ++stops;
    host.KillTimer(kPathStepTimer);
  }
  QProgressBar* ProgressBar() override { return bar; }
  TAffichageImage* Plot() override { return plot; }
  QWidget* FinishedText() override { return text; }
  TPaysage& Scene() override { return scene_; }
  TCamera* Camera() override { return camera_; }

  TWindow host;
  TAffichageImage* plot;
  QProgressBar* bar;
  QLabel* text;
  int stops = 0;

 private:
  TPaysage& scene_;
  TCamera* camera_;
};

// Projects the point onto the segment and clamps the parameter to 0..1, so a point beyond an end
// is measured to that end. A segment of length zero is measured to its single point, without
// dividing by zero.
double DistanceToSegment(double px, double py, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0, l2 = dx * dx + dy * dy;
  const double u = l2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / l2, 0.0, 1.0) : 0;
  return std::hypot(px - (x0 + u * dx), py - (y0 + u * dy));
}

TEST(ProcessCameraPathStep, OneTickProcessesOnceAndPlotsTheAltitudes) {
  StepScene s;
  constexpr int kW = 160, kH = 81;
  FakeProcessingPage page(s.scene, s.camera, kW, kH);
  page.host.Widget()->show();
  ProcessCameraPathStep(page, 101);  // another timer: nothing
  EXPECT_EQ(page.stops, 0);
  EXPECT_TRUE(TimerRunning(page.host.Handle(), kPathStepTimer));
  ProcessCameraPathStep(page, kPathStepTimer);
  EXPECT_EQ(page.stops, 1);
  EXPECT_FALSE(TimerRunning(page.host.Handle(), kPathStepTimer));
  EXPECT_EQ(page.bar->value(), 100);
  EXPECT_TRUE(page.bar->isHidden());
  EXPECT_FALSE(page.text->isHidden());
  gui::Screenshot(page.host.Widget(), "camera_path_plot");

  // The path as processed, sampled again: one sample per column.
  float tMin = 0;
  const PathSamples samples = SampleCameraPath(s.scene, *s.camera, kW, tMin);
  EXPECT_GT(samples.minimumClearance, 0);
  double high = -1e9, low = 1e9;
  for (int i = 0; i < kW; ++i) {
    high = std::max(high, static_cast<double>(samples.camera[static_cast<std::size_t>(i)]));
    low = std::min(low, static_cast<double>(samples.ground[static_cast<std::size_t>(i)]));
  }
  // The scale runs from the lowest ground to 1 above the highest camera point. Row 0 then stands
  // for high, and row H, 80 for a plot 81 rows high, stands for low.
  high += 1;
  const int H = kH - 1;
  auto row = [&](double z) { return (1 - (z - low) / (high - low)) * H; };
  const QImage& picture = page.plot->Picture();
  ASSERT_EQ(picture.width(), kW);
  ASSERT_EQ(picture.height(), kH);
  int whites = 0;
  for (int x = 0; x < kW; ++x) {
    const auto i = static_cast<std::size_t>(x);
    const int ground = static_cast<int>(row(samples.ground[i]));
    const double camera = static_cast<int>(row(samples.camera[i]) + 1);
    for (int y = 0; y < kH; ++y) {
      // Distance to the nearest of the camera's segments around this column. Segment j joins
      // columns j - 1 and j, which is why j starts at 1 even at the left edge.
      double near = 1e9;
      for (int j = std::max(x - 2, 1); j <= std::min(x + 2, kW - 1); ++j)
        near = std::min(near, DistanceToSegment(x, y, j - 1, static_cast<int>(row(samples.camera[static_cast<std::size_t>(j - 1)]) + 1),
                                                j, static_cast<int>(row(samples.camera[static_cast<std::size_t>(j)]) + 1)));
      const QRgb pixel = picture.pixel(x, y);
      // Within half a pixel of the line the pen, 3 wide, must have painted white. From 2.5 pixels
      // on the background is checked, and the pixels between are left unchecked.
      if (near < 0.5) {
        EXPECT_EQ(pixel, qRgb(255, 255, 255)) << x << "," << y;
        ++whites;
      }
      if (near < 2.5) continue;  // the pen's round edge
      if (y >= ground) {
        EXPECT_EQ(pixel, qRgb(0, 0, 0)) << x << "," << y;
      } else {
        // Bands are two rows high, so rows 10 and 11 share band 10. With H at 80 its red is 12.5 +
        // 60, cut to 72, and its green 7.5 + 100, cut to 107.
        const int band = y / 2 * 2;
        EXPECT_EQ(pixel, qRgb(static_cast<int>(band * 100.0 / H + 60) & 0xff, static_cast<int>(band * 60.0 / H + 100), 165))
            << x << "," << y;
      }
    }
    (void)camera;
  }
  // Makes sure the white check above really ran, on more pixels than there are columns.
  EXPECT_GT(whites, kW);
}

// With no columns to sample the page must still finish: the timer stop, the bar at 100 and the
// text do not depend on the plot.
TEST(ProcessCameraPathStep, AnEmptyPlotDrawsNothing) {
  StepScene s;
  FakeProcessingPage page(s.scene, s.camera, 0, 0);
  ProcessCameraPathStep(page, kPathStepTimer);
  EXPECT_EQ(page.stops, 1);
  EXPECT_EQ(page.bar->value(), 100);
  EXPECT_FALSE(page.text->isHidden());
}

// The start tick is read from the program clock at construction, so times count from the page's
// creation. StartTick hands out a reference, through which the step writes its restart.
class FakePreviewPage : public AnimationPreviewPage {
 public:
  FakePreviewPage(TPaysage& scene, TCamera* camera, int width, int height) : scene_(scene), camera_(camera) {
    host.Create();
    host.Widget()->resize(width, height);
    preview = new TAffichageImage(0, 0, width, height, kIdPreview, &host, 0);
    start = Now();
  }
  std::int64_t& StartTick() override { return start; }
  TAffichageImage* Preview() override { return preview; }
  TPaysage& Scene() override { return scene_; }
  TCamera* Camera() override { return camera_; }

  TWindow host;
  TAffichageImage* preview;
  std::int64_t start;

 private:
  TPaysage& scene_;
  TCamera* camera_;
};

TEST(PreviewAnimationStep, DrawsTheSceneAtTheElapsedTimeAndLoops) {
  // The engine environment is global: it is saved here and put back at the end, so the sizes set
  // below do not reach other tests.
  const TEnvironment saved = EngineEnvironment();
  StepScene s;
  s.scene.aspectPreset = 21;  // the render settings' picture size
  // 400 by 100 is four times as wide as high, so in a preview 120 wide the picture is 30 rows
  // high.
  EngineEnvironment().OutputWidth = 400;
  EngineEnvironment().OutputHeight = 100;
  // Added to the elapsed time: 500 ms on the clock give 0.5 + 0.25 = 0.75 s.
  s.scene.animationReserved = 0.25f;
  auto* ahead = new TCube(0);  // at the camera's height, ahead of it
  ahead->Scale(10, 10, 10, nullptr, false);
  ahead->MoveTo(200, 0, 85, nullptr);
  s.scene.objects->Add(ahead);
  // There are four objects now, so the later layers start at 4 and the added box falls in layer 0.
  for (int layer = 1; layer <= TPaysage::kLayers; ++layer) s.scene.layerStart[layer] = 4;
  FakePreviewPage page(s.scene, s.camera, 120, 90);
  const QRgb grey = qRgb(192, 192, 192), white = qRgb(255, 255, 255);

  gui::Clock().Advance(500);
  PreviewAnimationStep(page, 7);
  EXPECT_EQ(s.scene.currentTime, 0);  // another timer
  PreviewAnimationStep(page, kPathStepTimer);
  EXPECT_FLOAT_EQ(s.scene.currentTime, 0.75f);
  TPositionFrame at;
  s.camera->positionKeys.GetValue(0.75f, at);
  EXPECT_TRUE(s.camera->GetCenter().ApproxEqual(at.position));
  // A wide picture: grey above and below (trunc(120 x 0.5 x (0.75 - 0.25)) = 30 rows), white between.
  const QImage& wide = page.preview->Picture();
  // Rows 0 and 29 are the ends of the upper band, 60 and 89 those of the lower one.
  for (int x : {0, 60, 119}) {
    EXPECT_EQ(wide.pixel(x, 0), grey);
    EXPECT_EQ(wide.pixel(x, 29), grey);
    EXPECT_EQ(wide.pixel(x, 60), grey);
    EXPECT_EQ(wide.pixel(x, 89), grey);
  }
  int drawn = 0, blank = 0;
  for (int y = 30; y < 60; ++y)
    for (int x = 0; x < 120; ++x) (wide.pixel(x, y) == white ? blank : drawn) += 1;
  // Lines leave more white than they cover; a picture painted all over would fail here.
  EXPECT_GT(blank, drawn);
  EXPECT_GT(drawn, 0);  // the box's wireframe ahead of the camera
  gui::Screenshot(page.host.Widget(), "animation_preview");

  // Past the last key (4 s): one tick at time 0 that draws nothing, then over again.
  page.preview->Clear();
  // The start tick has not moved since the first draw: 500 + 3500 ms and the 0.25 s give 4.25 s.
  gui::Clock().Advance(3500);
  PreviewAnimationStep(page, kPathStepTimer);
  EXPECT_EQ(s.scene.currentTime, 0);
  EXPECT_EQ(page.start, Now());
  // The corner still has the colour left by Clear, so the restart tick showed no picture.
  EXPECT_EQ(page.preview->Picture().pixel(0, 0), TAffichageImage::ButtonFace().rgb());
  gui::Clock().Advance(100);
  EngineEnvironment().OutputWidth = 100;
  EngineEnvironment().OutputHeight = 400;
  PreviewAnimationStep(page, kPathStepTimer);
  // Only the 100 ms since the restart count: 0.1 + 0.25 = 0.35.
  EXPECT_FLOAT_EQ(s.scene.currentTime, 0.35f);
  // A tall picture: grey at the sides, trunc(90 x 0.5 x (1.333 - 0.25)) = 48 columns.
  const QImage& tall = page.preview->Picture();
  // Column 47 is the last of 48 on the left, and 120 - 48 = 72 is the first on the right, which
  // leaves 24 columns for the picture.
  for (int y : {0, 45, 89}) {
    EXPECT_EQ(tall.pixel(0, y), grey);
    EXPECT_EQ(tall.pixel(47, y), grey);
    EXPECT_EQ(tall.pixel(72, y), grey);
    EXPECT_EQ(tall.pixel(119, y), grey);
  }
  EngineEnvironment() = saved;
}

}  // namespace
