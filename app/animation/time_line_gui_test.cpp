/*
 * Drives the animation panel as a user would, through scene window command 2121 and then synthetic
 * mouse events, keystrokes and timer ticks, and checks what happens to the scene's time, its
 * camera's keys and the shown view. A fixture builds a scene window with one camera and replaces
 * process-wide settings (environment, screen metrics, button pictures, the panel's maker), which
 * its destructor puts back. A test usually sets keys on the camera, opens the panel, widens the
 * ruler to a round scale and sends events whose pixel offsets translate into exact times. The
 * panel object outlives its window, so a test may destroy the window and open it again within a
 * loop.
 */
#include "app/animation/time_line.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/animation/fly_over_button.h"
#include "app/animation/render_animation_options.h"
#include "app/animation/time_bars.h"
#include "app/platform/command_enabler.h"
#include "app/platform/gui_thread.h"
#include "app/platform/owner_draw_list.h"
#include "app/platform/pointer_screen.h"
#include "app/platform/program_folder.h"
#include "app/platform/screen_metrics.h"
#include "app/platform/timers.h"
#include "app/platform/ui_context.h"
#include "app/render/animation_output.h"
#include "app/render/display_dialog.h"
#include "app/render/render_job.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/quiet_scene_window_host.h"
#include "app/scenewindow/sunlit_sphere_scene.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/quick_render.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_clock.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"
#include "runtime/kor_array.h"
#include "travo/avi_options.h"

namespace {

namespace fs = std::filesystem;

// Keeps the time line's slot.
class TimeLineHost final : public QuietSceneWindowHost {
 public:
  // Only command 2121 gets a slot. The panel ends up stored there, which the first test checks by
  // comparing the slot with the panel it opened.
  TWindow** ToolWindowSlot(int id) override { return id == 2121 ? &slot : nullptr; }
  TWindow* slot = nullptr;
};

// Registers itself as the main window for exactly its own lifetime, so the pointer is cleared
// before the object is gone.
class TimeLineFrame final : public TWindow {
 public:
  TimeLineFrame() { SetMainWindow(this); }
  ~TimeLineFrame() override { SetMainWindow(nullptr); }
};

// A pointer whose warps land, or do not.
class TimeLinePointer final : public PointerScreen {
 public:
  // Installs itself as the pointer for its scope and clears the setting on leaving, so two of
  // these must not overlap. The scrubbing test makes a new one each round for that reason.
  explicit TimeLinePointer(bool warps) : warps_(warps) { SetPointerScreen(this); }
  ~TimeLinePointer() override { SetPointerScreen(nullptr); }
  QPoint Position() override { return at; }
  // Requests are counted even when refused. A refused warp leaves the position as it was and
  // returns false, which the bars must cope with by counting from the event instead.
  bool WarpTo(QPoint global) override {
    ++warpsAsked;
    if (warps_) at = global;
    return warps_;
  }
  QPoint at;
  int warpsAsked = 0;

 private:
  bool warps_;
};

// Sends the event synchronously, so its effects can be checked on the next line. A release reports
// no button held, while presses and moves report the given button as held, which makes a move a
// drag. The fake pointer's position is not touched; a test that depends on it sets it separately.
void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, at, target->mapToGlobal(at), button, held, modifiers);
  QApplication::sendEvent(target, &event);
}

// Reads the key times from the scene's active camera and not from the panel, so it also works on
// the undo scene and shows what was really stored. Without an active camera the result is empty.
std::vector<float> CameraKeys(TPaysage& scene) {
  TDrawInfo info;
  info.scene = &scene;
  TArray<float> times(1, 0, 1);
  if (TCamera* camera = GetActiveCamera(&info)) camera->GetAllKeyFrameList(times);
  return {times.begin(), times.end()};
}

