// The Control bar and the Object toolbar in the program's frame, driven by
// mouse events sent to the bar windows and the palettes: buttons, second
// commands, palettes, hints, tooltips, the enabling, the toggle 130 and the
// bars' settings fields.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QHelpEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolTip>
#include <filesystem>
#include <optional>

#include "app/browser/browser.h"
#include "app/platform/harbor.h"
#include "app/platform/message_box.h"
#include "app/platform/screen_metrics.h"
#include "app/scene/save_file.h"
#include "app/shell/dockable_control_bar.h"
#include "app/shell/kor_app.h"
#include "app/shell/sdi_frame.h"
#include "app/shell/settings_file.h"
#include "app/shell/testdata/opened_scene.h"
#include "app/shell/testdata/settings_files.h"
#include "app/shell/unfolded_gadget.h"
#include "app/shell/warning_text_gadget.h"
#include "app/test_support/gui_harness.h"
#include "app/views/draw_thread.h"
#include "app/views/kor_wireframe.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/geometry/sphere.h"

namespace {

namespace fs = std::filesystem;

// The scene window, taking every command while it records: a bar's
// commands reach it as the menu's would, and nothing else enables or
// disables them but its enablers.
class EveryCommand final : public TKorChild {
 public:
  CommandCall Find(int id, int code) override {
    if (!recording) return TKorChild::Find(id, code);
    return [this, id] { sent.push_back(id); };
  }
  std::vector<int> Take() {
    gui::Pump();  // the bar posts its commands
    return std::exchange(sent, {});
  }
  bool recording = false;
  std::vector<int> sent;
};

std::string Hint(int command) { return command ? MessageText(command) : ""; }

class ToolBars : public testing::Test {
 protected:
  void SetUp() override {
    FreshSettingsFiles();
    OverrideScreenMetrics(&metrics_);
  }
  void TearDown() override {
    app_.reset();
    OverrideScreenMetrics(nullptr);
  }
  // The program with its first scene, every command recorded and the
  // gadgets enabled.
  void Start(bool record = true) {
    auto window = std::make_unique<EveryCommand>();
    window_ = window.get();
    app_.emplace(CommandLine(), std::move(window));
    ASSERT_TRUE(app_->Start());
    OpenEmptyScene(*app_);
    gui::Pump();
    window_->recording = record;
    Enable();
  }
  void Enable() { app_->IdleAction(0); }
  // Duplicate and Save object want a selection, and so do their enablers.
  void SelectASphere() {
    auto* sphere = new Sph(0);
    {
      TEnableDrawMainThread parked;
      ASSERT_TRUE(window_->AddObject(sphere, -1, -1));
    }
    window_->SelectOnly(sphere);
    Enable();
  }
  void Stop() {
    window_->recording = false;
    ASSERT_TRUE(app_->CanClose());
    app_.reset();
  }
  TDoubleDockableControlBar& Objects() { return *app_->ObjectToolbarWindow(); }
  TDoubleDockableControlBar& Control() { return *app_->ControlBarWindow(); }
  std::string Message() { return app_->StatusBar->currentMessage().toStdString(); }

