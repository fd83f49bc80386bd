/*
 * Drives the real render options dialog through the GUI harness and checks its controls, the
 * global environment and the scene. A test prepares the environment and scene_, then calls Run,
 * which queues a lambda and opens the dialog modally. The lambda clicks and types, checks what
 * changes while the dialog is open, and closes it with button 1 (OK) or 2 (Cancel). What was
 * stored is checked after Run returns. Because the environment is global, the fixture saves it
 * before a test and puts it back afterwards.
 */
#include "app/render/render_options_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/platform/controls.h"
#include "app/platform/render_quality.h"
#include "app/platform/screen_metrics.h"
#include "app/platform/ui_context.h"
#include "app/render/anti_alias_dialog.h"
#include "app/test_support/gui_harness.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"

namespace {

using D = TOptionsCalcul;

// Gives each test a known start: the Preview setting, 640x480, rendering to screen rather than
// full screen, and saving switched on.
class RenderOptionsDialog : public ::testing::Test {
 protected:
  // The copy is taken in the initializer list, before the body changes the environment.
  RenderOptionsDialog() : saved_(EngineEnvironment()) {
    TEnvironment& env = EngineEnvironment();
    env.SetRenderSetting(RenderPreview);
    env.OutputWidth = 640, env.OutputHeight = 480;
    env.RenderIntoMainView = 0;
    env.SavePicture = 1;
    env.FullScreen = 0;
    std::snprintf(scene_.outputPicturePath, sizeof scene_.outputPicturePath, "%s", "/home/u/pictures/valley.bmp");
  }
  // Without this, one test's settings would leak into the next through the global block.
  ~RenderOptionsDialog() override { EngineEnvironment() = saved_; }

  // The drive is queued before Execute, which blocks until the dialog closes. It must therefore
  // end by pressing OK or Cancel, or Run does not return. The captured references stay valid
  // because the lambda runs inside Execute. The result is the code the dialog was closed with.
  int Run(const std::function<void(D&)>& drive) {
    D dialog(nullptr, scene_);
    gui::OnNextModal([&](QWidget*) { drive(dialog); });
    return dialog.Execute();
  }
  // A click once the layout has caught up with changed labels.
  static void Press(QWidget* control) {
    gui::Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    gui::Click(control);
  }
  static QAbstractButton* Button(D& d, int id) { return gui::Find<QAbstractButton>(d, id); }
  static bool Checked(D& d, int id) { return Button(d, id)->isChecked(); }
  // Handles line edits, labels and buttons. The last cast is not checked, so an id bound to
  // another kind of widget, such as the aspect combo box, must not be passed.
  static std::string Text(D& d, int id) {
    QWidget* w = gui::Find(d, id);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
    return qobject_cast<QAbstractButton*>(w)->text().toStdString();
  }
  // Selecting the old text first makes the typed text replace it instead of being added to it.
  static void Retype(D& d, int id, const std::string& text) {
    auto* edit = gui::Find<QLineEdit>(d, id);
    edit->selectAll();
    gui::Type(edit, text);
  }
  // Captions in the order of kSizeIds, from the smallest size to the largest.
  static std::vector<std::string> SizeLabels(D& d) {
    std::vector<std::string> labels;
    for (int id : D::kSizeIds) labels.push_back(Text(d, id));
    return labels;
  }