// A scene window with a camera, a sphere in the sun, 15 frames a second, and
// the time line made by Display timeline.
class TimeLinePanel : public testing::Test {
 protected:
  // The environment is copied in the initialiser, before the body changes it, so the destructor
  // can restore the former values.
  TimeLinePanel() : saved_(EngineEnvironment()) {
    TEnvironment& env = EngineEnvironment();
    UseQuickRender(env, false);
    env.RenderWhat = 3;
    // With this flag on, opening the panel on a camera without keys runs the wizard, which only
    // the test about it wants.
    env.ShowWizardOnNewAnimation = 0;
    SetFlyOverPictures(&TimelinePicture);
    OverrideScreenMetrics(&metrics_);  // a 15-pixel caption, 4-pixel frames, 96 dpi
  }
  void SetUp() override {
    frame_.Create();
    window_ = std::make_unique<TKorChild>();
    TPaysage& scene = window_->Scene;
    camera_ = AddSunlitSphere(scene);
    scene.frameRate = 15;
    ASSERT_TRUE(window_->Create());
    window_->Widget()->resize(201, 161);
    window_->ShowViews();
    // The maker keeps the raw pointer in the fixture, which is how the tests reach the panel and
    // how the destructor deletes it. It captures the fixture and must therefore be cleared before
    // the fixture goes.
    TKorChild::ToolWindowMakerFor(2121) = [this](TKorChild& w) -> TWindow* {
      panel_ = new TTimeLine(&w);
      return panel_;
    };
    gui::Pump();
  }
  // The order matters: the maker goes first because it refers to this fixture, then the panel,
  // which holds a reference to the scene window, and only then the window itself. The shared
  // settings are restored last, when neither of the two can use them.
  ~TimeLinePanel() override {
    TKorChild::ToolWindowMakerFor(2121) = nullptr;
    delete panel_;
    window_.reset();
    ClearAnimationCallbacks();
    InitAVIOptions();
    EngineEnvironment() = saved_;
    SetFlyOverPictures({});
    OverrideScreenMetrics(nullptr);
  }
  // Sets a key on the focal property. The first key set on a camera without keys also brings one
  // at time 0, which is why the expected lists below begin with 0: keys at 1, 2 and 4 read back as
  // 0, 1, 2, 4.
  void Key(float t) { camera_->SetAnimPropertyAtTime(nullptr, TCamera::PropertyFocal, t, true); }
  // Can be called again after the window was destroyed: the command then gives the same panel
  // object a new window. References to child controls from before are stale by then and must be
  // fetched anew.
  TTimeLine& Open() {
    window_->SendCommand(2121);
    EXPECT_TRUE(panel_ && panel_->HasWindow());
    gui::Pump();
    return *panel_;
  }
  // A ruler 400 pixels wide, from time 0.
  TTimeBar& WideRuler(double span) {
    TTimeBar& ruler = *panel_->Ruler();
    // Six pixels of the width are not drawing area: 354 gives a W() of 348, and 406 gives 400. A
    // span of 100 thus makes one pixel 0.25 s, and a span of 10 makes 40 pixels a second.
    ruler.resize(406, ruler.height());
    panel_->ViewStart = 0, panel_->ViewSpan = span;
    panel_->Refresh();
    return ruler;
  }
  QWidget* Control(int id) { return gui::Find(*panel_, id); }

  // The frame and the host are declared before the window so that they are built earlier and
  // destroyed later than it.
  TimeLineFrame frame_;
  TimeLineHost host_;
  std::unique_ptr<TKorChild> window_;
  TCamera* camera_ = nullptr;
  TTimeLine* panel_ = nullptr;
  ScreenMetrics metrics_;

 private:
  TEnvironment saved_;
};

TEST_F(TimeLinePanel, DisplayTimelineMakesItOnceAndItFoldsToItsHeights) {
  TCommandEnabler enabler(2121);
  window_->EnableCommand(enabler);
  EXPECT_TRUE(enabler.Enabled());
  TTimeLine& panel = Open();
  QWidget* w = panel.Widget();
  EXPECT_TRUE(w->isWindow());
  EXPECT_EQ(w->windowTitle().toStdString(), "Time Line");
  // 15 and 4 of caption and frame off the outer heights 67 and 159.
  EXPECT_EQ(w->size(), QSize(561, 44));
  EXPECT_EQ(panel.Ruler()->geometry(), QRect(135, 3, 354, 40));
  // The bar and the list share top and height, so their rows line up. Both start at 47, below the
  // folded client height of 44, so the folded window does not reach them.
  EXPECT_EQ(panel.PropertyBar()->geometry(), QRect(135, 47, 354, 89));
  EXPECT_EQ(panel.List()->geometry(), QRect(3, 47, 129, 89));
  EXPECT_EQ(panel.Ruler()->W(), 348);
  EXPECT_EQ(panel.Ruler()->H(), 38);
  EXPECT_FALSE(Control(TTimeLine::kIdFold)->isVisible());
  EXPECT_EQ(panel.TipText(TTimeLine::kIdUnfold), "Expand timeline");
  EXPECT_EQ(panel.TipText(TTimeLine::kIdPlay), "Play animation");
  EXPECT_EQ(panel.TipText(TTimeLine::kIdTime), "Current time");
  gui::Screenshot(w, "time_line_folded");
  // The second round shows that folding returns to a state from which unfolding works again, with
  // heights 159 - 23 = 136 and 67 - 23 = 44.
  for (int round = 0; round < 2; ++round) {
    gui::Click(Control(TTimeLine::kIdUnfold));
    EXPECT_EQ(w->height(), 136);
    EXPECT_TRUE(Control(TTimeLine::kIdFold)->isVisible());
    EXPECT_EQ(panel.TipText(TTimeLine::kIdFold), "Collapse timeline");
    gui::Click(Control(TTimeLine::kIdFold));
    EXPECT_EQ(w->height(), 44);
  }
  // Open again: the same window, raised; closed, a new window of the same object.
  const WindowHandle handle = panel.Handle();
  window_->SendCommand(2121);
  EXPECT_EQ(panel.Handle(), handle);
  panel.DestroyWindow();
  gui::Pump();
  window_->SendCommand(2121);
  EXPECT_TRUE(panel.HasWindow());
  EXPECT_NE(panel.Handle(), handle);
  EXPECT_EQ(host_.slot, &panel);
  EXPECT_FALSE(window_->UndoAvailable);  // the time line takes no snapshot
  // Large fonts.
  ScreenMetrics big;
  big.logicalDpi = 120;
  OverrideScreenMetrics(&big);
  EXPECT_EQ(panel.OuterHeight(), 90);
  // The override was given the address of a local, so it has to point back at the fixture's
  // metrics before that local ends.
  OverrideScreenMetrics(&metrics_);
}

