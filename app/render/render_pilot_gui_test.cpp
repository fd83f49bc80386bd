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

#include "app/platform/key_state.h"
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

// The pilot, with a hook on each row drawn into "Last render".
class TestPilot final : public TRenderPilot {
 public:
  using TRenderPilot::TRenderPilot;
  std::function<void(int shift)> onRows;
  bool releaseEscape = false;
  void DrawDisplayRows(std::int32_t low, std::int32_t high) override {
    TRenderPilot::DrawDisplayRows(low, high);
    if (onRows) onRows(Job().BlockShift());
  }
  // Once the render saw Escape down, the user lets it go.
  bool KeyDown(Key key) override {
    const bool down = TRenderPilot::KeyDown(key);
    if (down && key == Key::Escape && releaseEscape)
      QApplication::postEvent(Widget(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    if (down && key == Key::Space)
      QApplication::postEvent(Widget(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier));
    return down;
  }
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

// Escape sent as a key event after a row stops the render: "Stopped!" and
// the render time; the state is recorded for a resume.
TEST_F(RenderPilotGui, EscapeKeyStopsTheRender) {
  TestPilot pilot(&frame, scene.scene, display, &scene, 0, 0, true);
  pilot.releaseEscape = true;
  bool sent = false;
  pilot.onRows = [&](int) {
    if (sent) return;
    sent = true;
    QApplication::postEvent(pilot.Widget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  };
  // A floating tool window of the frame is away for the render.
  auto* palette = new QWidget(frame.Widget(), Qt::Tool);
  palette->show();
  bool paletteHidden = false;
  pilot.onRows = [&, escape = pilot.onRows](int shift) {
    paletteHidden = !palette->isVisible();
    escape(shift);
  };
  EXPECT_EQ(pilot.Execute(), 1);  // fixed size: closed at the end
  EXPECT_TRUE(paletteHidden);
  EXPECT_TRUE(palette->isVisible());
  delete palette;
  EXPECT_TRUE(pilot.Job().Stopped());
  EXPECT_EQ(pilot.LastStatus().rfind("Stopped! - Render time: ", 0), 0u) << pilot.LastStatus();
  EXPECT_EQ(CurrentLastRenderState().resumable, 1);
  EXPECT_EQ(CurrentLastRenderState().passStep, 16);
  EXPECT_FALSE(IsKeyDown(Key::Escape));
}

// Space during a refinement pass hides the pilot without ending its modal
// loop: it stays open, hidden, until "Last render" is closed.
TEST_F(RenderPilotGui, SpaceHidesThePilotForTheRestOfTheRender) {
  TestPilot pilot(&frame, scene.scene, display, &scene);
  CurrentRenderPilot = &pilot.Job();
  bool sent = false;
  pilot.onRows = [&](int shift) {
    if (sent || shift != 3) return;
    sent = true;
    QApplication::postEvent(pilot.Widget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
  };
  bool hiddenAtTheEnd = false;
  pilot.AfterRender = [&] {
    hiddenAtTheEnd = !pilot.PilotVisible() && !pilot.Widget()->isVisible();
    QMetaObject::invokeMethod(qApp, [&] { display.SendCommand(2); }, Qt::QueuedConnection);
  };
  EXPECT_EQ(pilot.Execute(), 1);
  EXPECT_TRUE(sent);
  EXPECT_TRUE(hiddenAtTheEnd);
  EXPECT_FALSE(pilot.Job().Stopped());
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

// A pilot whose scene window has a 64 x 48 main view.
class MainViewPilot final : public TRenderPilot {
 public:
  using TRenderPilot::TRenderPilot;
  RenderRect MainViewRect() override { return {0, 0, 63, 47}; }
  PictureBits MainViewPicture() override { return {view.data(), 64, 48, 192, true}; }
  std::vector<std::uint8_t> view = std::vector<std::uint8_t>(192 * 48, 200);
};

// Into the main view the pilot is hidden for the render and closed with 1 at
// its end; "Last render" keeps the picture, hidden.
TEST_F(RenderPilotGui, MainViewRenderClosesThePilot) {
  EngineEnvironment().RenderIntoMainView = 1;
  MainViewPilot pilot(&frame, scene.scene, display, &scene);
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
