// The tool pages of the terrain editor and their auto-repeat buttons, on the
// test clock: presses, holds, the Space bar and the pages' settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest/QTest>
#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/editors/terrain/auto_repeat_button.h"
#include "app/editors/terrain/erosion.h"
#include "app/editors/terrain/terrain_algorithm_test_support.h"
#include "app/editors/terrain/terrain_brush.h"
#include "app/editors/terrain/terrain_editor.h"
#include "app/editors/terrain/terrain_editor_pages.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/editors/terrain/terrain_snapshot.h"
#include "app/platform/controls.h"
#include "app/platform/dialog_kor.h"
#include "app/platform/tab_control.h"
#include "app/scenewindow/scene_document.h"
#include "app/scenewindow/kor_child.h"
#include "app/shell/kor_app.h"
#include "app/shell/settings_file.h"
#include "app/shell/testdata/opened_scene.h"
#include "app/test_support/gui_harness.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/terrain.h"
#include "engine/materials/noise_tables.h"

namespace terrain_tools_gui_test {

// What the recording action saw: its step numbers and the button's caption
// at each call.
struct Step {
  int n;
  std::string caption;
  // Lets a whole list of steps be compared in one expectation, which on failure shows where the
  // order went wrong.
  bool operator==(const Step&) const = default;
};
// The action is a plain function pointer and can capture nothing, so what it sees is passed
// through these globals. SetUp empties the list for each test.
std::vector<Step> steps;
// Null outside a test, in which case Record notes an empty caption.
TAutoRepeatButton* recorded = nullptr;
std::function<void(int)> during;  // runs inside the action

void Record(TerrainEditorState*, int n, float repetitions) {
  // A button asks for one pass per step; larger counts are for the presets.
  EXPECT_EQ(repetitions, 0.0f);
  // Reads the caption as it stands when the action is called, which during a mouse hold is the one
  // left by the step before.
  steps.push_back({n, recorded ? recorded->text().toStdString() : std::string()});
  // Comes after the step is noted, so that a step started from inside during would be listed
  // behind this one.
  if (during) during(n);
}

// A page with one button, and the clicks it hears.
class Host final : public TDialogKor {
 public:
  Host() : TDialogKor(nullptr, "Host", 0) {}
  std::vector<std::pair<int, int>> commands;
  // Notes the command, then hands it on, so the dialog still treats it as usual.
  void EvCommand(int id, int code, QWidget* control) override {
    commands.push_back({id, code});
    TDialogKor::EvCommand(id, code, control);
  }
};

class AutoRepeat : public ::testing::Test {
 protected:
  void SetUp() override {
    steps.clear();
    during = nullptr;
    // The host's widget has to exist before the button can be made as its child.
    ASSERT_TRUE(host_.Create());
    host_.Widget()->resize(160, 60);
    // The null is the editor, which Record does not use. The host's widget is the Qt parent and
    // deletes the button, so the fixture keeps a bare pointer.
    button_ = new TAutoRepeatButton(host_, 10004, "Thermal...", nullptr, Record, host_.Widget());
    // In the button's own coordinates the inside runs from (0, 0) to (99, 23). The pointer tests
    // below aim at these edges.
    button_->setGeometry(10, 10, 100, 24);
    button_->show();
    recorded = button_;
  }
  void TearDown() override {
    // The button goes away with the host after this, so Record must no longer read its caption.
    recorded = nullptr;
    during = nullptr;
  }
  QPoint Inside() const { return {50, 12}; }
  void Tick(int times = 1) {
    // Moves the test clock by one repeat period at a time; no real time passes.
    for (int i = 0; i < times; ++i) gui::Clock().Advance(TAutoRepeatButton::kRepeatMs);
  }
  std::string Caption() const { return button_->text().toStdString(); }