TEST_F(TimeLinePanel, WithoutACameraKeyTheTransportIsGreyAndTheWizardOffered) {
  int wizards = 0;
  // The wizard hook is shared by the whole process and the replacement refers to a local counter,
  // so the old one is put back at the end.
  const auto savedWizard = TKorChild::RunTravoWizard();
  TKorChild::RunTravoWizard() = [&](TKorChild&) { ++wizards; };
  EngineEnvironment().ShowWizardOnNewAnimation = 1;
  TTimeLine& panel = Open();
  EXPECT_EQ(wizards, 1);
  for (int id : {TTimeLine::kIdRender, TTimeLine::kIdStart, TTimeLine::kIdPrevious, TTimeLine::kIdStop,
                 TTimeLine::kIdPlay, TTimeLine::kIdNext, TTimeLine::kIdEnd})
    EXPECT_FALSE(Control(id)->isEnabled()) << id;
  for (int id : {TTimeLine::kIdOptions, TTimeLine::kIdUnfold}) EXPECT_TRUE(Control(id)->isEnabled()) << id;
  Key(2);
  // The key was set directly on the camera, behind the panel's back; the buttons take their new
  // state from this refresh.
  panel.Refresh();
  EXPECT_TRUE(Control(TTimeLine::kIdPlay)->isEnabled());
  TKorChild::RunTravoWizard() = savedWizard;
}

TEST_F(TimeLinePanel, TheBarsDrawKeysRangeMarksAndPropertyRows) {
  for (float t : {1.0f, 2.0f, 4.0f}) Key(t);
  TPaysage& scene = window_->Scene;
  scene.currentTime = 2;
  scene.animationReserved = 1;
  scene.sequenceEndTime = 3;
  TTimeLine& panel = Open();
  gui::Click(Control(TTimeLine::kIdUnfold));
  TTimeBar& ruler = *panel.Ruler();
  ruler.Repaint();
  // The key at the current time is the one highlighted and adopted.
  EXPECT_EQ(ruler.KeyIndex(), 2);
  // The key at 0 came with the first one set, so the current time 2 stands at index 2 of this
  // list.
  const std::vector<float>& keys = panel.KeyTimes();
  ASSERT_EQ(keys, (std::vector<float>{0, 1, 2, 4}));
  // The list: the camera, its five properties shown once.
  ASSERT_EQ(panel.Rows().Items.size(), 6u);
  EXPECT_EQ(panel.Rows().Items[0].Object, camera_);
  EXPECT_EQ(panel.Rows().Items[3].Kind, TListItem::kProperty);
  EXPECT_EQ(panel.List()->Count(), 6);
  // The current-time line is black from the top; the sequence range is gold
  // on the track between the marks.
  const QImage& picture = ruler.Picture();
  const int xc = ruler.X(2) - 1;
  EXPECT_EQ(QColor(picture.pixel(xc, 1)), QColor(Qt::black));
  // The top line of the track: with H() at 38 this is (38 - 10) / 2 + 8 = 22. The samples are
  // taken 3 lower, on the middle line of the range band. The range runs from 1 to 3, so 1.5 falls
  // inside it and 3.5 outside.
  const int y0 = (ruler.H() - 10) / 2 + 8;
  EXPECT_EQ(QColor(picture.pixel(ruler.X(1.5), y0 + 3)), QColor(255, 200, 80));
  EXPECT_EQ(QColor(picture.pixel(ruler.X(3.5), y0 + 3)), QColor(110, 110, 110));
  // Left of time 0 the ground is grey.
  EXPECT_EQ(QColor(picture.pixel(2, 30)), QColor(192, 192, 192));
  // On the property bar the focal row (3) has its keys on its band.
  TAnimPropertyTimeBar& bar = *panel.PropertyBar();
  bar.Repaint();
  // The y is 3 * 14 + 5 = 47, inside row 3. Six rows end at 6 * 14 = 84, so the 300 tried below
  // hits no row and gives -1.
  const TTimeBarBase::KeyHit hit = bar.KeyAtPoint(QPoint(bar.X(4), 3 * TTimeLine::kRowHeight + 5));
  EXPECT_EQ(hit.row, 2 + TCamera::PropertyFocal - 1);
  EXPECT_EQ(bar.KeyAtPoint(QPoint(bar.X(4), 300)).row, -1);  // below the last row
  gui::Screenshot(panel.Widget(), "time_line_unfolded");
}

