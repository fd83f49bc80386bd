#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/foundation/pixel_buffer.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/raster_surface.h"
#include "engine/foundation/view_projection.h"
#include "engine/foundation/wireframe_pens.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"
#include "engine/test_support/debug_png.h"
#include "engine/test_support/wireframe_capture.h"

namespace {

// A camera placed and turned away from the axes, drawn in a view of a scene.
struct WireframeFixture {
  TEnvironment& env = EngineEnvironment();
  const TEnvironment saved = env;
  TPaysage scene;
  TDrawInfo info;
  TCamera camera{nullptr};
  explicit WireframeFixture(EViewType view = ViewTop) {
    env.PersistentCameraPath = 0;
    info.scene = &scene;
    info.viewType = view;
    camera.MoveTo(40, -20, 10, &info);
    camera.Rotate(15, 0, 35, &info, true);
  }
  ~WireframeFixture() { env = saved; }
  // Camera coordinates (side, up, view) of a world point.
  VECTEUR Local(const VECTEUR& p) {
    const VECTEUR d = p - camera.GetCenter();
    return {Dot(d, camera.SideAxis()), Dot(d, camera.UpAxis()), Dot(d, camera.normal)};
  }
  WireframeDrawing Draw(bool grey = false) { return DrawWireframeForTest(camera, info, grey); }
};

constexpr int kBoxEdges = 24;  // body and lens

TEST(CameraWireframe, ThePyramidReachesTenThousandThroughTheFilmCorners) {
  WireframeFixture f;
  const WireframeDrawing d = f.Draw();
  ASSERT_EQ(d.segments.size(), 4u + kBoxEdges);
  const double corners[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_LT(Length(f.Local(d.segments[i].first)), 1e-9);
    const VECTEUR end = f.Local(d.segments[i].second);
    EXPECT_NEAR(end.x, 4326.06 * corners[i][0], 0.01) << i;
    EXPECT_NEAR(end.y, 3244.55 * corners[i][1], 0.01) << i;
    EXPECT_NEAR(end.z, 8411.79, 0.01) << i;
    EXPECT_NEAR(Length(end), 10000, 1e-3);  // the axes are single precision
  }
  // The icon stays within the body and lens boxes.
  for (std::size_t i = 4; i < d.segments.size(); ++i)
    for (const VECTEUR& p : {d.segments[i].first, d.segments[i].second}) {
      const VECTEUR l = f.Local(p);
      EXPECT_LE(std::fabs(l.x), 10 + 1e-5);
      EXPECT_LE(std::fabs(l.y), 7 + 1e-5);
      EXPECT_GE(l.z, -8 - 1e-5);
      EXPECT_LE(l.z, 0.2 * 17.5 + 1e-5);
    }
}

TEST(CameraWireframe, ABlurredLensShowsTheFocusAndTheDepthOfField) {
  WireframeFixture f;
  f.camera.blur = 0.1f;
  f.camera.focus = 100;
  const WireframeDrawing d = f.Draw();
  ASSERT_EQ(d.segments.size(), 4u + 3 + 4 + 4 + kBoxEdges);
  const VECTEUR axis = f.Local(d.segments[4].second);
  EXPECT_NEAR(axis.z, 84.12, 0.01);
  EXPECT_NEAR(std::hypot(axis.x, axis.y), 0, 1e-4);
  // The cross: two diagonals of half size 10 at the focus point.
  for (int i = 5; i < 7; ++i) {
    EXPECT_NEAR(f.Local(d.segments[i].first).z, 84.12, 0.01);
    EXPECT_NEAR(Length(d.segments[i].first - d.segments[i].second), 20 * std::sqrt(2.0), 1e-4);
  }
  // Near then far frame, each a closed loop of corners at one distance.
  const double distances[2] = {82.86, 134.29};
  for (int frame = 0; frame < 2; ++frame)
    for (int i = 0; i < 4; ++i) {
      const auto& [a, b] = d.segments[7 + 4 * frame + i];
      EXPECT_NEAR(Length(f.Local(a)), distances[frame], 0.01) << frame << " " << i;
      EXPECT_TRUE(b.ApproxEqual(d.segments[7 + 4 * frame + (i + 1) % 4].first));
    }
  f.camera.blur = 0;
  EXPECT_EQ(f.Draw().segments.size(), 4u + kBoxEdges);
}

TEST(CameraWireframe, PensFollowTheCaseAndThePenFoundIsPutBack) {
  struct Case {
    bool grey, selected;
    int guide, outline;
  };
  const Case cases[] = {{true, false, PenGhostDotted, PenGhost},
                        {true, true, PenGhostDotted, PenGhost},
                        {false, true, PenSelectedDotted, PenSelected},
                        {false, false, DottedPenId(5), SolidPenId(5)}};
  for (const Case& c : cases) {
    WireframeFixture f;
    f.camera.SetWireFrameColor(5);
    f.camera.Select(c.selected);
    const WireframeDrawing d = f.Draw(c.grey);
    // The surface starts with PenSolid0, which comes back last.
    EXPECT_EQ(d.pens, (std::vector<int>{c.guide, c.outline, PenSolid0})) << c.grey << c.selected;
  }
}

TEST(CameraWireframe, TheCameraViewShowsOnlyTheSelectedCamerasPath) {
  WireframeFixture f(ViewCamera);
  f.camera.positionKeys.SetValue(2, TPositionFrame(VECTEUR{40, 200, 10}));
  GetActiveCamera(&f.info);
  EXPECT_TRUE(f.Draw().segments.empty());
  EXPECT_TRUE(f.Draw().pens.empty());
  f.camera.Select(true);
  const WireframeDrawing d = f.Draw();
  EXPECT_EQ(d.pens, (std::vector<int>{PenSelectedDotted, PenSolid0}));
  // Rungs and rails nearer than 5 in front of the eye are dropped; the rest
  // of the 11 rungs and 20 rails lie ahead.
  EXPECT_FALSE(d.segments.empty());
  EXPECT_LT(d.segments.size(), 31u);
  for (const auto& [a, b] : d.segments) {
    EXPECT_GT(Dot(a - f.info.cameraPosition, f.info.viewDirection), 5);
    EXPECT_GT(Dot(b - f.info.cameraPosition, f.info.viewDirection), 5);
  }
}

TEST(CameraWireframe, ThePathIsALadderSampledEveryThirdFrame) {
  struct Case {
    float lastKey;  // < 0: one key only
    float frameRate;
    bool persistent, selected;
    std::size_t rungs;
    double rate;  // frames per second the rungs follow: the scene's, held to 1..1000
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {{2, 15, false, true, 11, 15},   {2, 15, true, false, 11, 15},  {-1, 15, true, false, 1, 15},
                        {2, 0, true, false, 1, 1},      {2, 15, false, false, 0, 15},  {1, 30, false, true, 11, 30},
                        {3, 1e30f, false, true, 1001, 1000}, {3, inf, false, true, 2, 1},
                        {6, nan, false, true, 3, 1}, {6, -25, false, true, 3, 1}};
  for (const Case& c : cases) {
    WireframeFixture f;
    f.scene.frameRate = c.frameRate;
    f.env.PersistentCameraPath = c.persistent;
    f.camera.Select(c.selected);
    if (c.lastKey > 0) f.camera.positionKeys.SetValue(c.lastKey, TPositionFrame(VECTEUR{100, 60, -30}));
    const TCamera before(f.camera);
    const VECTEUR centre = f.camera.GetCenter();
    const WireframeDrawing d = f.Draw();
    const std::size_t lines = c.rungs == 0 ? 0 : 2 * c.rungs - 1 + (c.rungs - 1);
    ASSERT_EQ(d.segments.size(), 4 + kBoxEdges + lines) << c.lastKey << " " << c.frameRate;
    // Rung i: the camera at time i / r, 5 either side along its side axis.
    const double r = c.rate / 3;
    for (std::size_t i = 0; i < c.rungs; ++i) {
      TCamera at(nullptr);
      at = f.camera;
      at.GetObjectAtTime(&f.info, i == 0 ? 0 : static_cast<float>(i / r));
      const auto& rung = d.segments[4 + kBoxEdges + (i == 0 ? 0 : 3 * i - 2)];
      EXPECT_TRUE(rung.first.ApproxEqual(at.GetCenter() - 5 * at.SideAxis())) << i;
      EXPECT_TRUE(rung.second.ApproxEqual(at.GetCenter() + 5 * at.SideAxis())) << i;
    }
    // Drawing touches no field or key of the camera.
    EXPECT_TRUE(f.camera == before);
    EXPECT_EQ(f.camera.GetCenter(), centre);
    EXPECT_TRUE(f.camera.forward == before.forward);
    EXPECT_EQ(f.camera.positionKeys.GetKeyCount(), before.positionKeys.GetKeyCount());
  }
}

// A path longer than a view could show is drawn with at most 10001 rungs
// spread evenly over it, from the first key to the last one.
TEST(CameraWireframe, ALongPathIsSampledMoreSparsely) {
  struct Case {
    float lastKey, frameRate;
    std::size_t rungs;
  };
  const Case cases[] = {{40, 1000, 10001}, {30, 1e30f, 10001}, {6, 1000, 2001}};
  for (const Case& c : cases) {
    WireframeFixture f;
    f.scene.frameRate = c.frameRate;
    f.camera.Select(true);
    f.camera.positionKeys.SetValue(c.lastKey, TPositionFrame(VECTEUR{100, 60, -30}));
    const WireframeDrawing d = f.Draw();
    ASSERT_EQ(d.segments.size(), 4 + kBoxEdges + 3 * c.rungs - 2) << c.lastKey;
    TCamera at(nullptr);
    at = f.camera;
    at.GetObjectAtTime(&f.info, c.lastKey);
    // The last rung sits at (or, for an uneven count, just before) the last key.
    const auto& last = d.segments[d.segments.size() - 3];
    EXPECT_LT(Length(last.first - (at.GetCenter() - 5 * at.SideAxis())), 1) << c.lastKey;
  }
}

// For a person to look at: the camera with its lens marks and path, seen
// from above.
TEST(CameraWireframe, WritesAPictureOfTheTopView) {
  const char* root = std::getenv("KOR_TEST_OUTPUT");
  if (!root) GTEST_SKIP() << "KOR_TEST_OUTPUT is not set";
  const std::filesystem::path folder = std::filesystem::path(root) / "camera";
  std::filesystem::create_directories(folder);
  InitializePens();
  WireframeFixture f;
  f.camera.blur = 0.1f;
  f.camera.focus = 100;
  f.camera.Select(true);
  f.camera.positionKeys.SetValue(4, TPositionFrame(VECTEUR{-60, 120, 10}));
  std::vector<std::uint8_t> bytes(PixelBuffer24::ByteSizeFor(400, 300), 255);
  const PixelBuffer24 pixels{400, 300, bytes.data()};
  RasterSurface surface(pixels);
  f.info.surface = &surface;
  f.info.project = ProjectOrthoViewTop;
  f.info.viewScale = 1.5f;
  f.info.centreX = 150;
  f.info.centreY = 200;
  f.camera.DrawWireFrame(&f.info, false);
  std::vector<std::uint8_t> rgb(400 * 300 * 3);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) {
      const std::uint8_t* p = pixels.PixelAt(x, y);
      std::uint8_t* q = &rgb[(y * 400 + x) * 3];
      q[0] = p[2];
      q[1] = p[1];
      q[2] = p[0];
    }
  EXPECT_TRUE(WriteDebugPng((folder / "top_view.png").string(), 400, 300, 3, rgb.data()));
}

}  // namespace