  Host host_;
  TAutoRepeatButton* button_ = nullptr;
};

TEST_F(AutoRepeat, AClickStepsOnceAndLeavesThreeBlanks) {
  EXPECT_EQ(button_->BaseCaption(), "Thermal");
  EXPECT_EQ(button_->RepeatCount(), 0);
  QTest::mouseClick(button_, Qt::LeftButton, {}, Inside());
  EXPECT_EQ(steps, (std::vector<Step>{{0, "Thermal..."}}));
  // Counts the steps made, so it is 1 after the step with n = 0, and the caption shows the tail
  // for 1, three blanks.
  EXPECT_EQ(button_->RepeatCount(), 1);
  EXPECT_EQ(Caption(), "Thermal   ");
  EXPECT_FALSE(button_->Repeating());
  EXPECT_EQ(host_.commands, (std::vector<std::pair<int, int>>{{10004, 0}}));  // a button's click
  // Three more periods bring no step: the release has ended the repeating.
  Tick(3);
  EXPECT_EQ(steps.size(), 1u);
}

TEST_F(AutoRepeat, AHoldStepsEvery100MsAndAnimatesTheDots) {
  QTest::mousePress(button_, Qt::LeftButton, {}, Inside());
  EXPECT_TRUE(button_->isDown());
  EXPECT_TRUE(button_->Repeating());
  // One millisecond short of the period, so only the step of the press has run. The next
  // millisecond brings step 1.
  gui::Clock().Advance(99);
  EXPECT_EQ(steps.size(), 1u);
  gui::Clock().Advance(1);
  Tick();
  EXPECT_TRUE(button_->isDown());
  // Steps 0 to 2 have run, so the count is 3 and the picture shows two dots.
  gui::Screenshot(host_.Widget(), "terrain_tool_button_held");
  Tick(2);
  // Each step sees the tail for its own n. Step 0 sees the resource caption, which is the same as
  // tail 0, and step 4 sees it again as 4 mod 4 = 0.
  const std::vector<Step> held = {
      {0, "Thermal..."}, {1, "Thermal   "}, {2, "Thermal.  "}, {3, "Thermal.. "}, {4, "Thermal..."}};
  EXPECT_EQ(steps, held);
  EXPECT_TRUE(host_.commands.empty());  // no click while held
  QTest::mouseRelease(button_, Qt::LeftButton, {}, Inside());
  EXPECT_FALSE(button_->Repeating());
  EXPECT_EQ(Caption(), "Thermal   ");  // count 5
  EXPECT_EQ(host_.commands.size(), 1u);
  // The next press starts again from 0.
  QTest::mousePress(button_, Qt::LeftButton, {}, Inside());
  Tick();
  QTest::mouseRelease(button_, Qt::LeftButton, {}, Inside());
  // The list goes on from the first hold, so the last two entries belong to this press: 0 at the
  // press and 1 at its only tick.
  EXPECT_EQ(steps.back().n, 1);
  EXPECT_EQ(steps[steps.size() - 2].n, 0);
}

TEST_F(AutoRepeat, ThePointerOffTheButtonPausesWithoutCounting) {
  QTest::mousePress(button_, Qt::LeftButton, {}, Inside());
  Tick();
  const QPoint offs[] = {{-5, 12}, {100, 12}, {50, 24}, {50, -1}};  // just outside each edge
  for (QPoint off : offs) {
    gui::MouseMove(button_, off, Qt::LeftButton);
    // Three periods at each of the four places, twelve in all, and none may add a step.
    Tick(3);
  }
  // The step of the press and the one tick before the pointer left.
  EXPECT_EQ(steps.size(), 2u);
  EXPECT_FALSE(button_->isDown());  // shown raised while off it
  gui::MouseMove(button_, {99, 23}, Qt::LeftButton);  // the last inside corner
  Tick();
  ASSERT_EQ(steps.size(), 3u);
  // The count goes on from 2 with the tail for 2: the pause neither advanced it nor set it back.
  EXPECT_EQ(steps.back(), (Step{2, "Thermal.  "}));
  // Released off the button: no click.
  gui::MouseMove(button_, {-5, 12}, Qt::LeftButton);
  QTest::mouseRelease(button_, Qt::LeftButton, {}, {-5, 12});
  EXPECT_TRUE(host_.commands.empty());
  EXPECT_FALSE(button_->Repeating());
}

// The Space bar's events, as the window system gives them.
void Space(QWidget* target, bool autoRepeat) {
  // The flag is false for the first key down and true for the ones a held key sends. No key
  // release is sent, so these tests see the key as still held.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", autoRepeat);
  QApplication::sendEvent(target, &down);
}

TEST_F(AutoRepeat, SpacePressesAtItsFirstEventAndStepsAtItsRepeats) {
  button_->setFocus();
  Space(button_, false);
  Space(button_, true);
  Space(button_, true);
  // With the key, the caption already has its blanks when step 0 runs. The repeats all come with n
  // = 1, because the count stays at 1 after the first event; a tool that grows with n does not
  // grow further here.
  EXPECT_EQ(steps, (std::vector<Step>{{0, "Thermal   "}, {1, "Thermal   "}, {1, "Thermal   "}}));
  EXPECT_EQ(button_->RepeatCount(), 1);
  // The keyboard's own repeats bring the steps, so the button's timer is not running.
  EXPECT_FALSE(button_->Repeating());
  // Another key is the button's own: no step.
  gui::Key(button_, Qt::Key_A);
  EXPECT_EQ(steps.size(), 3u);
}

TEST_F(AutoRepeat, StepsNeverOverlapAndALostMouseEndsTheHold) {
  // A step that lasts 350 ms (a box inside it would pump the timer too).
  during = [](int n) {
    // Only step 0 moves the clock. 350 ms hold three periods of 100 ms, so three ticks fall due
    // while the action is still running.
    if (n == 0) gui::Clock().Advance(350);
  };
  QTest::mousePress(button_, Qt::LeftButton, {}, Inside());
  EXPECT_EQ(steps.size(), 1u);  // the ticks inside the step did nothing
  // Later steps must not move the clock from inside.
  during = nullptr;
  Tick();
  // The lost ticks were not counted either, so the next step is 1 and not 4.
  EXPECT_EQ(steps.back().n, 1);

  struct Loss {
    const char* what;
    std::function<void(TAutoRepeatButton&)> lose;
  } losses[] = {
      {"a modal window above", [](TAutoRepeatButton& b) {
         // Qt sends this event to a window when a modal one opens above it, so the case needs no
         // real dialog.
         QEvent blocked(QEvent::WindowBlocked);
         QApplication::sendEvent(b.window(), &blocked);
       }},
      {"hidden", [](TAutoRepeatButton& b) { b.hide(); }},
      {"disabled", [](TAutoRepeatButton& b) { b.setEnabled(false); }},
  };
  for (const Loss& loss : losses) {
    SCOPED_TRACE(loss.what);
    // Takes back what an earlier round did: the button may still be hidden or disabled.
    button_->show();
    button_->setEnabled(true);
    QTest::mousePress(button_, Qt::LeftButton, {}, Inside());
    const std::size_t count = steps.size();
    loss.lose(*button_);
    EXPECT_FALSE(button_->Repeating());
    EXPECT_FALSE(button_->isDown());
    Tick(3);
    // The mouse button is still down, yet the three periods bring no step: a hold that was lost
    // does not come back by itself.
    EXPECT_EQ(steps.size(), count);
    // Lets go of the mouse so that the next round begins with a new press.
    QTest::mouseRelease(button_, Qt::LeftButton, {}, Inside());
  }
}

TEST_F(AutoRepeat, ACaptionWithoutItsDotsIsTold) {
  const struct {
    const char* caption;
    const char* base;
  } cases[] = {{"Thermal", "Ther"}, {"ab", ""}, {"", ""}};
  for (const auto& c : cases) {
    // The message box comes up inside the constructor, so its answer has to be waiting before the
    // button is made.
    gui::Answers().ExpectBox(kIdOk);
    // A local child of the host: it is destroyed at the end of each round and takes itself off the
    // parent then, so the host does not delete it again.
    TAutoRepeatButton bad(host_, 2107, c.caption, nullptr, Record, host_.Widget());
    ASSERT_FALSE(gui::Answers().Boxes().empty());
    EXPECT_EQ(gui::Answers().Boxes().back().text, "Missing ... in button caption");
    EXPECT_EQ(gui::Answers().Boxes().back().caption, "");
    // The three last characters are cut even without dots: Thermal leaves Ther, and a caption of
    // two or none leaves an empty base.
    EXPECT_EQ(bad.BaseCaption(), c.base);
  }
  // Taken before the good button is made; the same number afterwards means that it raised no box.
  const std::size_t boxes = gui::Answers().Boxes().size();
  TAutoRepeatButton good(host_, 2108, "Fir trees...", nullptr, Record, host_.Widget());
  EXPECT_EQ(gui::Answers().Boxes().size(), boxes);
}

// The editor's pages on a relief of its own.
class ToolPages : public ::testing::Test {
 protected:
  // The environment is one for the whole process, so it is copied before the changes below and put
  // back by the destructor.
  ToolPages() : saved_(EngineEnvironment()) {
    InitNoise();
    ResetTerrainMapView();
    ResetMapAltitudeColors();
    TEnvironment& env = EngineEnvironment();
    // These values give the sliders known places, which the page tests check: softness 30, size
    // 10, strength 50 and hardness 50.
    env.BrushRadius = 6;
    env.BrushValue = 50;
    env.BrushStrength = 0.3f;
    env.BrushMode = kBrushRaise;
    env.RockSoftness = 0.5f;
    // The editor opens on the Erode page. The paint page then has no window until its tab is
    // clicked, and one of the tests depends on that.
    env.TerrainEditorPage = 1;
  }
  ~ToolPages() override {
    EngineEnvironment() = saved_;
    ResetMapAltitudeColors();
    ResetTerrainMapView();
  }