// DrawTrack takes y by reference and moves it on to the track's lower edge, here from 5 to 14, so
// that a caller can go on drawing from there. A track of no width draws nothing and leaves y
// alone.
TEST_F(TimeLinePanel, DrawTrackDrawsItsLinesAndRange) {
  QImage image(60, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    int y = 5;
    TTimeBarBase::DrawTrack(painter, y, 10, 40, 20, 30);
    EXPECT_EQ(y, 14);
    int same = 3;
    TTimeBarBase::DrawTrack(painter, same, 50, 50, 0, 0);
    EXPECT_EQ(same, 3);  // nothing
  }
  struct Row {
    int y;
    int x;
    QColor colour;
  };
  // Each entry is y, x and colour. Column 15 lies on the track outside the range 20 to 30 and
  // column 25 inside it; 39 to 42 cross the right edge with its shading, and 45 must still be the
  // white of the untouched ground.
  const Row rows[] = {
      {5, 10, QColor(90, 90, 90)},    {5, 39, QColor(90, 90, 90)},    {6, 40, QColor(165, 165, 165)},
      {5, 40, QColor(Qt::white)},     {10, 41, QColor(200, 200, 200)}, {9, 42, QColor(230, 230, 230)},
      {10, 15, QColor(165, 165, 165)}, {11, 15, QColor(110, 110, 110)}, {12, 15, QColor(165, 165, 165)},
      {13, 41, QColor(230, 230, 230)}, {14, 15, QColor(230, 230, 230)}, {7, 25, QColor(130, 90, 0)},
      {8, 25, QColor(255, 200, 80)},   {9, 25, QColor(255, 240, 200)},  {8, 15, QColor(110, 110, 110)},
      {5, 45, QColor(Qt::white)},
  };
  for (const Row& r : rows) EXPECT_EQ(QColor(image.pixel(r.x, r.y)), r.colour) << r.x << "," << r.y;
}

// One frame at rate 25 is 0.04 s while one pixel is 0.25 s, so a slow drag could never hit single
// frames by position. Moves of one pixel therefore step one frame, from 5 to 5.04 and 5.08, and
// longer moves follow the pixels.
TEST_F(TimeLinePanel, ScrubbingStepsFramesAndTheWarpDecidesTheLastPoint) {
  for (bool warps : {true, false}) {
    SCOPED_TRACE(warps);
    TimeLinePointer pointer(warps);
    Key(10);
    window_->Scene.frameRate = 25;
    window_->Scene.currentTime = 5;
    Open();
    TTimeBar& ruler = WideRuler(100);
    // Near the top, at the current time's x, a press takes hold of the time. The key tests press 3
    // pixels above the bottom instead, and the range marks are grabbed at the height of the track.
    const QPoint mark(ruler.X(5), 5);
    Mouse(&ruler, QEvent::MouseButtonPress, mark, Qt::LeftButton);
    Mouse(&ruler, QEvent::MouseMove, mark + QPoint(1, 0), Qt::LeftButton);
    EXPECT_FLOAT_EQ(window_->Scene.currentTime, 5.04f);
    EXPECT_TRUE(window_->UndoAvailable);
    EXPECT_EQ(pointer.warpsAsked, 1);
    // Warped, the pointer went back to the time's x and the next move counts
    // from there; without the warp, from where the event was.
    Mouse(&ruler, QEvent::MouseMove, mark + QPoint(2, 0), Qt::LeftButton);
    EXPECT_FLOAT_EQ(window_->Scene.currentTime, 5.08f);
    Mouse(&ruler, QEvent::MouseMove, mark + QPoint(10, 0), Qt::LeftButton);
    // With the warp the pointer is back at the mark, so the event at +10 is a move of 10 pixels,
    // 2.5 s, ending at 7.58. Without it the last event was at +2, leaving 8 pixels, 2 s, ending at
    // 7.08. Both show as second 7 in the time field.
    const float expected = warps ? 5.08f + 10 * 0.25f : 5.08f + 8 * 0.25f;
    EXPECT_NEAR(window_->Scene.currentTime, expected, 1e-4);
    Mouse(&ruler, QEvent::MouseButtonRelease, mark + QPoint(10, 0), Qt::LeftButton);
    EXPECT_EQ(panel_->Widget()->findChild<QLineEdit*>(QString::number(TTimeLine::kIdTime))->text().left(8),
              QString("00:00:07"));
    panel_->DestroyWindow();
    gui::Pump();
  }
}

