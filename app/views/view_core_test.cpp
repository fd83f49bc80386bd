#include "app/views/view_core.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <functional>
#include <memory>
#include <vector>

#include "app/views/caption_picture.h"
#include "app/views/picture_queue.h"
#include "app/views/view_picture.h"
#include "app/views/view_test_support.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/sphere.h"
#include "engine/geometry/view_preparation.h"
#include "engine/test_support/debug_png.h"

namespace {
// Objects 0-1 on layer 0, 2-4 on layer 1, 5-6 on layer 2.
constexpr std::array<unsigned, 7> kLayers{0, 0, 1, 1, 1, 2, 2};

struct LayeredScene {
  LayeredScene() {
    for (int i = 0; i < static_cast<int>(kLayers.size()); ++i) fixture.objects.Add(new RecordingObject(log, i, kLayers[i]));
    SortByLayer(fixture.scene);
  }
  std::vector<DrawRecord> log;
  SceneWindowFixture fixture;
};

int StepsToTheEnd(ViewCore& view, TPaysage& scene) {
  int steps = 0;
  while (view.DrawStep(scene)) ++steps;
  return steps;
}

std::array<std::uint8_t, 3> Rgb(const PixelBuffer24& p, int x, int y) {
  const std::uint8_t* px = p.PixelAt(x, y);
  return {px[2], px[1], px[0]};
}
}  // namespace

TEST(ViewCore, BackgroundStepsSkipHiddenLayersAndDrawLockedOnesLocked) {
  using S = std::array<std::int32_t, 3>;  // statuses of layers 0, 1, 2
  const S rows[] = {{2, 2, 2}, {2, 0, 2}, {0, 2, 0}, {1, 2, 0}, {0, 0, 0}, {2, 1, 1}};
  for (const S& status : rows) {
    SCOPED_TRACE(testing::Message() << status[0] << status[1] << status[2]);
    LayeredScene s;
    for (unsigned l = 0; l < 3; ++l) s.fixture.scene.SetLayerStatus(l, status[l]);
    // Brute force: the thread's order is the list from its end, each
    // hidden layer costing one step whatever its size.
    std::vector<DrawRecord> expected;
    int steps = 0;
    for (int i = static_cast<int>(kLayers.size()) - 1; i >= 0; --i)
      if (status[kLayers[i]] != 0) {
        expected.push_back({i, status[kLayers[i]] == 1});
        ++steps;
      } else if (i == 0 || kLayers[i - 1] != kLayers[i]) {
        ++steps;
      }
    ViewCore view(ViewFront);
    view.SetClientSize(60, 50);
    view.ArmForObjects(static_cast<int>(kLayers.size()));
    EXPECT_EQ(StepsToTheEnd(view, s.fixture.scene), steps);
    EXPECT_EQ(s.log, expected);
    EXPECT_EQ(view.Countdown(), 0);

    // The synchronous paint: layers 0 to 7, each in list order.
    s.log.clear();
    std::vector<DrawRecord> ascending;
    for (int i = 0; i < static_cast<int>(kLayers.size()); ++i)
      if (status[kLayers[i]] != 0) ascending.push_back({i, status[kLayers[i]] == 1});
    EXPECT_NE(view.PaintPicture(s.fixture.scene), nullptr);
    EXPECT_EQ(s.log, ascending);
  }
}

TEST(ViewCore, AnIndexBeyondTheListDrawsNothing) {
  LayeredScene s;
  ViewCore view(ViewTop);
  view.SetClientSize(40, 40);
  view.ArmForObjects(10);  // armed before the list shrank to 7
  EXPECT_EQ(StepsToTheEnd(view, s.fixture.scene), 10);
  ASSERT_EQ(s.log.size(), 7u);
  EXPECT_EQ(s.log.front().id, 6);
}

TEST(ViewCore, AStaleMarkSurvivesTheThreadsLastStep) {
  LayeredScene s;
  PictureQueue pictures;
  ViewCore view(ViewSide);
  view.SetClientSize(40, 40);
  view.SetPictureSink(&pictures);
  view.ArmForObjects(2);
  EXPECT_TRUE(view.DrawStep(s.fixture.scene));
  view.MarkStale();  // the scene changed while the last object was being drawn
  EXPECT_TRUE(view.DrawStep(s.fixture.scene));
  EXPECT_EQ(view.Countdown(), 0);
  EXPECT_TRUE(view.NeedsSynchronousPaint());
  view.Rearm(s.fixture.scene);
  EXPECT_EQ(view.Countdown(), 7);
  EXPECT_FALSE(view.IsStale());
}