  // The editor on a fractal relief of 64 x 64; drive sees it open.
  int Edit(const std::function<void(TDialogPrinc&)>& drive, Terrain* terrain = nullptr) {
    // Used when the caller brings no terrain. It outlives the editor, which is made further down
    // in the same function.
    Terrain own(64, 64, 0);
    if (!terrain) {
      EXPECT_TRUE(GenerateFractalTerrain(&own, nullptr, 5));
      terrain = &own;
    }
    TDialogPrinc editor(terrain, 10388, document_, nullptr, "TerrainEditor");
    // Has to be set up before Execute, which returns only once the dialog is closed. So drive runs
    // inside that call and must itself end with a click or key that closes the editor.
    gui::OnNextModal([&](QWidget*) { drive(editor); });
    return editor.Execute();
  }

  static void ShowTab(TDialogPrinc& editor, int tab) {
    // Clicks the tab itself, so that the page changes the way it does for a user.
    QTabBar* tabs = editor.Tabs()->Bar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
  }

  static THSlider* Slider(TTerrainEditorPage& page, int id) { return gui::Find<THSlider>(page, id); }

  TEnvironment saved_;
  SceneDocument document_;
};

TEST_F(ToolPages, EachPageIsMadeOnceAndShownOverTheTabs) {
  Edit([&](TDialogPrinc& editor) {
    // The first widget seen for each page; a later visit has to find the same one.
    QWidget* made[3] = {};
    const char* names[3] = {"terrain_editor_paint_page", "terrain_editor_erode_page", "terrain_editor_effects_page"};
    // Each page comes up once, then two of them a second time, which shows whether a page is made
    // anew.
    for (int tab : {0, 2, 1, 0, 2}) {
      SCOPED_TRACE(tab);
      ShowTab(editor, tab);
      TTerrainEditorPage* page = editor.Page(tab);
      ASSERT_TRUE(page->HasWindow());
      if (!made[tab]) {
        made[tab] = page->Widget();
        gui::Screenshot(editor.Widget(), names[tab]);
      }
      EXPECT_EQ(page->Widget(), made[tab]);
      for (int i = 0; i < 3; ++i) {
        // A page whose tab has not been shown yet has no widget to ask.
        if (!editor.Page(i)->HasWindow()) continue;
        EXPECT_EQ(editor.Page(i)->Widget()->isVisible(), i == tab) << i;
      }
    }
    // The tools, bound to the editor, with their captions.
    const std::pair<int, std::vector<int>> tools[] = {
        {1, {10482, 10004, 10386, 10443}},
        {2, {2112, 2110, 2113, 10033, 2114, 2107, 2109, 10330, 2116, 2111, 2108, 2115}},
    };
    for (const auto& [tab, ids] : tools)
      for (int id : ids) {
        auto* button = gui::Find<TAutoRepeatButton>(*editor.Page(tab), id);
        ASSERT_TRUE(button) << id;
        // At rest a tool shows its resource caption with the dots; the other tails appear only
        // after a step.
        EXPECT_EQ(button->text().right(3).toStdString(), "...") << id;
      }
    // Closes the editor, so that Execute can return.
    gui::Click(gui::Find(editor, 2));
  });
}

TEST_F(ToolPages, ThePaintPageSetsTheBrush) {
  Edit([&](TDialogPrinc& editor) {
    TTerrainEditorPage& page = *editor.Page(0);
    // Not made yet: its commands are ignored.
    page.SendCommand(TTerrainEditorBrush::kIdEffects[1]);
    page.SendCommand(TTerrainEditorBrush::kIdSize, kTbBottom);
    // Radius and mode are still those of the fixture: a command sent to a page without a window
    // changes no setting.
    EXPECT_EQ(EngineEnvironment().BrushMode, kBrushRaise);
    EXPECT_EQ(EngineEnvironment().BrushRadius, 6);

    ShowTab(editor, 0);
    // The slider called softness shows BrushStrength times 100, here 0.3 as 30. The one called
    // strength shows BrushValue.
    EXPECT_EQ(Slider(page, TTerrainEditorBrush::kIdSoftness)->value(), 30);
    EXPECT_EQ(Slider(page, TTerrainEditorBrush::kIdSize)->value(), 10);
    EXPECT_EQ(Slider(page, TTerrainEditorBrush::kIdStrength)->value(), 50);
    EXPECT_TRUE(gui::Find<QRadioButton>(page, 10019)->isChecked());
    // Indexed by brush mode. The same slider is captioned Altitude for modes 2, 4 and 5 and
    // Strength for the others.
    const char* labels[6] = {"Strength", "Strength", "Altitude", "Strength", "Altitude", "Altitude"};
    // The order jumps about, so the mode has to come from the button clicked.
    for (int e : {4, 1, 2, 0, 5, 3}) {
      auto* radio = gui::Find<QRadioButton>(page, TTerrainEditorBrush::kIdEffects[e]);
      QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));  // on its circle
      EXPECT_TRUE(radio->isChecked());
      EXPECT_EQ(EngineEnvironment().BrushMode, e);
      EXPECT_EQ(gui::Find<QLabel>(page, TTerrainEditorBrush::kIdStrengthLabel)->text().toStdString(), labels[e]);
      int checked = 0;
      for (int id : TTerrainEditorBrush::kIdEffects) checked += gui::Find<QRadioButton>(page, id)->isChecked();
      EXPECT_EQ(checked, 1);  // one group
    }

    THSlider* size = Slider(page, TTerrainEditorBrush::kIdSize);
    // The radius is 1 + value div 2. The right end, 100, gives 51; one step down, 99, gives 1 + 49
    // = 50, and 98 gives 50 again, which is why two moves expect the same radius.
    const std::pair<QAbstractSlider::SliderAction, int> moves[] = {
        {QAbstractSlider::SliderToMinimum, 1}, {QAbstractSlider::SliderToMaximum, 51},
        {QAbstractSlider::SliderSingleStepSub, 50}, {QAbstractSlider::SliderSingleStepSub, 50}};
    for (auto [move, radius] : moves) {
      size->triggerAction(move);
      EXPECT_EQ(EngineEnvironment().BrushRadius, radius);
      // The map's profile follows at once.
      EXPECT_EQ(editor.Map()->BrushProfile().size(), static_cast<std::size_t>(15 * radius * radius + 2));
    }
    Slider(page, TTerrainEditorBrush::kIdSoftness)->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_FLOAT_EQ(EngineEnvironment().BrushStrength, 1.0f);
    // The radius is still 50 from the last move. Comparing the whole profile shows that the new
    // softness went into it, which its size could not tell.
    EXPECT_EQ(editor.Map()->BrushProfile(), BuildBrushProfile(EngineEnvironment().BrushRadius, 1.0f));
    Slider(page, TTerrainEditorBrush::kIdStrength)->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(EngineEnvironment().BrushValue, 0);
    gui::Click(gui::Find(editor, 2));
  });
}