// The keys stand at 0, 2 and 2.04, and a drag of one pixel moves the middle one a frame on to
// 2.04, right onto its neighbour. Without ctrl the neighbour is pushed to 2.05, a hundredth
// further; with ctrl it moves by the same 0.04 to 2.08. Keys thus keep their order and never share
// a time.
TEST_F(TimeLinePanel, KeyDragsKeepTheirNeighboursAndTheFirstKeyStays) {
  struct Case {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    std::vector<float> after;
  };
  const Case cases[] = {
      {"alone, a hundredth after the next", Qt::NoModifier, {0, 2.04f, 2.05f}},
      {"with ctrl the next moves along", Qt::ControlModifier, {0, 2.04f, 2.08f}},
  };
  TimeLinePointer pointer(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the previous round left, except the key at 0. The loop runs over a copy of the
    // times, so deleting from the camera inside it is harmless.
    for (float t : CameraKeys(window_->Scene))
      if (t > 0) camera_->DeleteKeyFrame(t);
    Key(2), Key(2.04f);
    window_->Scene.frameRate = 25;
    // At 4 pixels a second this is 20 pixels away from the keys at 2 and 2.04, so the press takes
    // a key and not the current time.
    window_->Scene.currentTime = 7;
    // Opening and preparing must not count: after this, an available undo can only come from the
    // drag.
    window_->DiscardUndo();
    Open();
    TTimeBar& ruler = WideRuler(100);
    const QPoint key(ruler.X(2), ruler.H() - 3);
    Mouse(&ruler, QEvent::MouseButtonPress, key, Qt::LeftButton);
    // The two keys are 0.16 pixel apart and practically coincide on screen; the press takes the
    // earlier one.
    EXPECT_EQ(ruler.KeyIndex(), 1);
    Mouse(&ruler, QEvent::MouseMove, key + QPoint(1, 0), Qt::LeftButton, c.modifiers);
    Mouse(&ruler, QEvent::MouseButtonRelease, key + QPoint(1, 0), Qt::LeftButton);
    const std::vector<float> after = CameraKeys(window_->Scene);
    ASSERT_EQ(after.size(), c.after.size()) << testing::PrintToString(after);
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_FLOAT_EQ(after[i], c.after[i]) << i;
    // One snapshot, before the drag.
    ASSERT_TRUE(window_->UndoAvailable);
    EXPECT_EQ(CameraKeys(window_->UndoScene), (std::vector<float>{0, 2, 2.04f}));
    EXPECT_EQ(TTimeBarBase::DragGuideX(), -1);
    panel_->DestroyWindow();
    gui::Pump();
  }
  // The first key pans the view instead.
  Open();
  TTimeBar& ruler = WideRuler(100);
  const QPoint first(ruler.X(0) + 2, ruler.H() - 3);
  Mouse(&ruler, QEvent::MouseButtonPress, first, Qt::LeftButton);
  EXPECT_EQ(ruler.KeyIndex(), 0);
  Mouse(&ruler, QEvent::MouseMove, first + QPoint(20, 0), Qt::LeftButton);
  Mouse(&ruler, QEvent::MouseButtonRelease, first + QPoint(20, 0), Qt::LeftButton);
  // The key at 0 cannot be moved, so the 20 pixels go to the view: 20 * 0.25 = 5 s, and the ground
  // follows the pointer, which makes the start smaller.
  EXPECT_DOUBLE_EQ(panel_->ViewStart, -5);
  EXPECT_FLOAT_EQ(CameraKeys(window_->Scene).front(), 0);
}

