#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

#include "app/platform/key_state.h"
#include "app/platform/mouse_capture.h"
#include "app/platform/screen_metrics.h"
#include "app/render/display_dialog.h"
#include "app/render/last_render_state.h"
#include "app/render/render_pilot.h"
#include "app/render/render_test_host.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/quick_render.h"
#include "app/views/draw_thread.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"
#include "engine/test_support/scene_window_fixture.h"
#include "engine/test_support/shading_materials.h"

namespace {

// A camera at the origin looking at an orange sphere in the sun.
struct SmallScene : SceneWindowFixture {
  SmallScene() {
    auto* material = new Texture;
    MakeOneColour(*material, Rgb(230, 140, 60));
    scene.materials->Add(material);
    auto* camera = new TCamera(nullptr);
    camera->center = {0, 0, 0};
    camera->forward = Matrix{};
    camera->inverse = Matrix{};
    camera->normal = {0, 0, 1};
    objects.Add(camera);
    auto* sphere = new Sph(0);
    sphere->Scale(3, 3, 3, nullptr, false);
    sphere->center = {0, 0, 20};
    objects.Add(sphere);
    auto* sun = new TDirectionLight;
    sun->colour = {1.0f, 0.95f, 0.85f};
    sun->normal = Normalized(VECTEUR{0.5, -0.6, 1});
    objects.Add(sun);
  }
};

class Frame final : public TWindow {
 public:
  Frame() { SetMainWindow(this); }
  ~Frame() override { SetMainWindow(nullptr); }
};

// The pilot, with a hook on each row drawn into "Last render" or, with
// intoView, into its scene window's 64 x 48 main view. The user's keys land
// on keyWindow (null: the pilot).
class TestPilot final : public TRenderPilot {
 public:
  using TRenderPilot::TRenderPilot;
  std::function<void(int shift)> onRows;
  QWidget* keyWindow = nullptr;
  bool releaseEscape = false;
  bool intoView = false;
  std::vector<std::uint8_t> view = std::vector<std::uint8_t>(192 * 48, 200);

  void DrawDisplayRows(std::int32_t low, std::int32_t high) override {
    TRenderPilot::DrawDisplayRows(low, high);
    if (onRows) onRows(Job().BlockShift());
  }
  void DrawMainViewRows(std::int32_t, std::int32_t) override {
    if (onRows) onRows(Job().BlockShift());
  }
  RenderRect MainViewRect() override { return intoView ? RenderRect{0, 0, 63, 47} : RenderRect{}; }
  PictureBits MainViewPicture() override { return intoView ? PictureBits{view.data(), 64, 48, 192, true} : PictureBits{}; }
  QWidget* KeyWindow() { return keyWindow ? keyWindow : Widget(); }
  // Once the render saw a key down, the user lets it go (one release per press).
  bool KeyDown(Key key) override {
    const bool down = TRenderPilot::KeyDown(key);
    bool& released = key == Key::Escape ? escapeReleased_ : spaceReleased_;
    if (down && !released && (key == Key::Space || (key == Key::Escape && releaseEscape)))
      gui::WindowKey(KeyWindow(), key == Key::Space ? Qt::Key_Space : Qt::Key_Escape, false);
    released = down;
    return down;
  }

 private:
  bool escapeReleased_ = false, spaceReleased_ = false;  // a release is on its way
};

class RenderPilotGui : public ::testing::Test {
 protected:
  RenderPilotGui() : saved_(EngineEnvironment()), savedLast_(CurrentLastRenderState()) {
    TEnvironment& env = EngineEnvironment();
    UseQuickRender(env, false);
    env.RenderWhat = 3;
    env.OutputWidth = 120, env.OutputHeight = 90;
    CurrentLastRenderState() = LastRenderState{};
    frame.Create();
    display.CreateHidden();
  }
  ~RenderPilotGui() override {
    CurrentRenderPilot = nullptr;
    EngineEnvironment() = saved_;
    CurrentLastRenderState() = savedLast_;
    ReleaseAllKeys();
  }
  std::string Text(TRenderPilot& pilot, int id) {
    auto* label = gui::Find<QLabel>(pilot, id);
    return label ? label->text().toStdString() : "";
  }

  Frame frame;
  TDisplayDialog display{&frame};
  SmallScene scene;