TEST_F(ToolPages, TheHardRockSliderSetsTheSoftness) {
  Edit([&](TDialogPrinc& editor) {
    TTerrainEditorPage& page = *editor.Page(1);
    // The editor opens on this page, so its slider is there without a click on the tab.
    THSlider* hardness = Slider(page, TTerrainEditorErosion::kIdHardness);
    EXPECT_EQ(hardness->value(), 50);
    hardness->triggerAction(QAbstractSlider::SliderToMaximum);  // "Hard"
    // The slider runs against the setting: softness is 1 - value / 100, so the right end, 100,
    // gives 0 and the left end gives 1.
    EXPECT_EQ(EngineEnvironment().RockSoftness, 0.0f);
    hardness->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(EngineEnvironment().RockSoftness, 1.0f);
    hardness->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // The page step is the slider's own, so the expected softness is worked out from where it has
    // landed.
    EXPECT_FLOAT_EQ(EngineEnvironment().RockSoftness, 1 - hardness->value() * 0.01f);
    gui::Click(gui::Find(editor, 2));
  });
}

// The working copy's altitudes through its map.
std::vector<int> Working(TDialogPrinc& editor) { return AllAltitudes(*editor.Working()); }

TEST_F(ToolPages, AHeldToolWorksOnTheCopyAndUndoGoesBackToThePress) {
  std::unique_ptr<Terrain> relief = RuggedRelief(64, 64);
  Terrain& terrain = *relief;
  const std::vector<int> opened = AllAltitudes(terrain);
  const int result = Edit(
      [&](TDialogPrinc& editor) {
        auto* thermal = gui::Find<TAutoRepeatButton>(*editor.Page(1), TTerrainEditorErosion::kIdThermal);
        QTest::mousePress(thermal, Qt::LeftButton, {}, thermal->rect().center());
        // Lit at once by the press, before the button is let go.
        EXPECT_TRUE(gui::Find(editor, TDialogPrinc::kIdUndo)->isEnabled());
        // Three ticks after the press make four thermal passes in all.
        for (int i = 0; i < 3; ++i) gui::Clock().Advance(TAutoRepeatButton::kRepeatMs);
        gui::Screenshot(editor.Widget(), "terrain_editor_thermal_held");
        QTest::mouseRelease(thermal, Qt::LeftButton, {}, thermal->rect().center());
        Terrain expected(64, 64, 0);
        // The caller's terrain is still as it was opened, because the tool works on the editor's
        // copy until OK.
        expected = terrain;
        for (int i = 0; i < 4; ++i) ErodeThermal(&expected);
        EXPECT_EQ(Working(editor), AllAltitudes(expected));
        EXPECT_NE(Working(editor), opened);
        gui::Click(gui::Find(editor, TDialogPrinc::kIdUndo));
        // One undo takes back the whole hold, all four passes, since only the press took a
        // snapshot.
        EXPECT_EQ(Working(editor), opened);
        gui::Click(gui::Find(editor, TDialogPrinc::kIdUndo));  // redo
        EXPECT_EQ(Working(editor), AllAltitudes(expected));
        // Enter on a tool is the editor's OK.
        thermal->setFocus();
        gui::Key(thermal, Qt::Key_Return);
      },
      &terrain);
  EXPECT_EQ(result, kIdOk);
  Terrain expected(64, 64, 0);
  // After OK the caller's terrain holds the result, so the starting relief has to be made again.
  expected = *RuggedRelief(64, 64);
  for (int i = 0; i < 4; ++i) ErodeThermal(&expected);
  EXPECT_EQ(InnerAltitudes(terrain), InnerAltitudes(expected));
}