TEST(ViewCore, AHandedOverPictureIsTakenOnlyWhileItsSizeFits) {
  struct Row {
    const char* name;
    int width, height;  // the client size when the picture arrives
    bool taken;
  };
  const Row rows[] = {{"same size", 50, 40, true}, {"narrower", 49, 40, false}, {"taller", 50, 41, false},
                      {"minimised (size kept)", 0, 0, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LayeredScene s;
    PictureQueue pictures;
    ViewCore view(ViewTop);
    view.SetClientSize(50, 40);
    view.SetPictureSink(&pictures);
    view.ArmForObjects(7);
    StepsToTheEnd(view, s.fixture.scene);
    ASSERT_EQ(pictures.Size(), 1u);
    view.SetClientSize(row.width, row.height);
    EXPECT_EQ(pictures.Drain(), row.taken ? 1u : 0u);
    EXPECT_EQ(view.ShownPicture() != nullptr, row.taken);
    if (row.taken) {
      EXPECT_EQ(view.ShownPicture()->Width(), 44);
      EXPECT_EQ(view.ShownPicture()->Height(), 18);
    }
  }
  // A view that goes first frees the pictures still queued for it.
  LayeredScene s;
  PictureQueue pictures;
  auto view = std::make_unique<ViewCore>(ViewFront);
  view->SetClientSize(30, 30);
  view->SetPictureSink(&pictures);
  view->ArmForObjects(7);
  StepsToTheEnd(*view, s.fixture.scene);
  pictures.Forget(*view);
  view.reset();
  EXPECT_EQ(pictures.Size(), 0u);
  EXPECT_EQ(pictures.Drain(), 0u);
}

TEST(ViewCore, TheMainViewsBandsKeepThePicturesAspect) {
  struct Row {
    EViewType kind;
    int w, h;
    float aspect;
    int sideBand, topBand;  // each, in pixels
  };
  const Row rows[] = {
      {ViewCamera, 200, 100, 4.0f / 3, 33, 0}, {ViewCamera, 100, 200, 4.0f / 3, 0, 62},
      {ViewCamera, 120, 90, 4.0f / 3, 0, 0},   {ViewCamera, 101, 50, 2.0f, 0, 0},
      {ViewCamera, 97, 31, 1.0f, 33, 0},       {ViewCamera, 31, 97, 1.0f, 0, 33},
      {ViewTop, 200, 100, 4.0f / 3, 0, 0},     {ViewSide, 100, 200, 4.0f / 3, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.kind << " " << row.w << "x" << row.h);
    TDib24 dib(row.w, row.h);
    const AccesDib24 access(dib);
    const PixelBuffer24 p = access.Buffer();
    const float zoom = DrawViewBackground(p, row.kind, row.aspect);
    EXPECT_EQ(ViewZoomFactor(row.w, row.h, row.kind, row.aspect), zoom);  // what picking prepares with
    for (int y = 0; y < row.h; ++y)
      for (int x = 0; x < row.w; ++x) {
        const bool band = x < row.sideBand || x >= row.w - row.sideBand || y < row.topBand || y >= row.h - row.topBand;
        const std::uint8_t v = band ? 192 : 255;
        ASSERT_EQ(Rgb(p, x, y), (std::array<std::uint8_t, 3>{v, v, v})) << x << "," << y;
      }
    // The white part has the picture's aspect, to the pixel; side bands
    // scale the scene so that the white part's height takes it.
    if (row.kind == ViewCamera) {
      const double whiteW = row.w - 2 * row.sideBand, whiteH = row.h - 2 * row.topBand;
      EXPECT_LE(std::fabs(whiteW - whiteH * row.aspect), 2 * std::max(1.0, static_cast<double>(row.aspect)));
      const double expectedZoom = row.sideBand || row.w * 1.0 / row.h >= row.aspect ? row.aspect * row.h / row.w : 1;
      EXPECT_NEAR(zoom, expectedZoom, 1e-5);
    } else {
      EXPECT_EQ(zoom, 1.0f);
    }
  }
}

TEST(ViewCore, TheRenderAreaFrameIsHatchedBandsAndEightHandles) {
  const TRect rows[] = {{10, 10, 30, 25}, {11, 9, 32, 28}, {0, 0, 8, 8}, {30, 10, 30, 20}, {20, 15, 10, 25}};
  for (const TRect& a : rows) {
    SCOPED_TRACE(testing::Message() << a.left << "," << a.top << "-" << a.right << "," << a.bottom);
    TDib24 dib(48, 40);
    dib.Gris();
    const AccesDib24 access(dib);
    const PixelBuffer24 p = access.Buffer();
    DrawRenderArea(p, a);
    const bool empty = a.left >= a.right || a.top >= a.bottom;
    const int mx = (a.left + a.right) / 2, my = (a.top + a.bottom) / 2;
    auto in = [](int x, int y, int l, int t, int r, int b) { return x >= l && x < r && y >= t && y < b; };
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const bool ring = !empty && in(x, y, a.left - 4, a.top - 4, a.right + 4, a.bottom + 4) &&
                          !in(x, y, a.left, a.top, a.right, a.bottom);
        // Corners, and the middles of the four sides.
        const bool cornerX = x < a.left || x >= a.right, cornerY = y < a.top || y >= a.bottom;
        const bool handle = ring && ((cornerX && cornerY) || (std::abs(2 * x + 1 - 2 * mx) <= 4 && cornerY) ||
                                     (std::abs(2 * y + 1 - 2 * my) <= 4 && cornerX));
        std::uint8_t v = 192;
        if (handle)
          v = 0;
        else if (ring)
          v = (x + y) % 8 == 7 ? 0 : 255;
        ASSERT_EQ(Rgb(p, x, y), (std::array<std::uint8_t, 3>{v, v, v})) << x << "," << y;
      }
  }
}