TEST_F(TimeLinePanel, MarksZoomAndKeys) {
  RecordingUi ui;
  TimeLinePointer pointer(true);
  Key(2), Key(4);
  TPaysage& scene = window_->Scene;
  scene.animationReserved = 1;
  Open();
  TTimeBar& ruler = WideRuler(10);  // 40 pixels a second
  const int markY = (ruler.H() - 10) / 2 + 11;
  // The end mark dragged left of the start stays a hundredth after it; to 0 it goes.
  const QPoint end(ruler.X(4) - 3, markY);
  EXPECT_EQ(ruler.HitRangeMark(end), 2);
  Mouse(&ruler, QEvent::MouseButtonPress, end, Qt::LeftButton);
  Mouse(&ruler, QEvent::MouseMove, QPoint(ruler.X(0.5), markY), Qt::LeftButton);
  // The pointer is at 0.5, left of the start at 1, so the end is held at 1 + 0.01. Only the far
  // left, time 0, gets past this limit and stores 0.
  EXPECT_FLOAT_EQ(scene.sequenceEndTime, 1.01f);
  Mouse(&ruler, QEvent::MouseMove, QPoint(0, markY), Qt::LeftButton);
  EXPECT_EQ(scene.sequenceEndTime, 0);
  Mouse(&ruler, QEvent::MouseButtonRelease, QPoint(0, markY), Qt::LeftButton);
  // A right drag with ctrl zooms in on the ruler moving right, out on the property bar.
  for (TTimeBarBase* bar : {static_cast<TTimeBarBase*>(&ruler), static_cast<TTimeBarBase*>(panel_->PropertyBar())}) {
    panel_->ViewSpan = 10;
    Mouse(bar, QEvent::MouseButtonPress, QPoint(100, 5), Qt::RightButton);
    // Ctrl is held on the move alone, so the zoom is chosen while dragging and not at the press.
    Mouse(bar, QEvent::MouseMove, QPoint(150, 5), Qt::RightButton, Qt::ControlModifier);
    Mouse(bar, QEvent::MouseButtonRelease, QPoint(150, 5), Qt::RightButton);
    if (bar == &ruler) {
      EXPECT_LT(panel_->ViewSpan, 10);
    } else {
      EXPECT_GT(panel_->ViewSpan, 10);
    }
  }
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);  // a drag opens no menu
  // Keys.
  panel_->ViewStart = 0, panel_->ViewSpan = 10;
  scene.currentTime = 3;
  ruler.setFocus();
  // From 3 the next key is 4, after which there is none and the time stays. Page up then goes from
  // 4 to the key at 2, since 3 was only a time, not a key. Home goes to the start mark at 1 and
  // not to the first key.
  gui::Key(&ruler, Qt::Key_PageDown);
  EXPECT_EQ(scene.currentTime, 4);
  gui::Key(&ruler, Qt::Key_PageDown);  // none after: a beep
  EXPECT_EQ(ui.Beeps(), 1);
  gui::Key(&ruler, Qt::Key_PageUp);
  EXPECT_EQ(scene.currentTime, 2);
  gui::Key(&ruler, Qt::Key_Home);
  EXPECT_EQ(scene.currentTime, 1);
  scene.sequenceEndTime = 9;  // past the last key: End stops at it
  gui::Key(&ruler, Qt::Key_End);
  EXPECT_EQ(scene.currentTime, 4);
  scene.currentTime = 3;
  gui::Key(&ruler, Qt::Key_Insert);
  EXPECT_EQ(panel_->KeyTimes(), (std::vector<float>{0, 2, 3, 4}));
  // Delete acts on the bar's adopted key, and painting is what adopts the key at the current time.
  // Without this repaint the bar would not yet know the key just inserted at 3.
  ruler.Repaint();  // the key at the time is adopted
  EXPECT_EQ(ruler.KeyIndex(), 2);
  gui::Key(&ruler, Qt::Key_Delete);
  EXPECT_EQ(panel_->KeyTimes(), (std::vector<float>{0, 2, 4}));
  gui::Key(&ruler, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_NEAR(panel_->ViewSpan, 10 * 2.0 / 3, 1e-9);
  gui::Key(&ruler, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_NEAR(panel_->ViewSpan, 10, 1e-9);
  // Each step multiplies the span by 2/3, so a hundred of them would bring 10 down to about
  // 2.5e-17. The lower limit of 0.01 keeps the span from collapsing.
  for (int i = 0; i < 100; ++i) gui::Key(&ruler, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_GE(panel_->ViewSpan, 0.01);
  EXPECT_LT(panel_->ViewSpan, 1);
  const int beeps = ui.Beeps();
  gui::Key(&ruler, Qt::Key_Plus, Qt::KeypadModifier);  // without ctrl: nothing
  gui::Key(&ruler, Qt::Key_A);
  EXPECT_EQ(ui.Beeps(), beeps + 1);
}

TEST_F(TimeLinePanel, TheMenuGreysByTheKeyAndItsModesFollowMovesWithoutAButton) {
  TimeLinePointer pointer(true);
  Key(2);
  window_->Scene.currentTime = 2;
  Open();
  TTimeBar& ruler = WideRuler(10);
  ruler.Repaint();
  std::unique_ptr<QMenu> menu = ruler.MakeMenu();
  std::vector<std::string> texts;
  std::map<int, bool> enabled;
  for (QAction* action : menu->actions()) {
    texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    // Separators and entries without an id, such as submenu titles, are left out of the map, as
    // they have nothing to look up by.
    if (!action->isSeparator() && action->data().isValid()) enabled[action->data().toInt()] = action->isEnabled();
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Add keyframe", "Delete keyframe", "-", "Zoom ", "Move current time",
                                             "Move keyframe", "Move start of animation", "Move end of animation",
                                             "Move time line", "-", "Move current time to", "-", "Preview animation",
                                             "Render animation", "-", "Help"}));
  EXPECT_FALSE(enabled[TTimeBarBase::kIdAddKey]);  // a key at the current time
  EXPECT_TRUE(enabled[TTimeBarBase::kIdDeleteKey]);
  EXPECT_TRUE(enabled[TTimeBarBase::kIdMoveKey]);
  menu->popup(ruler.mapToGlobal(QPoint(50, 20)));
  gui::Screenshot(menu.get(), "time_bar_menu");
  menu->hide();
  // "Move current time": moves without a button scrub, the release ends it.
  pointer.at = ruler.mapToGlobal(QPoint(ruler.X(2), 10));
  ruler.MenuCommand(TTimeBarBase::kIdMoveTime);
  EXPECT_TRUE(ruler.LeftMode());
  // The move is 40 pixels with no button held, one second at this scale, taking the time from 2 to
  // 3. After the click below the same kind of move must leave it at 3.
  gui::MouseMove(&ruler, QPoint(ruler.X(2) + 40, 10));
  EXPECT_FLOAT_EQ(window_->Scene.currentTime, 3);
  Mouse(&ruler, QEvent::MouseButtonPress, QPoint(ruler.X(3), 10), Qt::LeftButton);
  Mouse(&ruler, QEvent::MouseButtonRelease, QPoint(ruler.X(3), 10), Qt::LeftButton);
  EXPECT_FALSE(ruler.LeftMode());
  gui::MouseMove(&ruler, QPoint(ruler.X(3) + 40, 10));
  EXPECT_FLOAT_EQ(window_->Scene.currentTime, 3);
  // "Move keyframe" is grey on the first key.
  window_->Scene.currentTime = 0;
  panel_->Refresh();
  // A click without a move only selects the key at 0, so the menu made next is judged by that key.
  Mouse(&ruler, QEvent::MouseButtonPress, QPoint(ruler.X(0), ruler.H() - 3), Qt::LeftButton);
  Mouse(&ruler, QEvent::MouseButtonRelease, QPoint(ruler.X(0), ruler.H() - 3), Qt::LeftButton);
  menu = ruler.MakeMenu();
  for (QAction* action : menu->actions()) {
    if (action->data().toInt() == TTimeBarBase::kIdMoveKey) {
      EXPECT_FALSE(action->isEnabled());
    }
  }
}