// Records the frame's commands: none may come from a page.
class Frame final : public TWindow {
 public:
  // The two keys the test sends to the pages. If one got through, the frame would be asked for
  // command 10111 or 100.
  static constexpr Accelerator kKeys[] = {{kVkDelete, kModNone, 10111}, {'N', kModCtrl, 100}};
  Frame() : previous_(MainWindow()) {
    SetAccelerators(kKeys);
    // The main window is shared by the whole process; the destructor puts the previous one back.
    SetMainWindow(this);
  }
  ~Frame() override { SetMainWindow(previous_); }
  std::vector<int> commands;
  // Answers for any id, so whichever command reaches the frame ends up in the list.
  CommandCall Find(int id, int) override {
    return [this, id] { commands.push_back(id); };
  }

 private:
  TWindow* previous_;
};

TEST_F(ToolPages, APagesKeysNeverReachTheFrame) {
  Frame frame;
  const int result = Edit([&](TDialogPrinc& editor) {
    for (int tab : {0, 1, 2}) {
      ShowTab(editor, tab);
      QWidget* page = editor.Page(tab)->Widget();
      // The page's first button stands for its controls. value(0) gives null on an empty list,
      // which the next check turns into a failure.
      QWidget* control = page->findChildren<QAbstractButton*>().value(0);
      ASSERT_TRUE(control);
      // Keys are tried with the focus on the page and on a control inside it, as they may take
      // different ways up from there.
      for (QWidget* target : {page, control}) {
        target->setFocus();
        gui::Key(target, Qt::Key_Delete);
        gui::Key(target, Qt::Key_N, Qt::ControlModifier);
      }
    }
    // Neither key has closed the editor. The Return sent next does, as its OK.
    EXPECT_TRUE(editor.HasWindow());
    editor.Page(2)->Widget()->setFocus();
    gui::Key(editor.Page(2)->Widget(), Qt::Key_Return);
  });
  EXPECT_EQ(result, kIdOk);
  EXPECT_EQ(frame.commands, std::vector<int>{});
}