TEST(ViewCore, PanToBringsThePointUnderThePointerToTheCentre) {
  struct Row {
    EViewType kind;
    int width, height, x, y;
    float scale;
  };
  const Row rows[] = {
      {ViewTop, 100, 80, 70, 20, 1.0f},   {ViewTop, 101, 81, 70, 20, 2.0f},  {ViewFront, 101, 80, 10, 79, 0.5f},
      {ViewSide, 99, 77, 0, 0, 4.0f},     {ViewSide, 100, 80, 50, 40, 3.0f}, {ViewFront, 51, 51, 26, 25, 1.0f},
      {ViewTop, 51, 51, 25, 26, 1.0f},    {ViewSide, 200, 150, 199, 3, 0.25f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.kind << " " << row.width << "x" << row.height << " at " << row.x << ","
                                    << row.y);
    SceneWindowFixture fixture;
    TPaysage& scene = fixture.scene;
    scene.viewScale = row.scale;
    scene.viewOffset = VECTEUR{3, -2, 5};
    ViewCore view(row.kind);
    view.SetClientSize(row.width, row.height);
    const TRect rect{0, 0, view.PictureWidth(), view.PictureHeight()};
    const VECTEUR point{1.5, -4.25, 2.0};
    auto screen = [&] {
      TDrawInfo info;
      PreparerAffichage(&info, &scene, row.kind, rect, 1, 1);
      float x = 0, y = 0;
      info.project(&info, x, y, point);
      return std::array<float, 2>{x, y};
    };
    const auto before = screen();
    view.PanTo(scene, row.x, row.y);
    const auto after = screen();
    // Every point moves by the pointer's whole-pixel distance from the
    // client centre (width / 2 in floating point), towards the centre.
    const int dx = static_cast<int>(std::trunc(row.x - row.width / 2.0));
    const int dy = static_cast<int>(std::trunc(row.y - row.height / 2.0));
    EXPECT_NEAR(after[0] - before[0], -dx, 1.0);
    EXPECT_NEAR(after[1] - before[1], -dy, 1.0);
    EXPECT_NEAR(scene.viewOffset.x + scene.viewOffset.y + scene.viewOffset.z,
                6 + (row.kind == ViewSide ? dx : -dx) / row.scale - dy / row.scale, 1e-4);
  }
  SceneWindowFixture fixture;
  ViewCore main(ViewCamera);
  main.SetClientSize(100, 80);
  main.PanTo(fixture.scene, 10, 10);
  EXPECT_EQ(fixture.scene.viewOffset.x, 0);
  EXPECT_EQ(fixture.scene.viewOffset.z, 0);
}