TEST_F(TimeLinePanel, ThePropertyBarEditsOneRowsKeysAndTheListMirrorsTheSelection) {
  for (float t : {1.0f, 3.0f}) Key(t);
  window_->SetObjectSelected(camera_, true);
  window_->Scene.frameRate = 25;
  window_->Scene.currentTime = 3;
  TTimeLine& panel = Open();
  gui::Click(Control(TTimeLine::kIdUnfold));
  EXPECT_TRUE(panel.List()->IsSelected(0));
  EXPECT_FALSE(panel.List()->IsSelected(1));
  TAnimPropertyTimeBar& bar = *panel.PropertyBar();
  panel.ViewStart = 0, panel.ViewSpan = 10;
  // Row 0 is the camera itself, and its properties follow from row 1 in the order of their
  // numbers.
  const int focalRow = 1 + TCamera::PropertyFocal;
  bar.Repaint();  // the focal key at the current time is adopted with its row
  EXPECT_EQ(bar.KeyIndex(), 2);
  EXPECT_EQ(bar.KeyRow(), focalRow);
  // A click on the key at 1 of the focal row, a drag, and Delete of another.
  TimeLinePointer pointer(true);
  const QPoint key(bar.X(1), focalRow * TTimeLine::kRowHeight + 7);
  Mouse(&bar, QEvent::MouseButtonPress, key, Qt::LeftButton);
  EXPECT_EQ(bar.KeyIndex(), 1);
  // The bar is still 348 pixels wide for 10 s, so 10 pixels are 100 / 348 = 0.287 s and the key
  // goes from 1 to about 1.287.
  Mouse(&bar, QEvent::MouseMove, key + QPoint(10, 0), Qt::LeftButton);
  Mouse(&bar, QEvent::MouseButtonRelease, key + QPoint(10, 0), Qt::LeftButton);
  TArray<float> focal(1, 0, 1);
  camera_->GetAnimPropertyKeyFrames(TCamera::PropertyFocal, focal);
  EXPECT_EQ(std::vector<float>(focal.begin(), focal.end()), (std::vector<float>{0, 1 + 10 * 10.0f / 348, 3}));
  bar.setFocus();
  gui::Key(&bar, Qt::Key_Delete);
  TArray<float> after(1, 0, 1);
  camera_->GetAnimPropertyKeyFrames(TCamera::PropertyFocal, after);
  EXPECT_EQ(after.GetItemsInContainer(), 2);
  EXPECT_EQ(CameraKeys(window_->Scene).back(), 3);  // the other properties keep theirs
  // Options: a snapshot of the camera, then the animation tool box.
  window_->DiscardUndo();
  std::string toolBox;
  // The handler has to be in place before the click, because the click returns only after the
  // dialog has closed. Finding the undo available inside it shows that the snapshot was taken
  // before the dialog opened.
  gui::OnNextModal([&](QWidget* modal) {
    toolBox = modal->windowTitle().toStdString();
    EXPECT_TRUE(window_->UndoAvailable);
    gui::Click(modal->findChild<QWidget*>("2"));
  });
  gui::Click(Control(TTimeLine::kIdOptions));
  EXPECT_EQ(toolBox, "Animation Toolbox");
  EXPECT_TRUE(window_->UndoAvailable);
}

TEST_F(TimeLinePanel, TypedTimesMoveTheCameraAndTheViews) {
  Key(100);
  window_->Scene.frameRate = 24;
  TTimeLine& panel = Open();
  auto* edit = gui::Find<QLineEdit>(panel, TTimeLine::kIdTime);
  edit->setText("1:02 - 1");
  // Completes the text to "1:02 - 12": 62 seconds and 12 frames. At rate 24 the time lands a tenth
  // of a frame after the frame's start, 62 + 12.1 / 24 = 62.504. The view began at -0.3 with a
  // span of 10, so it must have moved for this time to be visible.
  gui::Type(edit, "2");
  EXPECT_NEAR(window_->Scene.currentTime, 62 + 12.1 / 24, 1e-4);
  EXPECT_GE(panel.Ruler()->X(window_->Scene.currentTime), 0);
  EXPECT_LT(panel.Ruler()->X(window_->Scene.currentTime), panel.Ruler()->W());
  EXPECT_TRUE(window_->Scene.modified);
  // A rate of 0 in the file reads as 1.
  window_->Scene.frameRate = 0;
  edit->setText("");
  gui::Type(edit, "3");
  // At rate 1 a frame lasts a second, so the added tenth of a frame is 0.1 s and the typed 3
  // becomes 3.1.
  EXPECT_NEAR(window_->Scene.currentTime, 3.1, 1e-4);
}

