/*
 * Opens the picture quality dialog on file names and starting options, works its controls with
 * clicks and keys, and checks both what the controls show and what the caller's values hold
 * afterwards. A test fills an Options, and RunOptions lends its four fields to a dialog and runs
 * it. The test's lambda acts while the modal loop is running and ends by clicking the button with
 * id 1 (OK) or 2 (Cancel), which lets RunOptions return. What was stored can therefore be checked
 * only after that return, while the state of the controls must be checked inside the lambda.
 */
#include "app/render/save_picture_options.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>
#include <string>
#include <vector>

#include "app/platform/controls.h"
#include "app/platform/ui_context.h"
#include "app/test_support/gui_harness.h"

namespace {

using Dialog = TSavePictureOptions;

constexpr int kDepthIds[] = {Dialog::kId256Colours, Dialog::kId65KColours, Dialog::kId16MColours};
// The controls that are shown or hidden as one set for the palette formats; the quality set below
// is shown for JPEG instead, and an unknown extension shows neither.
constexpr int kColourIds[] = {Dialog::kId256Colours, Dialog::kId65KColours, Dialog::kId16MColours,
                              Dialog::kIdUniform, Dialog::kIdDithered};
constexpr int kQualityIds[] = {Dialog::kIdQuality, Dialog::kIdPoor, Dialog::kIdHigh, Dialog::kIdSlider};

// The caller's four values in one object. The defaulted comparison lets a test check them
// together, so a field changed by accident fails as well.
struct Options {
  std::int32_t format = 0, depth = 24, quality = 80;
  std::uint8_t dither = 0;
  bool operator==(const Options&) const = default;
};

// Lets a failed comparison print the values. The dither goes through int because a uint8_t would
// be printed as a character.
std::ostream& operator<<(std::ostream& out, const Options& o) {
  return out << "{format " << o.format << ", depth " << o.depth << ", quality " << o.quality << ", dither "
             << int(o.dither) << "}";
}

bool Checked(const Dialog& dialog, int id) { return gui::Find<QRadioButton>(dialog, id)->isChecked(); }
// Asks for the widget's own hidden flag, which does not depend on whether its parents are on
// screen.
bool Shown(const Dialog& dialog, int id) { return !gui::Find(dialog, id)->isHidden(); }
bool Enabled(const Dialog& dialog, int id) { return gui::Find(dialog, id)->isEnabled(); }
// Gives the id of the first checked depth radio, or 0 when none is checked, which is how the case
// table writes "none".
int CheckedDepth(const Dialog& dialog) {
  for (int id : kDepthIds)
    if (Checked(dialog, id)) return id;
  return 0;
}
std::string QualityText(const Dialog& dialog) {
  return gui::Find<QLineEdit>(dialog, Dialog::kIdQuality)->text().toStdString();
}
int SliderAt(const Dialog& dialog) { return gui::Find<THSlider>(dialog, Dialog::kIdSlider)->value(); }

// Runs the options dialog on name and o, drive acting on it inside its loop.
int RunOptions(const std::string& name, Options& o, const std::function<void(Dialog&)>& drive) {
  // The dialog gets pointers into o, so OK writes straight into the caller's object.
  Dialog dialog(nullptr, name, &o.format, &o.depth, &o.quality, &o.dither);
  // Must be set up before Execute, which does not return until drive has closed the dialog.
  gui::OnNextModal([&](QWidget*) { drive(dialog); });
  return dialog.Execute();
}

// A row gives the name, the values before, the expected controls and the values after OK. For
// "/p/a.bmp" a depth of 16 is not on offer, so the 256-colour radio is checked and 8 is stored; a
// JPEG name stores format 2 and depth 24 whatever came in. In "/p.d/plain" the dot belongs to the
// folder, so the name has no extension and counts as BMP.
TEST(PictureQualityOptions, TheNamesExtensionDecidesTheControlsAndOkTheOptions) {
  struct Case {
    const char* name;
    Options before;
    const char* title;
    bool colours, quality;  // which set of controls shows
    int checked;            // the depth radio checked, 0: none
    bool k65Enabled, ditherEnabled;
    Options afterOk;
  } cases[] = {
      {"/p/a.jpg", {0, 8, 85, 1}, "JPEG options - quality level", false, true, 0, true, false, {2, 24, 85, 1}},
      {"/p/a.JPG", {0, 16, 85, 0}, "JPEG options - quality level", false, true, 0, true, false, {2, 24, 85, 0}},
      {"/p/plain", {2, 24, 80, 0}, "BMP options", true, false, Dialog::kId16MColours, false, false, {0, 24, 80, 0}},
      {"/p.d/plain", {3, 8, 80, 1}, "BMP options", true, false, Dialog::kId256Colours, false, true, {0, 8, 80, 1}},
      {"/p.d/a.tga", {0, 16, 80, 0}, "Targa options", true, false, Dialog::kId65KColours, true, false, {3, 16, 80, 0}},
      {"c:\\p.d\\a.tga", {0, 8, 80, 1}, "Targa options", true, false, Dialog::kId256Colours, true, true, {3, 8, 80, 1}},
      {"/p/a.bmp", {0, 16, 80, 0}, "BMP options", true, false, Dialog::kId256Colours, false, true, {0, 8, 80, 0}},
      {"/p/a.gif", {0, 24, 80, 1}, "Gif options", true, false, Dialog::kId256Colours, false, true, {1, 8, 80, 1}},
      // The format stays; no depth radio is checked, so the depth stays too.
      {"/p/a.png", {3, 16, 80, 1}, "Unknown format", false, false, 0, true, false, {3, 16, 80, 1}},
      {"/p/a.", {1, 8, 80, 0}, "Unknown format", false, false, 0, true, false, {1, 8, 80, 0}},
  };
  for (const Case& c : cases) {
    Options o = c.before;
    const int result = RunOptions(c.name, o, [&](Dialog& dialog) {
      EXPECT_EQ(gui::Find<QGroupBox>(dialog, Dialog::kIdTitle)->title().toStdString(), c.title) << c.name;
      for (int id : kColourIds) EXPECT_EQ(Shown(dialog, id), c.colours) << c.name << " " << id;
      for (int id : kQualityIds) EXPECT_EQ(Shown(dialog, id), c.quality) << c.name << " " << id;
      EXPECT_EQ(CheckedDepth(dialog), c.checked) << c.name;
      EXPECT_EQ(Enabled(dialog, Dialog::kId65KColours), c.k65Enabled) << c.name;
      for (int id : {Dialog::kIdUniform, Dialog::kIdDithered})
        EXPECT_EQ(Enabled(dialog, id), c.ditherEnabled) << c.name;
      // The dither radio follows the incoming value even where it is hidden or disabled, and the
      // quality below is likewise filled in for formats that do not show it.
      EXPECT_TRUE(Checked(dialog, c.before.dither ? Dialog::kIdDithered : Dialog::kIdUniform)) << c.name;
      EXPECT_EQ(QualityText(dialog), std::to_string(c.before.quality) + "%") << c.name;
      EXPECT_EQ(SliderAt(dialog), c.before.quality) << c.name;
      if (c.name == std::string("/p/a.bmp")) gui::Screenshot(dialog.Widget(), "save_picture_options_bmp");
      if (c.name == std::string("/p/a.jpg")) gui::Screenshot(dialog.Widget(), "save_picture_options_jpeg");
      gui::Click(gui::Find(dialog, 1));
    });
    EXPECT_EQ(result, kIdOk) << c.name;
    EXPECT_EQ(o, c.afterOk) << c.name;
  }
}

// The number typed is cut to a whole number and held within 1 to 100: "  7.9" gives 7, "-5" and
// "abc" give 1, and twenty nines give 100 instead of overflowing.
TEST(PictureQualityOptions, TheEditMovesTheSliderAndOkKeepsTheQualityInRange) {
  struct Case {
    const char* typed;
    int slider;  // after typing
    std::int32_t stored;
  } cases[] = {
      {"250", 100, 100}, {"0", 1, 1},      {"42", 42, 42},      {"  7.9", 7, 7},
      {"-5", 1, 1},      {"abc", 1, 1},    {"100", 100, 100},   {"99999999999999999999", 100, 100},
  };
  for (const Case& c : cases) {
    // Starts at 50, which is no case's result, so the slider has to move for a case to pass.
    Options o{0, 24, 50, 0};
    RunOptions("/p/q.jpg", o, [&](Dialog& dialog) {
      auto* edit = gui::Find<QLineEdit>(dialog, Dialog::kIdQuality);
      // Without clearing, the typed characters would join the "50%" already in the edit.
      edit->clear();
      gui::Type(edit, c.typed);
      EXPECT_EQ(SliderAt(dialog), c.slider) << c.typed;
      EXPECT_EQ(QualityText(dialog), c.typed) << "the edit keeps what was typed";
      gui::Click(gui::Find(dialog, 1));
    });
    EXPECT_EQ(o.quality, c.stored) << c.typed;
  }
}

TEST(PictureQualityOptions, TheSliderWritesThePercentIntoTheEdit) {
  Options o{2, 24, 84, 0};
  RunOptions("/p/q.jpg", o, [&](Dialog& dialog) {
    auto* slider = gui::Find<THSlider>(dialog, Dialog::kIdSlider);
    // The edit's change must find the dialog not ready, or it would come
    // back as an edit of the quality.
    std::vector<int> readyAtEdit;
    // Records Ready at the moment of each text change; looking at it after the key press would
    // show it already restored.
    QObject::connect(gui::Find<QLineEdit>(dialog, Dialog::kIdQuality), &QLineEdit::textChanged,
                     [&] { readyAtEdit.push_back(dialog.Ready); });
    slider->setFocus();
    gui::Key(slider, Qt::Key_Right);
    EXPECT_EQ(SliderAt(dialog), 85);
    EXPECT_EQ(QualityText(dialog), "85%");
    // Exactly one change, made while Ready was 0; the next line checks that Ready is back at 1.
    EXPECT_EQ(readyAtEdit, std::vector<int>{0});
    EXPECT_EQ(dialog.Ready, 1);
    gui::Key(slider, Qt::Key_End);
    EXPECT_EQ(QualityText(dialog), "100%");
    // Home goes to 1 and not to 0, so two steps to the right end at 3, the value OK then stores.
    gui::Key(slider, Qt::Key_Home);
    EXPECT_EQ(QualityText(dialog), "1%");
    gui::Key(slider, Qt::Key_Right);
    gui::Key(slider, Qt::Key_Right);
    EXPECT_EQ(QualityText(dialog), "3%");
    gui::Click(gui::Find(dialog, 1));
  });
  EXPECT_EQ(o.quality, 3);
}

TEST(PictureQualityOptions, TheDepthRadiosEnableTheDitherChoice) {
  Options o{0, 24, 80, 0};
  RunOptions("/p/d.bmp", o, [&](Dialog& dialog) {
    // The clicks run in order on one dialog, so each starts from the state the last one left.
    // Dithered stays chosen while 16M colours disables it and is still checked on the return to
    // 256 colours.
    struct Click {
      int id;
      bool ditherEnabled;
    } clicks[] = {
        {Dialog::kId256Colours, true},
        {Dialog::kIdDithered, true},
        {Dialog::kId16MColours, false},
        {Dialog::kId256Colours, true},
    };
    for (const Click& click : clicks) {
      gui::Click(gui::Find(dialog, click.id));
      EXPECT_TRUE(Checked(dialog, click.id)) << click.id;
      EXPECT_EQ(Enabled(dialog, Dialog::kIdDithered), click.ditherEnabled) << click.id;
      EXPECT_EQ(Enabled(dialog, Dialog::kIdUniform), click.ditherEnabled) << click.id;
    }
    // One choice of each group is checked together.
    EXPECT_TRUE(Checked(dialog, Dialog::kId256Colours));
    EXPECT_TRUE(Checked(dialog, Dialog::kIdDithered));
    gui::Click(gui::Find(dialog, 1));
  });
  EXPECT_EQ(o, (Options{0, 8, 80, 1}));
}

TEST(PictureQualityOptions, CancelStoresNothingOfWhatWasEdited) {
  // A JPEG name over a scene's BMP options: the format, the quality typed
  // and moved, all of it stays with the caller's values.
  Options o{0, 8, 80, 1};
  const int result = RunOptions("/p/x.jpg", o, [&](Dialog& dialog) {
    auto* edit = gui::Find<QLineEdit>(dialog, Dialog::kIdQuality);
    edit->clear();
    gui::Type(edit, "30");
    auto* slider = gui::Find<THSlider>(dialog, Dialog::kIdSlider);
    gui::Key(slider, Qt::Key_Right);
    // Shows that the edits took hold inside the dialog (30 typed, one step to 31), so that Cancel
    // has something to discard.
    EXPECT_EQ(QualityText(dialog), "31%");
    gui::Click(gui::Find(dialog, 2));
  });
  EXPECT_EQ(result, kIdCancel);
  EXPECT_EQ(o, (Options{0, 8, 80, 1}));
}

}  // namespace