TEST(ViewCore, BothOrdersDrawTheSamePixelsAtEqualQualities) {
  for (EViewType kind : {ViewCamera, ViewTop, ViewFront}) {
    SCOPED_TRACE(kind);
    SceneWindowFixture fixture;
    for (int i = 0; i < 6; ++i) {
      BasicObject* o = i % 2 ? static_cast<BasicObject*>(new Sph(0)) : new TCube(0);
      o->Scale(3.0f + i, 2.0f + i, 4.0f, nullptr, false);
      o->MoveTo(i * 3.0f - 8, 1.0f - i, 40.0f + 2 * i, nullptr);  // before the default camera
      o->SetWireFrameColor(static_cast<unsigned char>(i));
      o->SetLayer(static_cast<unsigned>(i % 3));
      fixture.objects.Add(o);
    }
    auto* camera = new TCamera(nullptr);
    AimCamera(*camera, {0, -60, 45}, {0, 0, 45});
    fixture.objects.Add(camera);
    SortByLayer(fixture.scene);
    fixture.scene.viewScale = 4;
    fixture.scene.viewOffset = VECTEUR{0, 0, 45};  // the front view's centre
    fixture.scene.SetLayerStatus(2, TPaysage::kLayerLocked);
    PictureQueue pictures;
    ViewCore view(kind);
    view.SetClientSize(126, 101);
    view.SetQualities(2, 2);
    view.SetPictureSink(&pictures);
    view.ArmForObjects(7);
    StepsToTheEnd(view, fixture.scene);
    ASSERT_EQ(pictures.Drain(), 1u);
    const auto painted = view.PaintPicture(fixture.scene);
    ASSERT_NE(painted, nullptr);
    const AccesDib24 a(*view.ShownPicture()), b(*painted);
    const PixelBuffer24 pa = a.Buffer(), pb = b.Buffer();
    int drawn = 0;
    for (int y = 0; y < pa.height; ++y)
      for (int x = 0; x < pa.width; ++x) {
        auto background = [](std::array<std::uint8_t, 3> c) { return c[0] == c[1] && c[1] == c[2] && c[0] >= 192; };
        const bool inA = !background(Rgb(pa, x, y)), inB = !background(Rgb(pb, x, y));
        ASSERT_EQ(inA, inB) << x << "," << y;
        drawn += inA;
      }
    EXPECT_GT(drawn, 100);
  }
}

TEST(ViewCore, FrameCaptionAndPictureTileTheClientArea) {
  for (bool active : {false, true}) {
    SceneWindowFixture fixture;
    for (int i = 0; i < 5; ++i) {
      auto* o = new Sph(0);
      o->Scale(4, 4, 4, nullptr, false);
      o->MoveTo(i * 9.0f - 18, 0, 40, nullptr);
      o->SetWireFrameColor(static_cast<unsigned char>(i + 1));
      fixture.objects.Add(o);
    }
    auto* camera = new TCamera(nullptr);
    AimCamera(*camera, {0, -80, 45}, {0, 0, 40});
    fixture.objects.Add(camera);
    SortByLayer(fixture.scene);
    fixture.scene.renderAreaSet = 1;
    const std::int32_t area[4] = {60, 30, 140, 90};
    std::copy(area, area + 4, fixture.scene.renderArea);

    ViewCore view(ViewCamera);
    view.SetClientSize(200, 150);
    TDib24 client(200, 150);
    const AccesDib24 access(client);
    const PixelBuffer24 p = access.Buffer();
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) p.PixelAt(x, y)[0] = 7;  // a mark no part paints
    DrawViewFrame(p, active);
    const TRect r = view.GetDrawRect();
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const bool inPicture = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        const bool inCaption = y < ViewCore::kCaptionHeight && !(x == p.width - 1 && y == 18);
        if (inPicture || inCaption) {
          ASSERT_EQ(p.PixelAt(x, y)[0], 7) << x << "," << y;
        }
      }
    // The rest of the client area for a person to look at.
    const auto picture = view.PaintPicture(fixture.scene);
    ASSERT_NE(picture, nullptr);
    TDib24 caption(200, ViewCore::kCaptionHeight);
    const AccesDib24 pa(*picture), ca(caption);
    PaintCaptionPicture(ca.Buffer(), active);
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const std::uint8_t* px = p.PixelAt(x, y);
        if (y < ViewCore::kCaptionHeight)
          px = ca.Buffer().PixelAt(x, y);
        else if (x >= r.left && x < r.right && y < r.bottom)
          px = pa.Buffer().PixelAt(x - r.left, y - r.top);
        rgb.insert(rgb.end(), {px[2], px[1], px[0]});
      }
    if (const char* out = std::getenv("KOR_TEST_OUTPUT")) {
      std::filesystem::create_directories(std::filesystem::path(out) / "views");
      EXPECT_TRUE(WriteDebugPng(std::string(out) + (active ? "/views/main_view_active.png" : "/views/main_view.png"),
                                p.width, p.height, 3, rgb.data()));
    }
  }
}