// Playing starts at the start mark, 0.5, whatever the current time is, and that time, 0.2, comes
// back when the end is reached. The time shown is the start plus the clock's elapsed time, not a
// count of ticks.
TEST_F(TimeLinePanel, PlayRunsFromTheStartInRealTimeAndReturns) {
  Key(1);
  TPaysage& scene = window_->Scene;
  scene.animationReserved = 0.5f;
  scene.currentTime = 0.2f;
  TTimeLine& panel = Open();
  gui::Click(Control(TTimeLine::kIdPlay));
  EXPECT_TRUE(panel.Playing());
  // While playing, the Stop button holds the mouse, so a click elsewhere reaches it too.
  EXPECT_EQ(QWidget::mouseGrabber(), Control(TTimeLine::kIdStop));
  gui::Clock().Advance(100);
  EXPECT_NEAR(scene.currentTime, 0.6, 1e-3);
  // A render under way keeps its camera.
  RenderInProgress = true;
  gui::Clock().Advance(100);
  EXPECT_NEAR(scene.currentTime, 0.6, 1e-3);
  RenderInProgress = false;
  // The clock ran on during the render: 100 + 100 + 500 ms give 0.5 + 0.7 = 1.2, past the last key
  // at 1, so playing ends by itself.
  gui::Clock().Advance(500);
  EXPECT_FALSE(panel.Playing());
  EXPECT_FLOAT_EQ(scene.currentTime, 0.2f);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  // Stop halts where it is.
  gui::Click(Control(TTimeLine::kIdPlay));
  gui::Clock().Advance(200);
  Control(TTimeLine::kIdStop)->releaseMouse();
  gui::Click(Control(TTimeLine::kIdStop));
  EXPECT_FALSE(panel.Playing());
  EXPECT_NEAR(scene.currentTime, 0.7, 1e-3);
}

TEST_F(TimeLinePanel, RenderWritesFramesAndAnAviFromTheButton) {
  ASSERT_TRUE(ToolPresent("/usr/bin/ffprobe"));
  // Keys at 0 and 0.2 s at 15 frames a second: frames 0 to 3.
  TDrawInfo info;
  info.scene = &window_->Scene;
  camera_->center = {0, -1, 0};
  camera_->SetAnimPropertyAtTime(&info, TCamera::PropertyPosition, 0.2f, true);
  window_->Scene.currentTime = 0.1f;
  TEnvironment& env = EngineEnvironment();
  env.renderSetting = RenderUserSettings;
  env.FullScreen = 0;
  // Both are switched on so that the checks after the render can tell that it left them off,
  // whereas the current time and the render area setting must come back unchanged.
  env.RenderIntoMainView = 1, env.SavePicture = 1;
  window_->Scene.renderAreaSet = 1;
  TTimeLine& panel = Open();
  const std::string folder = ProgramFolder() + "/Animations";
  fs::create_directories(folder);
  // The extension decides the result: numbered pictures for the first name, one movie for the
  // second.
  for (const char* name : {"flight.bmp", "flight.avi"}) {
    SCOPED_TRACE(name);
    window_->Scene.pictureFormat = 0, window_->Scene.pictureDepth = 24;
    bool finished = false;
    gui::OnNextModal([&](QWidget* modal) {
      auto* path = modal->findChild<QLineEdit*>(QString::number(TRenderAnimationOptions::kIdPath));
      ASSERT_TRUE(path);
      path->setText(QString::fromStdString(folder + "/" + name));
      gui::Click(modal->findChild<QWidget*>(QString::number(TRenderAnimationOptions::kIdOtherSize)));
      modal->findChild<QLineEdit*>(QString::number(TRenderAnimationOptions::kIdWidth))->setText("64");
      modal->findChild<QLineEdit*>(QString::number(TRenderAnimationOptions::kIdHeight))->setText("48");
      // The pilot, once it is up, is closed when it has finished.
      gui::OnNextModal([&](QWidget*) {
        PostToGui([&] {
          finished = window_->RenderDisplayWindow() != nullptr;
          window_->RenderDisplayWindow()->SendCommand(2);
        });
      });
      gui::Click(modal->findChild<QWidget*>(QString::number(kIdOk)));
    });
    gui::Click(Control(TTimeLine::kIdRender));
    EXPECT_TRUE(finished);
    EXPECT_FLOAT_EQ(window_->Scene.currentTime, 0.1f);  // restored
    EXPECT_EQ(window_->Scene.renderAreaSet, 1);
    EXPECT_EQ(env.RenderIntoMainView, 0);
    EXPECT_EQ(env.SavePicture, 0);
  }
  for (int frame = 0; frame < 4; ++frame) {
    const std::string path = folder + "/flight_0000-0" + std::to_string(frame) + ".bmp";
    std::string size;
    ASSERT_TRUE(ToolPresent("/usr/bin/identify"));
    RunProgram({"/usr/bin/identify", "-format", "%wx%h", path}, &size);
    EXPECT_FALSE(size.empty()) << path;
  }
  // The last key at 0.2 s is frame 0.2 * 15 = 3 and is still rendered, but nothing after it. The
  // movie must likewise hold four frames, counted by decoding it.
  EXPECT_FALSE(fs::exists(folder + "/flight_0000-04.bmp"));
  std::string probe;
  RunProgram({"/usr/bin/ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
              "stream=nb_read_frames", "-of", "default=nw=1", folder + "/flight.avi"},
             &probe);
  EXPECT_EQ(probe, "nb_read_frames=4\n");
  (void)panel;
}

}  // namespace