  TEnvironment saved_;
  // Kept across several Run calls within one test, so a scene choice made in one dialog is still
  // there in the next.
  TPaysage scene_;
};

TEST_F(RenderOptionsDialog, ControlsCarryTheirTexts) {
  // The page is named after the number 1158 that the dialog passes to its base class. It has to
  // exist before Help is pressed further down.
  const std::filesystem::path page = std::filesystem::path(gui::Home()) / "help/1158.html";
  std::filesystem::create_directories(page.parent_path());
  std::ofstream(page) << "<html></html>";
  Run([&](D& d) {
    EXPECT_EQ(d.Widget()->windowTitle().toStdString(), "Render options");
    EXPECT_EQ(d.ResourceName(), "RenderAnimationOptionsAdvanced");
    // Ids are spelled out as numbers, so a changed constant in the header makes this test fail.
    // Texts are compared exactly, including the trailing space of "Broadcast ". The sizes read as
    // in the 4:3 table because the scene starts with aspect preset 0.
    const std::vector<std::pair<int, std::string>> texts = {
        {102, "Sketch"}, {103, "Preview"}, {104, "Final"}, {126, "Broadcast "}, {120, "Ultra"}, {121, "User settings"},
        {107, "Render main wireframe view"}, {113, "Render to screen"}, {10362, "Save picture"},
        {10086, "File : valley.bmp"}, {10297, "Change"}, {106, "Panoramic view"}, {10396, "Apply materials"},
        {109, "Enable sub-rays"}, {10288, "Trace cast shadows"}, {10347, "Trace reflections"},
        {10427, "Trace transparency"}, {115, "Enable super-sampling"}, {116, "Soft shadows"},
        {117, "Blurred reflections"}, {118, "Blurred transparency"}, {119, "Depth of field"},
        {127, "Enable motion blurring"}, {122, "Optimize last render pass"}, {10019, "None"}, {10283, "Standard"},
        {124, "Superior"}, {123, "Edit"}, {110, "Full screen"}, {10014, "320x240"}, {10015, "640x480"},
        {10018, "800x600"}, {10008, "1024x768"}, {10010, "1600x1200"}, {10064, "Other :"}, {10065, "640"},
        {10066, "480"}, {2043, "Only selected objets"}, {2044, "Only active layers"}, {2045, "Only visible layers"},
        {2046, "Everything"}, {112, "Always render lights"}, {10388, "Use bounding volume hierarchy"},
        {10057, "360"}};
    for (const auto& [id, text] : texts) EXPECT_EQ(Text(d, id), text) << id;
    // This label has no id of its own, so it is searched for by its text.
    bool angleLabel = false;
    for (QLabel* label : d.Widget()->findChildren<QLabel*>())
      angleLabel = angleLabel || label->text() == QString::fromUtf8("90\u00b0       Angle      360\u00b0");
    EXPECT_TRUE(angleLabel);
    auto* aspect = gui::Find<QComboBox>(d, D::kIdAspect);
    ASSERT_EQ(aspect->count(), 22);
    EXPECT_EQ(aspect->itemText(0).toStdString(), "Standard PC (4:3)");
    EXPECT_EQ(aspect->itemText(8).toStdString(), "Television 16/9 (16:9)");
    EXPECT_EQ(aspect->itemText(21).toStdString(), "Free (user defined)");
    EXPECT_EQ(aspect->currentIndex(), 0);
    EXPECT_TRUE(Checked(d, 103));
    // The starting width of 640 selects this button.
    EXPECT_TRUE(Checked(d, 10015));
    // An angle of 360 degrees is the slider's far end: 360 - 90.
    EXPECT_EQ(gui::Find<THSlider>(d, D::kIdAngleSlider)->Position(), 270);
    gui::Screenshot(d.Widget(), "render_options_dialog");
    // The list keeps growing, so the test counts from its present length.
    const std::size_t before = gui::HelpPagesOpened().size();
    Press(gui::Find(d, TDialogKor::kIdHelp));
    ASSERT_EQ(gui::HelpPagesOpened().size(), before + 1);
    EXPECT_EQ(gui::HelpPagesOpened().back(), page.string());
    // Closes the dialog so that Run can return.
    Press(gui::Find(d, 2));
  });
}

// Opens the dialog once per row and compares the enabled state of the listed ids, so a control
// that is wrongly enabled fails just like one that is wrongly disabled.
TEST_F(RenderOptionsDialog, ControlsAreEnabledByTheSwitchesTheyDependOn) {
  struct Case {
    const char* what;
    TWhichRenderSetting preset;
    std::uint8_t subRays, superSampling, shadows, reflections, transparency, standard, superior;
    std::uint8_t mainView, save, panoramic, area;
    std::set<int> enabled;  // of the ids below
  };
  // Of the size buttons only 10014 is listed; the dialog enables the five of them together in one
  // loop.
  const std::vector<int> ids = {10396, 122, 127, 109, 115, 10019, 10283, 124, 10288, 10347, 10427, 123, 116, 117,
                                118, 119, 110, 10014, 10064, 10065, 10066, 106, 10297, 10086, 10057, 10386};
  // Controls that depend on nothing but "User settings" being chosen.
  const std::set<int> user = {10396, 122, 127, 109, 115, 10019, 10283, 124};
  // Controls that need rendering to screen.
  const std::set<int> screen = {110, 10014, 10064, 10065, 10066, 106};
  // Controls that need "Save picture".
  const std::set<int> file = {10297, 10086};
  // Union of the sets; s is taken by value, so the shared sets above stay unchanged.
  auto with = [](std::set<int> s, std::initializer_list<std::set<int>> more) {
    for (const auto& m : more) s.insert(m.begin(), m.end());
    return s;
  };
  // The first row has the switches on, yet gains nothing from them because a preset is chosen. In
  // the row without sub-rays, 117 is expected although 10347 is not: blurred reflections follow
  // the check mark of the reflections box, not its enabled state.
  const Case cases[] = {
      {"a preset", RenderFinal, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0, with(screen, {file})},
      {"user settings, nothing on", RenderUserSettings, 0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, with(user, {screen, file})},
      {"sub-rays", RenderUserSettings, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, with(user, {screen, file, {10288, 10347, 10427}})},
      {"super-sampling and two tracings", RenderUserSettings, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0,
       with(user, {screen, {10288, 10347, 10427, 123, 116, 118, 119}})},
      {"super-sampling without sub-rays", RenderUserSettings, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0,
       with(user, {screen, {123, 117, 119}})},
      // The angle follows the panoramic switch even while that is disabled.
      {"into the main view", RenderPreview, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, with(file, {{10057, 10386}})},
      {"panoramic", RenderPreview, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, with(screen, {{10057, 10386}})},
      {"panoramic with an area", RenderPreview, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, with(screen, {{10057, 10386}})},
      {"an area", RenderPreview, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, screen},
  };
  for (const Case& c : cases) {
    TEnvironment& env = EngineEnvironment();
    // Starts from the Final block so that bytes the row does not name have defined values.
    TRenderQuality q = RenderPresetQuality(RenderFinal);
    q.subRays = c.subRays, q.superSampling = c.superSampling, q.castShadows = c.shadows;
    q.reflections = c.reflections, q.transparency = c.transparency;
    q.antialiasStandard = c.standard, q.antialiasSuperior = c.superior;
    env.userQuality = q;
    // A preset's own block comes from the preset when the dialog opens.
    env.renderSetting = c.preset;
    env.RenderIntoMainView = c.mainView;
    env.SavePicture = c.save;
    scene_.panoramicView = c.panoramic;
    scene_.renderAreaSet = c.area;
    // The coordinates are filled in for every row and only the flag varies, so rows without an
    // area also show that leftover coordinates have no effect.
    scene_.renderArea[0] = 0, scene_.renderArea[1] = 0, scene_.renderArea[2] = 100, scene_.renderArea[3] = 50;
    Run([&](D& d) {
      for (int id : ids) EXPECT_EQ(gui::Find(d, id)->isEnabled(), c.enabled.count(id) == 1) << c.what << ": " << id;
      // An area replaces the aspect list in any case, a panorama only when rendering to screen.
      const bool replaced = c.area || (c.panoramic && !c.mainView);
      // isVisibleTo asks whether the widget would show along with the dialog, so it reflects the
      // dialog's own hiding and showing.
      EXPECT_EQ(gui::Find(d, D::kIdAspect)->isVisibleTo(d.Widget()), !replaced) << c.what;
      EXPECT_EQ(gui::Find(d, D::kIdAspectText)->isVisibleTo(d.Widget()), replaced) << c.what;
      if (replaced) {
        EXPECT_EQ(Text(d, D::kIdAspectText),
                  c.panoramic && !c.mainView ? "Set by panoramic angle" : "From selected render area") << c.what;
      }
      if (c.area && c.panoramic) gui::Screenshot(d.Widget(), "render_options_dialog_panoramic");
      Press(gui::Find(d, 2));
    });
  }
}

// Checks the captions for three aspects, then that the size stored by OK equals the caption of the
// clicked button.
TEST_F(RenderOptionsDialog, SizeLabelsFollowTheAspect) {
  struct Case {
    int aspect;
    std::vector<std::string> labels;
    int clicked;  // a size chosen, then OK
    int width, height;
  };
  // 16:9 is wider than 4:3, so widths are kept: 1024 gives 576. Square is narrower, so heights are
  // kept: 1024x768 turns into 768x768.
  const Case cases[] = {
      {8, {"320x180", "640x360", "800x450", "1024x576", "1600x900"}, 10015, 640, 360},
      {4, {"240x240", "480x480", "600x600", "768x768", "1200x1200"}, 10008, 768, 768},
      {0, {"320x240", "640x480", "800x600", "1024x768", "1600x1200"}, 10010, 1600, 1200},
  };
  for (const Case& c : cases) {
    scene_.aspectPreset = c.aspect;
    const int result = Run([&](D& d) {
      EXPECT_EQ(SizeLabels(d), c.labels) << c.aspect;
      Press(gui::Find(d, c.clicked));
      Press(gui::Find(d, 1));
    });
    EXPECT_EQ(result, kIdOk);
    EXPECT_EQ(EngineEnvironment().OutputWidth, c.width) << c.aspect;
    EXPECT_EQ(EngineEnvironment().OutputHeight, c.height) << c.aspect;
    // Right and top are the last pixel, one less than the size.
    EXPECT_EQ(EngineEnvironment().RenderAreaRight, c.width - 1);
    EXPECT_EQ(EngineEnvironment().RenderAreaTop, c.height - 1);
    EXPECT_EQ(EngineEnvironment().RenderAreaLeft, 0);
    EXPECT_EQ(EngineEnvironment().RenderAreaBottom, 0);
  }
  // Choosing another aspect relabels the sizes and rewrites the height.
  scene_.aspectPreset = 0;
  EngineEnvironment().OutputWidth = 640, EngineEnvironment().OutputHeight = 480;
  Run([&](D& d) {
    auto* aspect = gui::Find<QComboBox>(d, D::kIdAspect);
    aspect->setCurrentIndex(8);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is raised by hand.
    Q_EMIT aspect->activated(8);
    EXPECT_EQ(scene_.aspectPreset, 8);
    EXPECT_EQ(SizeLabels(d)[0], "320x180");
    // The width of 640 is kept and 640 * 9 / 16 gives 360.
    EXPECT_EQ(Text(d, D::kIdHeight), "360");
    Press(gui::Find(d, 2));
  });
  // The dialog was cancelled, yet the aspect stays, because it is written into the scene as soon
  // as it is chosen.
  EXPECT_EQ(scene_.aspectPreset, 8);
}

// Contrasts the free aspect, where the two fields are independent, with a fixed one, where typing
// in either rewrites the other.
TEST_F(RenderOptionsDialog, TypedSizesAreKeptUnderTheFreeAspectOnly) {
  // Free: the typed width is stored as it is.
  scene_.aspectPreset = 21;
  Run([&](D& d) {
    Retype(d, D::kIdWidth, "500");
    EXPECT_TRUE(Checked(d, D::kIdOtherSize));
    EXPECT_FALSE(Checked(d, 10015));
    // Stored while typing, before OK is pressed.
    EXPECT_EQ(EngineEnvironment().OutputWidth, 500);
    // The other field keeps its number under the free aspect.
    EXPECT_EQ(Text(d, D::kIdHeight), "480");
    Press(gui::Find(d, 1));
  });
  EXPECT_EQ(EngineEnvironment().OutputWidth, 500);
  EXPECT_EQ(EngineEnvironment().OutputHeight, 480);
  // Another preset: the other field follows the aspect.
  scene_.aspectPreset = 0;
  Run([&](D& d) {
    Retype(d, D::kIdWidth, "800");
    EXPECT_EQ(Text(d, D::kIdHeight), "600");
    // The height is edited last and so leads: 300 * 4 / 3 replaces the typed 800 with 400, and
    // that pair is what OK stores.
    Retype(d, D::kIdHeight, "300");
    EXPECT_EQ(Text(d, D::kIdWidth), "400");
    Press(gui::Find(d, 1));
  });
  EXPECT_EQ(EngineEnvironment().OutputWidth, 400);
  EXPECT_EQ(EngineEnvironment().OutputHeight, 300);
}

TEST_F(RenderOptionsDialog, OkFitsTheAspectAndClampsTheSize) {
  // A fixed screen of 1280x1024 keeps the full-screen rows independent of the machine that runs
  // the test.
  const ScreenMetrics screen{1280, 1024, 1280, 1000, 96, 16, false};
  OverrideScreenMetrics(&screen);
  struct Case {
    const char* what;
    int aspect;
    bool area;
    int button;
    const char *width, *height;
    int storedWidth, storedHeight;
  };
  // At 4:3 the full screen is fitted to 1280x960, while a render area leaves it at 1280x1024.
  // Sizes of 0 are raised to 1, and 30000 and 99999 are cut to 20000. At 3:4 the height leads, so
  // 400 gives width 300.
  const Case cases[] = {
      {"full screen, fitted to 4:3", 0, false, D::kIdFullScreen, "", "", 1280, 960},
      {"full screen, a render area", 0, true, D::kIdFullScreen, "", "", 1280, 1024},
      {"too wide", 21, false, D::kIdOtherSize, "30000", "100", 20000, 100},
      {"nothing typed", 0, false, D::kIdOtherSize, "0", "0", 1, 1},
      {"too tall, a render area", 21, true, D::kIdOtherSize, "10", "99999", 10, 20000},
      {"fitted to 3:4", 1, false, D::kIdOtherSize, "10", "400", 300, 400},
  };
  for (const Case& c : cases) {
    scene_.aspectPreset = c.aspect;
    scene_.renderAreaSet = c.area;
    scene_.renderArea[0] = 0, scene_.renderArea[1] = 0, scene_.renderArea[2] = 40, scene_.renderArea[3] = 30;
    Run([&](D& d) {
      Press(gui::Find(d, c.button));
      // The full-screen rows carry empty strings and type nothing.
      if (*c.width) {
        Retype(d, D::kIdWidth, c.width);
        // The typed height last: under another aspect it rewrites the width.
        if (c.aspect == 21 || c.area) Retype(d, D::kIdHeight, c.height);
        if (c.aspect != 21 && !c.area) Retype(d, D::kIdHeight, c.height);
      }
      Press(gui::Find(d, 1));
    });
    EXPECT_EQ(EngineEnvironment().OutputWidth, c.storedWidth) << c.what;
    EXPECT_EQ(EngineEnvironment().OutputHeight, c.storedHeight) << c.what;
    EXPECT_EQ(EngineEnvironment().FullScreen, c.button == D::kIdFullScreen ? 1 : 0) << c.what;
  }
  // Lifts the override so that later tests do not see this screen.
  OverrideScreenMetrics(nullptr);
}

// Follows the two antialiasing bytes from the radio buttons, through the nested dialog, into the
// user's own block.
TEST_F(RenderOptionsDialog, AntiAliasingModesSetTheirBytes) {
  EngineEnvironment().renderSetting = RenderUserSettings;
  // The Sketch block has neither byte set, which is why Edit starts out disabled.
  EngineEnvironment().userQuality = RenderPresetQuality(RenderSketch);
  Run([&](D& d) {
    EXPECT_FALSE(gui::Find(d, D::kIdEditAntiAlias)->isEnabled());
    Press(gui::Find(d, D::kIdAntiAliasSuperior));
    // Already in the environment while the dialog is open; OK is not needed for this.
    EXPECT_EQ(EngineEnvironment().quality.antialiasSuperior, 1);
    EXPECT_EQ(EngineEnvironment().quality.antialiasStandard, 0);
    EXPECT_TRUE(gui::Find(d, D::kIdEditAntiAlias)->isEnabled());
    Press(gui::Find(d, D::kIdAntiAliasStandard));
    // "Edit" runs the anti-aliasing dialog on the settings in force.
    gui::OnNextModal([](QWidget* modal) {
      // Bound widgets can be found by their id written as the object name; "1" below is the nested
      // dialog's OK button.
      auto* samples = modal->findChild<QLineEdit*>(QString::number(TAntiAliasing::kIdSamples));
      ASSERT_NE(samples, nullptr);
      samples->selectAll();
      gui::Type(samples, "12");
      gui::Click(modal->findChild<QWidget*>("1"));
    });
    // Straight away: a pump would hand this dialog to the drive queued for the next one.
    gui::Click(gui::Find(d, D::kIdEditAntiAlias));
    // The click returns only after the nested dialog has closed, so its result can be checked at
    // once.
    EXPECT_EQ(EngineEnvironment().quality.samplesPerPass, 12);
    Press(gui::Find(d, 1));
  });
  // OK copied the edited block here. The user's values have to be read from userQuality, because
  // env.quality is replaced on closing.
  const TRenderQuality& user = EngineEnvironment().userQuality;
  EXPECT_EQ(user.antialiasStandard, 1);
  EXPECT_EQ(user.antialiasSuperior, 0);
  EXPECT_EQ(user.samplesPerPass, 12);
  // Closing leaves the default block in force.
  EXPECT_EQ(EngineEnvironment().quality, DefaultQualityBlock());
}

TEST_F(RenderOptionsDialog, TheAngleFollowsTheSliderAndTheField) {
  // The text is truncated, not rounded: 89.99 degrees reads "89".
  EXPECT_EQ(AngleDegreesText(static_cast<float>(89.99 / 57.29577950560105)), "89");
  EXPECT_EQ(AngleDegreesText(static_cast<float>(M_PI)), "180");
  scene_.panoramicView = 1;
  scene_.panoramicAngle = static_cast<float>(M_PI);
  Run([&](D& d) {
    EXPECT_EQ(Text(d, D::kIdAngle), "180");
    auto* slider = gui::Find<THSlider>(d, D::kIdAngleSlider);
    // 180 degrees less the slider's offset of 90.
    EXPECT_EQ(slider->Position(), 90);
    // Position 45 means 135 degrees. The position is set and the move then triggered, as a drag
    // would do.
    slider->setSliderPosition(45);
    slider->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_EQ(Text(d, D::kIdAngle), "135");
    EXPECT_NEAR(scene_.panoramicAngle, 135 * 0.017453292522222223, 1e-6);
    // The angle in radians is the picture's aspect: 640 / 2.356.
    EXPECT_EQ(Text(d, D::kIdHeight), "272");
    Retype(d, D::kIdAngle, "400");
    // 400 is limited to 360, which puts the slider at 270.
    EXPECT_EQ(slider->Position(), 270);
    EXPECT_NEAR(scene_.panoramicAngle, 360 * 0.017453292522222223, 1e-5);
    Press(gui::Find(d, 1));
  });
  // OK reads the angle from the field again, and the limit applies there too.
  EXPECT_NEAR(scene_.panoramicAngle, 360 * 0.017453292522222223, 1e-5);
}

// Changes settings of many kinds, cancels, and then checks the two halves separately: the
// environment must be back, the scene must keep its changes.
TEST_F(RenderOptionsDialog, CancelRestoresTheSettingsButNotTheScenesChoices) {
  const TEnvironment before = EngineEnvironment();
  // Queues the answer for the file dialog that Change opens later on.
  gui::Answers().ExpectFile(gui::Home() + "/Pictures/new.jpg");
  const int result = Run([&](D& d) {
    Press(gui::Find(d, 104));
    Press(gui::Find(d, 121));
    Press(gui::Find(d, D::kIdSubRays));
    Press(gui::Find(d, D::kIdAntiAliasSuperior));
    Press(gui::Find(d, 102));
    Press(gui::Find(d, D::kIdMainView));
    Press(gui::Find(d, D::kIdToScreen));
    Press(gui::Find(d, 2046));
    Press(gui::Find(d, D::kIdPanoramic));
    auto* slider = gui::Find<THSlider>(d, D::kIdAngleSlider);
    // Position 10 is 100 degrees, the angle expected in the scene after Cancel.
    slider->setSliderPosition(10);
    slider->triggerAction(QAbstractSlider::SliderMove);
    Retype(d, D::kIdWidth, "999");
    // The picture's options follow the name; queued for their dialog, then a
    // click straight away (a pump would hand this dialog to it).
    gui::Pump();
    gui::OnNextModal([](QWidget* modal) { gui::Click(modal->findChild<QWidget*>("1")); });
    gui::Click(gui::Find(d, D::kIdChange));
    EXPECT_EQ(Text(d, D::kIdFileName), "File : /../new.jpg");
    Press(gui::Find(d, 2));
  });
  EXPECT_EQ(result, kIdCancel);
  TEnvironment expected = before;
  // The quality block is the one permitted difference from the earlier copy, since closing the
  // dialog puts the default block in force.
  expected.quality = DefaultQualityBlock();
  EXPECT_TRUE(EngineEnvironment() == expected);
  EXPECT_EQ(scene_.panoramicView, 1);
  EXPECT_NEAR(scene_.panoramicAngle, 100 * 0.017453292522222223, 1e-6);
  // The path and format were written when the save dialog was accepted, so cancelling the options
  // dialog afterwards does not undo them.
  EXPECT_EQ(std::string(scene_.outputPicturePath), gui::Home() + "/Pictures/new.jpg");
  EXPECT_EQ(scene_.pictureFormat, 2);
}

}  // namespace