  static void Send(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers keys = {}) {
    Qt::MouseButtons held = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ? button : Qt::NoButton;
    if (type == QEvent::MouseMove) held = Qt::NoButton;
    QMouseEvent event(type, QPointF(at), QPointF(to->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, keys);
    QApplication::sendEvent(to, &event);
  }
  static void Move(QWidget* to, QPoint at) { Send(to, QEvent::MouseMove, at, Qt::NoButton); }
  static void Press(QWidget* to, QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
    Move(to, at);
    Send(to, QEvent::MouseButtonPress, at, button, keys);
  }
  static void Release(QWidget* to, QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
    Send(to, QEvent::MouseButtonRelease, at, button, keys);
  }
  static void Click(QWidget* to, QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
    Press(to, at, button, keys);
    Release(to, at, button, keys);
  }
  static QPoint Centre(const BarGadget& gadget) { return TDoubleDockableControlBar::GadgetRect(gadget).center(); }
  static std::string Tooltip(QWidget* at, QPoint point) {
    // Refused, the request goes on to the parents (and an old tip fades later).
    QHelpEvent help(QEvent::ToolTip, point, at->mapToGlobal(point));
    QApplication::sendEvent(at, &help);
    return help.isAccepted() && QToolTip::isVisible() ? QToolTip::text().toStdString() : "";
  }
  QWidget* PaletteWindow(TDoubleDockableControlBar& bar, const BarGadget& button) {
    TUnfoldedGadget* palette = bar.Palette(button.Index());
    return palette && palette->IsOpen() ? palette->Widget() : nullptr;
  }

  ScreenMetrics metrics_;
  std::optional<TKorApp> app_;
  EveryCommand* window_ = nullptr;
};

// Planes, (0, 5)-(31, 34) on the Object toolbar: a click sends its current
// member; a 300 ms hold opens its palette at the bar's (23, 14), whose
// members hint as the pointer passes; the release on one sends it and
// makes it the button's, outside sends nothing.
TEST_F(ToolBars, ThePlanesButtonClicksHoldsAndChoosesFromItsPalette) {
  Start();
  QWidget* bar = Objects().Widget();
  BarGadget* planes = Objects().Gadgets().Find(140);
  ASSERT_TRUE(planes);
  EXPECT_EQ(planes->Bounds(), (BarRect{0, 5, 31, 34}));
  const QPoint on(15, 20);

  Click(bar, on);
  EXPECT_EQ(window_->Take(), std::vector<int>{140});
  EXPECT_FALSE(PaletteWindow(Objects(), *planes)) << "a click opens no palette";

  Press(bar, on);
  gui::Clock().Advance(299);
  EXPECT_FALSE(PaletteWindow(Objects(), *planes));
  gui::Clock().Advance(1);
  QWidget* palette = PaletteWindow(Objects(), *planes);
  ASSERT_TRUE(palette);
  EXPECT_EQ(palette->geometry(), QRect(bar->mapToGlobal(QPoint(23, 14)), QSize(71, 28)));
  EXPECT_TRUE(palette->windowFlags() & Qt::Popup);
  // The hit test, by the hints: member k from its left edge, none past the
  // third or off the window.
  const struct {
    QPoint at;
    int hint;
  } moves[] = {{{23, 10}, 140}, {{24, 10}, 141}, {{44, 27}, 141}, {{45, 0}, 142}, {{65, 10}, 142},
               {{66, 10}, 0},   {{24, 10}, 141}, {{70, 10}, 0},   {{-1, 10}, 0},  {{10, -1}, 0}};
  for (const auto& m : moves) {
    Move(palette, m.at);
    EXPECT_EQ(Message(), Hint(m.hint)) << m.at.x() << ", " << m.at.y();
  }
  gui::Screenshot(palette, "kor2_planes_palette_none");
  Move(palette, QPoint(50, 10));
  EXPECT_EQ(Tooltip(palette, QPoint(50, 10)), Hint(142)) << "the member under the pointer";
  Release(palette, QPoint(50, 10));
  EXPECT_FALSE(PaletteWindow(Objects(), *planes));
  EXPECT_EQ(window_->Take(), std::vector<int>{142}) << "once";
  EXPECT_EQ(planes->Command(), 142);
  EXPECT_EQ(Tooltip(bar, on), Hint(142));
  Click(bar, on);
  EXPECT_EQ(window_->Take(), std::vector<int>{142});

  // Released outside: nothing sent, the member stays.
  Press(bar, on);
  gui::Clock().Advance(300);
  palette = PaletteWindow(Objects(), *planes);
  ASSERT_TRUE(palette);
  Move(palette, QPoint(10, 10));
  Release(palette, QPoint(10, 60));
  EXPECT_FALSE(PaletteWindow(Objects(), *planes));
  EXPECT_TRUE(window_->Take().empty());
  EXPECT_EQ(planes->Command(), 142);
  EXPECT_EQ(Message(), "") << "no member, no hint";
  // The hold timer is over: a later tick opens nothing.
  gui::Clock().Advance(600);
  EXPECT_FALSE(PaletteWindow(Objects(), *planes));
  Stop();
}

// The right button, or Ctrl or Shift with the left, opens a palette at the
// press; its release in the palette chooses as the left one does.
TEST_F(ToolBars, TheRightButtonCtrlAndShiftOpenAPaletteAtOnce) {
  Start();
  QWidget* bar = Objects().Widget();
  BarGadget* lights = Objects().Gadgets().Find(10046);
  ASSERT_TRUE(lights);
  const struct {
    Qt::MouseButton button;
    Qt::KeyboardModifiers keys;
    int member;  // released on
  } cases[] = {{Qt::RightButton, {}, 1}, {Qt::LeftButton, Qt::ControlModifier, 2}, {Qt::LeftButton, Qt::ShiftModifier, 0}};
  const int members[] = {10046, 10047, 129};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    Press(bar, Centre(*lights), c.button, c.keys);
    QWidget* palette = PaletteWindow(Objects(), *lights);
    ASSERT_TRUE(palette) << "no hold needed";
    const QPoint member(c.member * 21 + 10, 14);
    Move(palette, member);
    EXPECT_EQ(Message(), Hint(members[c.member]));
    Release(palette, member, c.button);
    EXPECT_EQ(window_->Take(), std::vector<int>{members[c.member]});
    EXPECT_EQ(lights->Command(), members[c.member]);
  }
  Stop();
}

// A double button sends its first command on a click, its second with
// Ctrl or Shift at the release, on a right click or after a 300 ms hold
// (which shows look 4 first); after the right button its look returns.
TEST_F(ToolBars, DoubleButtonsSendTheirSecondCommandByKeysRightButtonOrHold) {
  Start();
  SelectASphere();
  enum Gesture { kClick, kCtrlRelease, kShiftRelease, kRightClick, kHold };
  const struct {
    bool control;
    int first, second;
  } buttons[] = {{true, 10344, 10088}, {true, 11843, 139}, {false, 107, 10279}, {false, 127, 128}};
  for (const auto& b : buttons) {
    TDoubleDockableControlBar& bars = b.control ? Control() : Objects();
    QWidget* bar = bars.Widget();
    auto* button = dynamic_cast<DoubleButtonGadget*>(bars.Gadgets().Find(b.first));
    ASSERT_TRUE(button) << b.first;
    const QPoint at = Centre(*button);
    for (Gesture g : {kClick, kCtrlRelease, kShiftRelease, kRightClick, kHold}) {
      SCOPED_TRACE(std::to_string(b.first) + " gesture " + std::to_string(g));
      switch (g) {
        case kClick: Click(bar, at); break;
        case kCtrlRelease:
        case kShiftRelease:
          Press(bar, at);
          Release(bar, at, Qt::LeftButton, g == kCtrlRelease ? Qt::ControlModifier : Qt::ShiftModifier);
          break;
        case kRightClick: Click(bar, at, Qt::RightButton); break;
        case kHold:
          Press(bar, at);
          gui::Clock().Advance(300);
          EXPECT_EQ(button->Look(), kLookSecond);
          Release(bar, at);
          break;
      }
      EXPECT_EQ(window_->Take(), std::vector<int>{g == kClick ? b.first : b.second});
      EXPECT_EQ(button->Look(), kLookResting) << "the look returns";
      EXPECT_EQ(button->Command(), b.first);
    }
  }
  Stop();
}

// Over a gadget, its command's hint shows in the status bar's message area
// (the status gadgets stay) and as its tooltip; over no gadget (the buttons
// of the Object toolbar are a pixel narrower than its background) or out
// of the bar, none.
TEST_F(ToolBars, HintsAndTooltipsFollowThePointer) {
  Start();
  const struct {
    bool control;
    QPoint at;
    int command;  // 0: no gadget there
  } cases[] = {{true, {40, 16}, 10278}, {true, {603, 16}, 2117}, {true, {623, 16}, 2121}, {false, {15, 50}, 101},
               {false, {15, 2}, 2117},  {false, {31, 20}, 0},  {false, {15, 120}, 127}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    QWidget* bar = (c.control ? Control() : Objects()).Widget();
    Move(bar, c.at);
    EXPECT_EQ(Message(), Hint(c.command));
    EXPECT_EQ(Tooltip(bar, c.at), Hint(c.command));
    EXPECT_TRUE(app_->ZoomGadget->isVisible() && app_->ObjectsGadget->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    EXPECT_EQ(Message(), "");
  }
  Stop();
}

// Qt's double click follows a press and a release: it is no second press.
TEST_F(ToolBars, ALeftDoubleClickSendsOnce) {
  Start();
  QWidget* bar = Control().Widget();
  const QPoint at = Centre(*Control().Gadgets().Find(10278));
  Click(bar, at);
  Send(bar, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
  Release(bar, at);
  EXPECT_EQ(window_->Take(), std::vector<int>{10278});
  // The right button's double click is a press again: the second command twice.
  const QPoint render = Centre(*Control().Gadgets().Find(10344));
  Click(bar, render, Qt::RightButton);
  Send(bar, QEvent::MouseButtonDblClick, render, Qt::RightButton);
  Release(bar, render, Qt::RightButton);
  EXPECT_EQ(window_->Take(), (std::vector<int>{10088, 10088}));
  Stop();
}

// The background between Save last render and Timeline (x 600 to 606)
// deselects while objects are selected, and does nothing else; the
// gadgets' x follow the pictures' widths.
TEST_F(ToolBars, TheControlBarBackgroundDeselectsOnlyWithObjectsSelected) {
  Start();
  GadgetBar& gadgets = Control().Gadgets();
  const struct {
    int command;
    int left, right;
  } spans[] = {{33333, 572, 600}, {2117, 600, 607}, {2121, 607, 639}};
  for (const auto& s : spans) {
    const BarGadget* gadget = gadgets.GadgetAt({s.left, 16});
    ASSERT_TRUE(gadget) << s.left;
    EXPECT_EQ(gadget->Command(), s.command);
    EXPECT_EQ(gadget->Bounds().left, s.left);
    EXPECT_EQ(gadget->Bounds().right, s.right);
  }
  EXPECT_EQ(Tooltip(Control().Widget(), QPoint(603, 16)), Hint(2117));
  for (bool selected : {false, true, false}) {
    SCOPED_TRACE(selected);
    if (selected) {
      SelectASphere();
    } else {
      window_->DeselectAll();
    }
    Enable();
    Click(Control().Widget(), QPoint(603, 16));
    EXPECT_EQ(window_->Take(), selected ? std::vector<int>{2117} : std::vector<int>{});
  }
  Stop();
}

// Gadgets start disabled; the idle enabling asks the frame's route, and a
// disabled gadget shows look 3 (a one-look piece stays as it is) and takes
// no click.
TEST_F(ToolBars, GadgetsStartDisabledAndTheIdleEnablingDecides) {
  auto window = std::make_unique<EveryCommand>();
  window_ = window.get();
  app_.emplace(CommandLine(), std::move(window));
  ASSERT_TRUE(app_->Start());
  for (TDoubleDockableControlBar* bar : {&Control(), &Objects()})
    for (int i = 0; i < bar->Gadgets().Count(); ++i) EXPECT_FALSE(bar->Gadgets().At(i).Enabled()) << i;
  window_->recording = true;
  Enable();
  // Render waits for the views, which wait for a scene; New does not.
  auto* render = dynamic_cast<PictureGadget*>(Control().Gadgets().Find(10344));
  auto* back = dynamic_cast<PictureGadget*>(&Control().Gadgets().At(0));
  ASSERT_TRUE(render && back);
  EXPECT_EQ(render->PaintedLook(), kLookDisabled);
  EXPECT_EQ(back->PaintedLook(), kLookResting);
  Click(Control().Widget(), Centre(*render));
  Click(Control().Widget(), Centre(*Control().Gadgets().Find(10278)));
  EXPECT_EQ(window_->Take(), std::vector<int>{10278});
  window_->recording = false;
  OpenEmptyScene(*app_);
  gui::Pump();
  window_->recording = true;
  Enable();
  EXPECT_TRUE(render->Enabled());
  Click(Control().Widget(), Centre(*render));
  EXPECT_EQ(window_->Take(), std::vector<int>{10344});
  Stop();
}

// "ToggleViews" is down exactly while the main view is alone, whichever
// way the layout changed: the button itself, F7 or the menu command.
TEST_F(ToolBars, ToggleViewsFollowsTheLayout) {
  Start(false);
  auto* toggle = dynamic_cast<PictureGadget*>(Control().Gadgets().Find(130));
  ASSERT_TRUE(toggle);
  EXPECT_EQ(toggle->Entry().type, ButtonType::NonExclusive);
  TKorChild& window = *app_->SceneWindowOf();
  app_->MainFrame()->Frame()->activateWindow();
  const auto alone = [&] { return !window.Views[1]->Widget()->isVisible(); };
  ASSERT_FALSE(alone());
  EXPECT_FALSE(toggle->Down());
  const auto clickToggle = [&] {
    Click(Control().Widget(), Centre(*toggle));
    gui::Pump();
  };
  const auto pressF7 = [&] {
    gui::Key(app_->MainFrame()->Frame(), Qt::Key_F7);
    gui::Pump();
  };
  const auto command = [&] { app_->MainFrame()->SendCommand(130); };
  for (const auto& change : {std::function<void()>(clickToggle), std::function<void()>(pressF7),
                             std::function<void()>(command), std::function<void()>(clickToggle)}) {
    const bool before = alone();
    change();
    EXPECT_EQ(alone(), !before);
    EXPECT_EQ(toggle->Down(), alone());
    EXPECT_EQ(toggle->Look(), alone() ? kLookPressed : kLookResting);
    EXPECT_EQ(app_->MainViewOnly(), alone());
  }
  Stop();
}


// The palette choices go through field 20: "pyramid" stays the Primitives
// button's in the next run, which the bar's click then sends.
TEST_F(ToolBars, APaletteChoiceStaysAfterARestart) {
  Start();
  BarGadget* primitives = Objects().Gadgets().Find(101);
  ASSERT_TRUE(primitives);
  Press(Objects().Widget(), Centre(*primitives));
  gui::Clock().Advance(300);
  QWidget* palette = PaletteWindow(Objects(), *primitives);
  ASSERT_TRUE(palette);
  EXPECT_EQ(palette->size(), QSize(134, 28));
  Move(palette, QPoint(70, 12));  // the fourth member: 21 * 3 + 3 = 66 to 86
  Release(palette, QPoint(70, 12));
  EXPECT_EQ(window_->Take(), std::vector<int>{105});
  Stop();
  const std::vector<std::int32_t> choices = {-1, 0, 3, -1, -1, -1, -1, 0, -1, 0, -1, 0, 0, -1, -1};
  EXPECT_EQ(WrittenSettings().paletteMembers, choices);

  Start();
  primitives = Objects().Gadgets().Find(105);
  ASSERT_TRUE(primitives);
  EXPECT_EQ(primitives->Index(), 2);
  EXPECT_EQ(Objects().Gadgets().Find(101), nullptr);
  EXPECT_EQ(Tooltip(Objects().Widget(), Centre(*primitives)), Hint(105));
  Click(Objects().Widget(), Centre(*primitives));
  EXPECT_EQ(window_->Take(), std::vector<int>{105});
  gui::Screenshot(app_->MainFrame()->Frame(), "kor2_bars_primitives_chose_pyramid");
  Stop();
}

// Field 20 read: choices for the Object toolbar's fifteen gadgets; an index
// outside a palette's members leaves it; a file of no choices (written
// before the bars) reads on; another count stops the read there.
TEST_F(ToolBars, StoredPaletteChoicesAndTheirCount) {
  const struct {
    const char* name;
    std::vector<std::int32_t> stored;
    std::vector<int> commands;  // Planes, Primitives, CSG, Lights
    bool readOn;                // field 21 and after were read
  } cases[] = {
      {"each palette", {-1, 2, 5, -1, -1, -1, -1, 1, -1, 2, -1, 3, 1, -1, -1}, {142, 11845, 5016, 129}, true},
      {"out of range", {-1, 3, -1, -1, -1, -1, -1, 7, -1, 1, -1, 0, 0, -1, -1}, {140, 101, 5018, 10047}, true},
      {"no choices", {}, {140, 101, 5018, 10046}, true},
      {"another count", {-1, 2, 5, -1, -1, -1, -1, 1, -1, 2, -1, 3, 1, -1}, {140, 101, 5018, 10046}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsRecord r;
    r.environment = EngineEnvironment();
    const std::int32_t width = r.environment.OutputWidth;
    r.environment.OutputWidth = width + 7;
    r.objectToolbar = {1, kDockLeft, {}};
    r.controlBar = {1, kDockTop, {}};
    r.paletteMembers = c.stored;
    r.mainViewGadgetUp = 0;
    WriteSettingsFile(r);
    Start();
    const GadgetBar& gadgets = Objects().Gadgets();
    const int palettes[] = {1, 2, 7, 9};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(gadgets.At(palettes[i]).Command(), c.commands[i]) << i;
    EXPECT_EQ(app_->MainViewOnly(), c.readOn);
    EXPECT_EQ(EngineEnvironment().OutputWidth, c.readOn ? width + 7 : width);
    EngineEnvironment().OutputWidth = width;
    Stop();
  }
}

// Fields 16 (Object toolbar) and 17 (Control bar) read: docked at an edge
// of the bar's own two (another: its default), floating at the rectangle
// (on no screen: docked at the default edge), hidden; all zero (a file
// written before the bars) keeps the defaults. And written back as found.
TEST_F(ToolBars, TheBarsPlacementsAreReadAndWritten) {
  const struct {
    const char* name;
    BarPlacement objects, control;
    std::optional<int> objectsEdge, controlEdge;  // none: hidden
    bool controlFloats;
  } cases[] = {
      {"own other edges", {1, kDockRight, {}}, {1, kDockBottom, {}}, kDockRight, kDockBottom, false},
      {"edges of the other bar", {1, kDockTop, {}}, {1, kDockLeft, {}}, kDockLeft, kDockTop, false},
      {"floating on a screen", {1, kDockLeft, {}}, {1, kDockNone, {200, 150, 700, 190}}, kDockLeft, kDockNone, true},
      {"floating on no screen", {1, kDockNone, {-9000, -9000, -8960, -8000}}, {1, kDockNone, {-9000, 0, -8000, 40}},
       kDockLeft, kDockTop, false},
      {"hidden", {0, kDockNone, {0, 0, 40, 400}}, {0, kDockTop, {}}, std::nullopt, std::nullopt, false},
      {"written before the bars", {}, {}, kDockLeft, kDockTop, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsRecord r;
    r.environment = EngineEnvironment();
    r.objectToolbar = c.objects;
    r.controlBar = c.control;
    WriteSettingsFile(r);
    Start();
    QDockWidget* docks[] = {app_->ObjectToolbar, app_->ControlBar};
    const std::optional<int> edges[] = {c.objectsEdge, c.controlEdge};
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(app_->Harbor()->Contains(docks[i]), edges[i].has_value());
      EXPECT_EQ(docks[i]->isHidden(), !edges[i]);
      if (edges[i]) {
        EXPECT_EQ(app_->Harbor()->Location(docks[i]), *edges[i]);
      }
    }
    EXPECT_EQ(app_->ControlBar->isFloating(), c.controlFloats);
    if (c.controlFloats) {
      // At its corner, as long as it was; as high as its gadgets.
      const ScreenRect& s = c.control.rect;
      EXPECT_EQ(app_->ControlBar->geometry().topLeft(), QPoint(s.left, s.top));
      EXPECT_EQ(app_->ControlBar->width(), s.right - s.left);
    }
    EXPECT_EQ(app_->ObjectToolbarShown(), c.objectsEdge.has_value());
    EXPECT_EQ(app_->ControlBarShown(), c.controlEdge.has_value());
    // What the next run gets: the docks as they are.
    BarPlacement now[2];
    for (int i = 0; i < 2; ++i) {
      const QRect g(docks[i]->mapToGlobal(QPoint(0, 0)), docks[i]->size());
      now[i] = {static_cast<std::uint8_t>(edges[i] ? 1 : 0), edges[i].value_or(kDockNone), {g.left(), g.top(), g.right() + 1, g.bottom() + 1}};
    }
    Stop();
    const SettingsRecord written = WrittenSettings();
    EXPECT_EQ(written.objectToolbar, now[0]);
    EXPECT_EQ(written.controlBar, now[1]);
    EXPECT_FALSE(written.objectToolbar.rect.right == written.objectToolbar.rect.left) << "a rectangle, also hidden";
  }
}

// For a person to look at: both bars in the frame after File New, and the
// Primitives palette open with its third member highlighted.
TEST_F(ToolBars, Screenshots) {
  auto window = std::make_unique<EveryCommand>();
  window_ = window.get();
  app_.emplace(CommandLine(), std::move(window));
  ASSERT_TRUE(app_->Start());
  QMainWindow* frame = app_->MainFrame()->Frame();
  frame->showNormal();
  frame->setGeometry(0, 0, 1100, 760);
  gui::OnNextModal([](QWidget* browser) {
    gui::Click(browser->findChild<QAbstractButton*>(QString::number(TBrowser::kIdFile)));
  });
  gui::Answers().ExpectFile(gui::Home() + "/Atmospheres/Default.atm");
  app_->MainFrame()->SendCommand(10278);
  gui::Pump();
  window_->recording = true;
  Enable();
  Move(Objects().Widget(), Centre(*Objects().Gadgets().Find(5010)));  // Group, hovered
  gui::Pump();
  gui::Screenshot(frame, "kor2_tool_bars");
  EXPECT_EQ(Control().Widget()->height(), 32);
  EXPECT_EQ(Objects().Widget()->width(), 32);
  BarGadget* primitives = Objects().Gadgets().Find(101);
  Press(Objects().Widget(), Centre(*primitives));
  gui::Clock().Advance(300);
  QWidget* palette = PaletteWindow(Objects(), *primitives);
  ASSERT_TRUE(palette);
  Move(palette, QPoint(50, 12));  // the third member, the cube
  EXPECT_EQ(Message(), Hint(103));
  gui::Pump();
  gui::Screenshot(palette, "kor2_primitives_palette_third");
  // The same four times as large, to be seen.
  QLabel large;
  large.setPixmap(palette->grab().scaled(palette->size() * 4));
  large.resize(large.sizeHint());
  gui::Screenshot(&large, "kor2_primitives_palette_third_x4");
  Release(palette, QPoint(200, 12));
  EXPECT_TRUE(window_->Take().empty());
  Stop();
}

}  // namespace