TEST_F(ToolPages, TheEditorReopensOnThePageShownLastAfterARestart) {
  Edit([&](TDialogPrinc& editor) {
    ShowTab(editor, 2);
    gui::Click(gui::Find(editor, 1));
  });
  EXPECT_EQ(EngineEnvironment().TerrainEditorPage, 2);
  // The settings file written at exit and read at the next start.
  const std::string path = gui::HomeFile("tool_pages.env");
  SettingsRecord written;
  written.environment = EngineEnvironment();
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(file, 0);
  ASSERT_TRUE(WriteSettings(file, written, ProgramSettingsCodecs()));
  close(file);
  // Overwritten so that the 2 expected below can come only from the file.
  EngineEnvironment().TerrainEditorPage = 0;
  SettingsRecord read;
  file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(file, 0);
  EXPECT_EQ(ReadSettings(file, read, ProgramSettingsCodecs(), 0), kLastField);
  close(file);
  EngineEnvironment() = read.environment;
  Edit([&](TDialogPrinc& editor) {
    EXPECT_EQ(editor.Tabs()->GetSel(), 2);
    ASSERT_TRUE(editor.Page(2)->HasWindow());
    EXPECT_TRUE(editor.Page(2)->Widget()->isVisible());
    // Opening makes the window of the page shown and leaves this one unmade.
    EXPECT_FALSE(editor.Page(1)->HasWindow());
    gui::Click(gui::Find(editor, 2));
  });
}