TEST(ViewCore, AResizeDuringADrawingEndsInAWholePictureOfTheNewSize) {
  LayeredScene s;
  PictureQueue pictures;
  ViewCore view(ViewTop);
  view.SetClientSize(50, 40);
  view.SetPictureSink(&pictures);
  view.ArmForObjects(7);
  EXPECT_TRUE(view.DrawStep(s.fixture.scene));
  EXPECT_TRUE(view.DrawStep(s.fixture.scene));
  EXPECT_TRUE(view.HasOpenPicture());
  view.SetClientSize(70, 45);  // the widget's resize, then the scene window's redraw
  view.MarkStale();
  view.Rearm(s.fixture.scene);  // the reset frees the interrupted picture
  EXPECT_FALSE(view.HasOpenPicture());
  EXPECT_EQ(view.Countdown(), 7);
  s.log.clear();
  StepsToTheEnd(view, s.fixture.scene);
  EXPECT_EQ(s.log.size(), 7u);  // every object, not the five left
  ASSERT_EQ(pictures.Drain(), 1u);
  EXPECT_EQ(view.ShownPicture()->Width(), 64);
  EXPECT_EQ(view.ShownPicture()->Height(), 23);
}

// A render left its rows in the shown picture: the interrupted drawing goes,
// the thread's reset finds nothing to do, and only a change draws anew.
TEST(ViewCore, ADroppedDrawingKeepsTheShownPictureUntilTheNextChange) {
  LayeredScene s;
  PictureQueue pictures;
  ViewCore view(ViewTop);
  view.SetClientSize(50, 40);
  view.SetPictureSink(&pictures);
  view.ArmForObjects(7);
  EXPECT_TRUE(view.DrawStep(s.fixture.scene));
  view.MarkStale();
  ASSERT_TRUE(view.TakePicture(view.PaintPicture(s.fixture.scene)));
  const TDib24* kept = view.ShownPicture();
  view.DropPendingDrawing();
  EXPECT_FALSE(view.HasOpenPicture());
  EXPECT_FALSE(view.NeedsSynchronousPaint());
  view.Rearm(s.fixture.scene);
  s.log.clear();
  EXPECT_FALSE(view.DrawStep(s.fixture.scene));
  EXPECT_TRUE(s.log.empty());
  EXPECT_EQ(pictures.Drain(), 0u);
  EXPECT_EQ(view.ShownPicture(), kept);
  view.MarkStale();
  view.Rearm(s.fixture.scene);
  EXPECT_EQ(StepsToTheEnd(view, s.fixture.scene), 7);
  EXPECT_EQ(pictures.Drain(), 1u);
}

TEST(ViewCore, AnEmptiedSceneGetsABlankPicture) {
  SceneWindowFixture fixture;
  auto* sphere = new Sph(0);
  sphere->Scale(5, 5, 5, nullptr, false);
  fixture.objects.Add(sphere);
  SortByLayer(fixture.scene);
  PictureQueue pictures;
  ViewCore view(ViewFront);
  view.SetClientSize(40, 40);
  view.SetPictureSink(&pictures);
  auto whitePixels = [&] {
    const AccesDib24 access(*view.ShownPicture());
    const PixelBuffer24 p = access.Buffer();
    int white = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) white += Rgb(p, x, y) == std::array<std::uint8_t, 3>{255, 255, 255};
    return white;
  };
  view.ArmForObjects(1);
  StepsToTheEnd(view, fixture.scene);
  ASSERT_EQ(pictures.Drain(), 1u);
  EXPECT_LT(whitePixels(), 34 * 18);  // the sphere shows
  delete sphere;
  fixture.objects.Flush();
  SortByLayer(fixture.scene);
  view.MarkStale();
  view.Rearm(fixture.scene);
  EXPECT_EQ(StepsToTheEnd(view, fixture.scene), 1);
  ASSERT_EQ(pictures.Drain(), 1u);
  EXPECT_EQ(whitePixels(), 34 * 18);  // and is gone from the next picture
}