 private:
  TEnvironment saved_;
  LastRenderState savedLast_;
};

// A render into "Last render" from the pilot's modal loop: the pilot stays
// open with "Finished!" until "Last render" is closed, which closes it with 1
// and is itself inert while the render runs.
TEST_F(RenderPilotGui, DisplayRenderThenLastRenderClosesThePilot) {
  TestPilot pilot(&frame, scene.scene, display, &scene);
  CurrentRenderPilot = &pilot.Job();
  bool shot = false;
  pilot.onRows = [&](int shift) {
    if (shot || shift != 2) return;
    shot = true;
    gui::Screenshot(pilot.Widget(), "render_pilot_mid_render");
    EXPECT_TRUE(RenderInProgress);
    display.SendCommand(2);  // closing "Last render" now does nothing
    EXPECT_TRUE(display.Visible());
  };
  bool afterRender = false;
  pilot.AfterRender = [&] {
    afterRender = true;
    EXPECT_FALSE(RenderInProgress);
    EXPECT_EQ(Text(pilot, 10387), "Finished!");
    EXPECT_EQ(Text(pilot, 10087), "Resolution : 120x90");
    EXPECT_EQ(pilot.LastStatus(), "Finished! - Render time: 0h00'00\"");
    EXPECT_TRUE(display.Visible());
    EXPECT_EQ(display.Widget()->width(), 130);
    EXPECT_EQ(display.Widget()->height(), 100);
    gui::Screenshot(display.Widget(), "last_render");
    QMetaObject::invokeMethod(qApp, [&] { display.SendCommand(2); }, Qt::QueuedConnection);
  };
  EXPECT_EQ(pilot.Execute(), 1);
  EXPECT_TRUE(shot);
  EXPECT_TRUE(afterRender);
  EXPECT_FALSE(display.Visible());
  // The sphere is in the middle, the sky in the corner.
  BlockLock lock(display.Picture.Block());
  const auto* bits = lock.As<std::uint8_t>();
  const std::size_t stride = DisplayPicture::RowBytes(120);
  const std::uint8_t* centre = bits + 45 * stride + 60 * 3;
  const std::uint8_t* corner = bits + 2 * stride + 2 * 3;
  EXPECT_GT(centre[2], centre[0]);  // orange: more red than blue
  EXPECT_NE(centre[2], corner[2]);
}

// Escape, pressed after a row wherever the focus is, stops the render:
// "Stopped!" and the render time; the state is recorded for a resume. Into
// "Last render" the focus is on the pilot or on "Last render"; into the main
// view the pilot is hidden and the main window has it.
TEST_F(RenderPilotGui, EscapeStopsTheRenderWhicheverWindowHasTheFocus) {
  enum class At { kPilot, kLastRender, kMainWindow };
  const struct {
    const char* name;
    At at;
    bool intoView;
  } cases[] = {{"pilot", At::kPilot, false}, {"Last render", At::kLastRender, false}, {"main window", At::kMainWindow, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EngineEnvironment().RenderIntoMainView = c.intoView;
    CurrentLastRenderState() = LastRenderState{};
    TestPilot pilot(&frame, scene.scene, display, &scene, 0, 0, true);
    pilot.intoView = c.intoView;
    pilot.releaseEscape = true;
    // A floating tool window of the frame is away for the render.
    auto palette = std::make_unique<QWidget>(frame.Widget(), Qt::Tool);
    palette->show();
    bool sent = false, paletteHidden = false;
    pilot.onRows = [&](int) {
      paletteHidden = !palette->isVisible();
      if (sent) return;
      sent = true;
      pilot.keyWindow = c.at == At::kPilot ? pilot.Widget() : c.at == At::kLastRender ? display.Widget() : frame.Widget();
      pilot.keyWindow->activateWindow();
      gui::WindowKey(pilot.keyWindow, Qt::Key_Escape, true);
    };
    EXPECT_EQ(pilot.Execute(), 1);  // fixed size: closed at the end
    EXPECT_TRUE(paletteHidden);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_TRUE(pilot.Job().Stopped());
    EXPECT_EQ(pilot.LastStatus().rfind("Stopped! - Render time: ", 0), 0u) << pilot.LastStatus();
    EXPECT_EQ(CurrentLastRenderState().resumable, 1);
    EXPECT_EQ(CurrentLastRenderState().passStep, 16);
    EXPECT_FALSE(IsKeyDown(Key::Escape));
  }
}

// Space during the refinement passes hides the pilot without ending its
// modal loop, and shows it again, from whichever window has the focus: the
// pilot, then the main window it no longer blocks, then "Last render". Shown
// again, the pilot has the focus. It stays open, hidden, until "Last render"
// is closed.
TEST_F(RenderPilotGui, SpaceHidesAndShowsThePilotFromEachWindow) {
  TestPilot pilot(&frame, scene.scene, display, &scene);
  CurrentRenderPilot = &pilot.Job();
  // The pilot's window is made by Execute.
  const struct {
    int shift;  // the pass whose first row sends the key
    std::function<QWidget*()> at;
    bool shownBefore;
  } steps[] = {{3, [&] { return pilot.Widget(); }, true},
               {2, [&] { return frame.Widget(); }, false},
               {1, [&] { return display.Widget(); }, true}};
  std::size_t next = 0;
  pilot.onRows = [&](int shift) {
    if (next == std::size(steps) || shift != steps[next].shift) return;
    SCOPED_TRACE(next);
    EXPECT_EQ(pilot.PilotVisible(), steps[next].shownBefore);
    if (steps[next].shownBefore) {
      EXPECT_EQ(QApplication::activeWindow(), pilot.Widget());
    }
    pilot.keyWindow = steps[next].at();
    pilot.keyWindow->activateWindow();
    gui::WindowKey(pilot.keyWindow, Qt::Key_Space, true);
    ++next;
  };
  bool hiddenAtTheEnd = false;
  pilot.AfterRender = [&] {
    hiddenAtTheEnd = !pilot.PilotVisible() && !pilot.Widget()->isVisible();
    QMetaObject::invokeMethod(qApp, [&] { display.SendCommand(2); }, Qt::QueuedConnection);
  };
  EXPECT_EQ(pilot.Execute(), 1);
  EXPECT_EQ(next, std::size(steps));
  EXPECT_TRUE(hiddenAtTheEnd);
  EXPECT_FALSE(pilot.Job().Stopped());
}

// While the render runs the pilot holds the mouse capture, and the focus
// when it shows: into "Last render", which shows after it, and into the
// main view, where it is hidden and the main window has the focus. The
// capture ends with the render.
TEST_F(RenderPilotGui, ThePilotHoldsTheMouseAndTheFocusDuringTheRender) {
  for (const bool intoView : {false, true}) {
    SCOPED_TRACE(intoView);
    EngineEnvironment().RenderIntoMainView = intoView;
    display.Show(false);
    frame.Widget()->show();
    frame.Widget()->activateWindow();
    gui::Pump();
    TestPilot pilot(&frame, scene.scene, display, &scene, 0, 0, true);
    pilot.intoView = intoView;
    QWidget *shown = nullptr, *capture = nullptr, *active = nullptr, *focus = nullptr;
    pilot.onRows = [&](int) {
      shown = pilot.Widget();
      capture = MouseCapture();
      active = QApplication::activeWindow();
      focus = QApplication::focusWidget() ? QApplication::focusWidget()->window() : nullptr;
    };
    EXPECT_EQ(pilot.Execute(), 1);
    EXPECT_EQ(capture, shown);
    QWidget* expected = intoView ? frame.Widget() : shown;
    EXPECT_EQ(active, expected);
    if (!intoView) {
      EXPECT_EQ(focus, shown);  // the frame here has no control to focus
    }
    EXPECT_EQ(MouseCapture(), nullptr);
  }
}

// The drawing thread is suspended and asked to idle from the preparation to
// the clean-up, and free again after.
TEST_F(RenderPilotGui, DrawingThreadParkedForTheRender) {
  TDrawThread thread;
  SetDrawThread(&thread);
  TestPilot pilot(&frame, scene.scene, display, &scene, 0, 0, true);
  int suspendedDuring = -1, stateDuring = -1;
  pilot.onRows = [&](int) {
    suspendedDuring = thread.SuspendCount();
    stateDuring = thread.GetState();
  };
  EXPECT_EQ(pilot.Execute(), 1);
  SetDrawThread(nullptr);
  EXPECT_EQ(suspendedDuring, 1);
  EXPECT_EQ(stateDuring, TDrawThread::kIdle);
  EXPECT_EQ(thread.SuspendCount(), 0);
}

// Into the main view the pilot is hidden for the render and closed with 1 at
// its end; "Last render" keeps the picture, hidden.
TEST_F(RenderPilotGui, MainViewRenderClosesThePilot) {
  EngineEnvironment().RenderIntoMainView = 1;
  TestPilot pilot(&frame, scene.scene, display, &scene);
  pilot.intoView = true;
  bool hiddenDuring = false;
  pilot.AfterRender = [&] { hiddenDuring = !pilot.Widget()->isVisible(); };
  EXPECT_EQ(pilot.Execute(), 1);
  EXPECT_TRUE(hiddenDuring);
  EXPECT_FALSE(display.Visible());
  EXPECT_EQ(display.Picture.Width(), 64);
  // The view's picture holds the render: the sphere in its middle.
  const std::uint8_t* centre = pilot.view.data() + 24 * 192 + 32 * 3;
  EXPECT_GT(centre[2], centre[0]);
}

// The window is the picture plus 10; the picture sized to its size again
// without forcing keeps its pixels; the set-up's 1 x 1 window has none.
TEST_F(RenderPilotGui, DisplayWindowAroundItsPicture) {
  TDisplayDialog fresh(&frame);
  ASSERT_TRUE(fresh.CreateHidden());
  EXPECT_FALSE(fresh.Picture.HasPicture());
  EXPECT_EQ(fresh.Widget()->windowTitle().toStdString(), "Last render");
  fresh.SetPictureSize(64, 48, true, false);
  EXPECT_EQ(fresh.Widget()->width(), 74);
  EXPECT_EQ(fresh.Widget()->height(), 58);
  {
    BlockLock lock(fresh.Picture.Block());
    lock.As<std::uint8_t>()[7] = 99;
  }
  fresh.SetPictureSize(64, 48, false, false);
  {
    BlockLock lock(fresh.Picture.Block());
    EXPECT_EQ(lock.As<std::uint8_t>()[7], 99);
  }
  // A window made larger derives a larger picture.
  fresh.SetWindowRect({10, 20, 210, 120}, true, false);
  EXPECT_EQ(fresh.Picture.Width(), 190);
  EXPECT_EQ(fresh.Picture.Height(), 90);
  // Closing with no pilot just hides it.
  fresh.Show(true);
  fresh.SendCommand(2);
  EXPECT_FALSE(fresh.Visible());
}

// A render larger than the screen, once 50015 is answered OK, goes into a
// picture shrunk to the screen; "Last render" around it (the picture plus
// 10) would not fit, so it takes the screen's available area, frame
// included, and scrolls: scrolled to its end it shows the picture's last
// pixels.
TEST_F(RenderPilotGui, LastRenderLargerThanTheScreenFitsItAndScrolls) {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  ScreenMetrics metrics;
  metrics.width = available.width(), metrics.height = available.height();
  OverrideScreenMetrics(&metrics);
  // A square picture half as large again as the screen each way.
  scene.scene.aspectPreset = 4;
  const int side = std::max(available.width(), available.height()) * 3 / 2;
  EngineEnvironment().OutputWidth = side, EngineEnvironment().OutputHeight = side;
  gui::Answers().ExpectBox(kIdOk);
  FormulaSampler sampler;
  TestPilot pilot(&frame, scene.scene, display, &scene, 0, 0, false, sampler);
  CurrentRenderPilot = &pilot.Job();
  bool checked = false;
  pilot.AfterRender = [&] {
    checked = true;
    QWidget* w = display.Widget();
    ASSERT_TRUE(display.Visible());
    EXPECT_TRUE(available.contains(w->frameGeometry())) << w->frameGeometry().x() << "," << w->frameGeometry().y();
    const int width = display.Picture.Width(), height = display.Picture.Height();
    EXPECT_GE(width, std::min(available.width(), available.height()) - 1);
    EXPECT_EQ(width, height);
    EXPECT_EQ(display.Canvas()->size(), QSize(width + 10, height + 10));
    QScrollArea* scroll = display.ScrollArea();
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    gui::Screenshot(w, "last_render_larger_than_the_screen");
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const QPoint origin = display.Canvas()->mapTo(scroll->viewport(), QPoint(5, 5));
    const QImage shown = scroll->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    BlockLock lock(display.Picture.Block());
    const auto* bits = lock.As<std::uint8_t>();
    const std::size_t stride = DisplayPicture::RowBytes(width);
    // The last column of the bottom rows (stored first).
    for (const int row : {0, 1, 7}) {
      const std::uint8_t* p = bits + row * stride + 3 * (width - 1);
      const QPoint at = origin + QPoint(width - 1, height - 1 - row);
      ASSERT_TRUE(shown.rect().contains(at)) << row;
      EXPECT_EQ(shown.pixel(at) & 0xffffff, (std::uint32_t{p[2]} << 16) | (p[1] << 8) | p[0]) << row;
    }
    gui::Screenshot(w, "last_render_larger_than_the_screen_scrolled");
    QMetaObject::invokeMethod(qApp, [&] { display.SendCommand(2); }, Qt::QueuedConnection);
  };
  EXPECT_EQ(pilot.Execute(), 1);
  OverrideScreenMetrics(nullptr);
  EXPECT_TRUE(checked);
  ASSERT_EQ(gui::Answers().Boxes().size(), 1u);
  EXPECT_EQ(gui::Answers().Boxes()[0].text.rfind("You are about to render a picture that is larger than your display", 0), 0u);
}

}  // namespace