// From the frame: Terrain in editor, the Erode tab, Thermal held, OK.
TEST(TerrainToolsInTheProgram, AHeldThermalGoesIntoTheSceneAndUndoBeforeOkLeavesTheGeneratedTerrain) {
  // Kept to put the environment back at the end, as this test has no fixture to do so.
  const TEnvironment saved = EngineEnvironment();
  ForgetEarlierRuns();
  TKorApp app{CommandLine()};
  ASSERT_TRUE(app.Start());
  OpenEmptyScene(app);
  TKorChild& window = *app.SceneWindowOf();
  TEnvironment& env = EngineEnvironment();
  env.NewTerrainWidth = 48;
  env.NewTerrainHeight = 40;
  env.NewTerrainFractal = 1;
  env.TerrainEditorPage = 0;
  env.RockSoftness = 1.0f;  // the softest rock: the generated slopes slide
  // Both rounds run in the same scene, so the object count is taken anew in each and has to grow
  // by one.
  for (bool undo : {false, true}) {
    SCOPED_TRACE(undo ? "undone before OK" : "kept");
    std::unique_ptr<Terrain> generated;
    // Two dialogs follow each other: OK in the size dialog opens the editor. The handler for the
    // editor is therefore set inside this one, before that OK is clicked.
    gui::OnNextModal([&](QWidget* size) {
      gui::OnNextModal([&](QWidget* editor) {
        auto* map = dynamic_cast<TAffichageCarte*>(editor->findChild<QWidget*>("10388"));
        ASSERT_TRUE(map && map->GetTerrain());
        // The fractal relief is not known beforehand, so a copy is taken before the tool touches
        // it, and the expected terrain is worked out from that copy.
        generated = TakeTerrainSnapshot(*map->GetTerrain());
        auto* tabs = editor->findChild<QTabBar*>();
        ASSERT_TRUE(tabs);
        ASSERT_EQ(tabs->tabText(1).toStdString(), "Erode");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        auto* thermal = editor->findChild<TAutoRepeatButton*>("10004");
        ASSERT_TRUE(thermal);
        QTest::mousePress(thermal, Qt::LeftButton, {}, thermal->rect().center());
        // With the press, four passes again; the replay below runs the same number.
        for (int i = 0; i < 3; ++i) gui::Clock().Advance(TAutoRepeatButton::kRepeatMs);
        QTest::mouseRelease(thermal, Qt::LeftButton, {}, thermal->rect().center());
        if (undo) gui::Click(editor->findChild<QWidget*>("108"));
        gui::Click(editor->findChild<QWidget*>("1"));
      });
      gui::Click(size->findChild<QWidget*>("1"));
    });
    const int before = window.Scene.objects->GetItemsInContainer();
    // Comes back only when both dialogs are closed, so the checks below see the finished
    // insertion.
    window.SendCommand(10279);
    ASSERT_EQ(window.Scene.objects->GetItemsInContainer(), before + 1);
    ASSERT_EQ(window.SelectedObjects->GetItemsInContainer(), 1);
    // The new terrain is the single selected object, which is how the test gets hold of it.
    auto* inserted = dynamic_cast<Terrain*>(window.SelectedObjects->At(0));
    ASSERT_TRUE(inserted && generated);
    std::unique_ptr<Terrain> expected = TakeTerrainSnapshot(*generated);
    if (!undo)
      for (int i = 0; i < 4; ++i) ErodeThermal(expected.get());
    EXPECT_EQ(InnerAltitudes(*inserted), InnerAltitudes(*expected));
    // True only in the round with undo. In the other it makes sure that the four passes really
    // changed the relief, without which the check above would prove little.
    EXPECT_EQ(InnerAltitudes(*inserted) == InnerAltitudes(*generated), undo);
  }
  // The insertions have changed the scene; with the mark cleared, CanClose has no changes to ask
  // about.
  window.Scene.modified = 0;
  EXPECT_TRUE(app.CanClose());
  EngineEnvironment() = saved;
}

}  // namespace terrain_tools_gui_test
