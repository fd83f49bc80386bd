/*
 * Drives the Options dialog through its controls and checks what reaches the engine's settings,
 * the two qualities, the override flag and the default preview options. The fixture's Run
 * registers a driver for the next modal window, executes a new dialog and returns its result, so a
 * driver has to end the dialog itself, usually by clicking control 1 (OK) or 2 (Cancel). What the
 * dialog changes is shared by the whole engine: the fixture saves it on construction and restores
 * it on destruction, and the tests compare snapshots taken before and after a run.
 */
#include "app/shell/preferences_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <array>
#include <functional>
#include <vector>

#include "app/editors/functions/colour_map_editor.h"
#include "app/editors/functions/colour_map_picture.h"
#include "app/editors/functions/preview_options_dialog.h"
#include "app/platform/controls.h"
#include "app/platform/ui_context.h"
#include "app/scene/saved_options.h"
#include "app/test_support/gui_harness.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/materials/function_options.h"
#include "engine/materials/material_options.h"

namespace {

using Bytes = std::array<std::uint8_t, TEnvironment::kRecordSize>;

// Takes the whole record as bytes, so that a test also notices a change to a setting it did not
// mean to touch. The std::array result can be compared with ==.
Bytes SettingsBytes() {
  Bytes bytes{};
  std::uint8_t raw[TEnvironment::kRecordSize];
  EngineEnvironment().ToBytes(raw);
  std::copy(std::begin(raw), std::end(raw), bytes.begin());
  return bytes;
}

struct DefaultOptions {
  Options function, material;
};
// Returns a copy, which later calls of SetDefaultOptions don't alter.
DefaultOptions Defaults() {
  DefaultOptions d;
  GetDefaultOptions(d.function, d.material);
  return d;
}

// Each test starts from the engine's settings and leaves them as it found them.
class PreferencesDialog : public testing::Test {
 protected:
  // The members are values, not references, so they keep the state from before the test whatever
  // the dialog writes.
  PreferencesDialog() : environment_(EngineEnvironment()), defaults_(Defaults()), override_(OverrideSavedOptions()) {}
  ~PreferencesDialog() override {
    EngineEnvironment() = environment_;
    SetDefaultOptions(defaults_.function, defaults_.material);
    SetOverrideSavedOptions(override_);
  }

  // after sees the dialog once its window is gone.
  int Run(const std::function<void(TPreferences&)>& drive, const std::function<void(TPreferences&)>& after = {}) {
    // The dialog holds references to the fixture's instant and background; a test sets them before
    // Run and reads them after it.
    TPreferences dialog(nullptr, instant, background);
    // Has to be registered before Execute, which doesn't return until the driver has ended the
    // dialog.
    gui::OnNextModal([&](QWidget*) { drive(dialog); });
    const int result = dialog.Execute();
    if (after) after(dialog);
    return result;
  }
  static THSlider* Slider(TPreferences& d, int id) { return gui::Find<THSlider>(d, id); }
  // The SliderMove action makes the value take over the handle's position. Triggering it
  // explicitly covers a slider without tracking and one whose handle already stands at the
  // position.
  static void MoveTo(THSlider* slider, int position) {
    slider->setSliderPosition(position);
    slider->triggerAction(QAbstractSlider::SliderMove);
  }

  // Shown at positions 11 - 4 = 7 and 11 - 1 = 10. Each test gets a new fixture and so starts from
  // these values again.
  std::int32_t instant = 4, background = 1;
  TEnvironment environment_;
  DefaultOptions defaults_;
  std::uint8_t override_;
};

// Typed from the list of settings: the boxes are not in the bytes' order.
constexpr struct {
  int id;
  // The index of the setting's byte in the array from SettingsBytes. The hidden box has no row, as
  // the tests click every box listed here.
  std::size_t offset;
} kBoxOffsets[] = {{10155, 173}, {10387, 174}, {10388, 175}, {10389, 177}, {10023, 176}, {10390, 178},
                   {10394, 179}, {10024, 184}, {10395, 180}, {10019, 181}, {10020, 182}, {10021, 183},
                   {10022, 186}, {10025, 188}, {10026, 189}};

TEST_F(PreferencesDialog, TheControlsComeInTheirOrderWithTheHelpBoxHidden) {
  // The boxes in the order of kBoxes, hidden one included, then the sliders, the override box and
  // the two buttons; 1, 2 and 9 come last, from AddOkCancelHelp.
  const std::vector<int> expected = {10386, 10155, 10387, 10388, 10389, 10023, 10390, 10394, 10024, 10395, 10019,
                                     10020, 10021, 10022, 10025, 10026, 10363, 10364, 10393, 10391, 10392, 1, 2, 9};
  Run([&](TPreferences& d) {
    EXPECT_EQ(d.Widget()->windowTitle().toStdString(), "Options");
    EXPECT_EQ(d.ResourceName(), "Preferences");
    EXPECT_EQ(d.HelpId, 1151);
    std::vector<int> ids;
    for (QWidget* control : d.Widget()->findChildren<QWidget*>()) {
      bool number = false;
      // A bound control carries its id as its object name. Labels, group boxes and other widgets
      // whose names are no number are skipped.
      const int id = control->objectName().toInt(&number);
      if (number) ids.push_back(id);
    }
    EXPECT_EQ(ids, expected);
    EXPECT_FALSE(gui::Find(d, TPreferences::kIdShowHelpAtLaunch)->isVisible());
    for (auto box : kBoxOffsets) EXPECT_TRUE(gui::Find(d, box.id)->isVisible()) << box.id;
    for (int id : {TPreferences::kIdInstantSlider, TPreferences::kIdBackgroundSlider}) {
      THSlider* slider = Slider(d, id);
      EXPECT_EQ(slider->minimum(), 0);
      EXPECT_EQ(slider->maximum(), 10);
      EXPECT_EQ(slider->tickInterval(), 1);
      EXPECT_NE(slider->tickPosition(), QSlider::NoTicks);
      EXPECT_EQ(slider->pageStep(), 3);
      EXPECT_EQ(slider->singleStep(), 1);
    }
    gui::Screenshot(d.Widget(), "options_dialog");
    gui::Click(gui::Find(d, 2));
  });
}

TEST_F(PreferencesDialog, EachBoxChangesExactlyItsByteThroughOk) {
  for (auto box : kBoxOffsets) {
    // Taken afresh for each box, because the previous round left its own byte flipped.
    const Bytes before = SettingsBytes();
    EXPECT_EQ(Run([&](TPreferences& d) {
                auto* control = gui::Find<QCheckBox>(d, box.id);
                EXPECT_EQ(control->isChecked(), before[box.offset] != 0) << box.id;
                gui::Click(control);
                gui::Click(gui::Find(d, 1));
              }),
              kIdOk);
    const Bytes after = SettingsBytes();
    // Goes through the whole record: the box's own byte must flip and all others must stay, which
    // would expose a row of kBoxes tied to the wrong flag.
    for (std::size_t i = 0; i < after.size(); ++i) {
      if (i == box.offset) EXPECT_EQ(after[i], before[i] ? 0 : 1) << box.id;
      else EXPECT_EQ(after[i], before[i]) << box.id << " changed byte " << i;
    }
  }
  // The hidden box keeps either value.
  for (std::uint8_t shown : {0, 1}) {
    EngineEnvironment().ShowHelpAtLaunch = shown;
    const Bytes before = SettingsBytes();
    // Nobody can click the hidden box, so OK must write back what SetupWindow put into it. With
    // both 0 and 1 tried, a dialog that always cleared or always set the flag would fail.
    Run([&](TPreferences& d) { gui::Click(gui::Find(d, 1)); });
    EXPECT_EQ(SettingsBytes(), before);
    EXPECT_EQ(EngineEnvironment().ShowHelpAtLaunch, shown);
  }
}

TEST_F(PreferencesDialog, TrackbarsShowAndStoreTheQualitiesTheWrongWayRound) {
  // Defaults first: positions 7 and 10, stored back as 4 and 1.
  Run([&](TPreferences& d) {
    EXPECT_EQ(Slider(d, TPreferences::kIdInstantSlider)->Position(), 7);
    EXPECT_EQ(Slider(d, TPreferences::kIdBackgroundSlider)->Position(), 10);
    gui::Click(gui::Find(d, 1));
  });
  EXPECT_EQ(instant, 4);
  EXPECT_EQ(background, 1);
  const struct {
    std::int32_t quality;
    int position;
  } shown[] = {{0, 0}, {1, 10}, {4, 7}, {10, 1}};
  for (auto c : shown) {
    // Both get the same quality, so each slider is checked against every row.
    instant = background = c.quality;
    Run([&](TPreferences& d) {
      EXPECT_EQ(Slider(d, TPreferences::kIdInstantSlider)->Position(), c.position) << c.quality;
      EXPECT_EQ(Slider(d, TPreferences::kIdBackgroundSlider)->Position(), c.position) << c.quality;
      gui::Click(gui::Find(d, 2));
    });
  }
  // The far left stores 0, one step right 10, the far right 1.
  const struct {
    int instantPosition, backgroundPosition;
    // Expected values follow 11 - position, with 0 kept: positions 2 and 9 store 9 and 2, while 10
    // and 0 store 1 and 0.
    std::int32_t instant, background;
  } stored[] = {{0, 1, 0, 10}, {10, 0, 1, 0}, {2, 9, 9, 2}};
  for (auto c : stored) {
    // Back to the starting values, so a result left over from the previous row cannot pass for a
    // stored one.
    instant = 4;
    background = 1;
    Run([&](TPreferences& d) {
      MoveTo(Slider(d, TPreferences::kIdInstantSlider), c.instantPosition);
      THSlider* slider = Slider(d, TPreferences::kIdBackgroundSlider);
      // Reaches the far left by the slider's own jump to its minimum instead of a move, so that
      // this action is covered too.
      if (c.backgroundPosition == 0) slider->triggerAction(QAbstractSlider::SliderToMinimum);
      else MoveTo(slider, c.backgroundPosition);
      gui::Click(gui::Find(d, 1));
    });
    EXPECT_EQ(instant, c.instant);
    EXPECT_EQ(background, c.background);
  }
}

TEST_F(PreferencesDialog, OverrideSavedOptionsFollowsItsBox) {
  for (std::uint8_t on : {0, 1}) {
    // Sets the starting state, so the one click has to turn the flag off in one round and on in
    // the other.
    SetOverrideSavedOptions(on);
    Run([&](TPreferences& d) {
      auto* box = gui::Find<QCheckBox>(d, TPreferences::kIdOverrideSavedOptions);
      EXPECT_EQ(box->isChecked(), on != 0);
      gui::Click(box);
      gui::Click(gui::Find(d, 1));
    });
    EXPECT_EQ(OverrideSavedOptions(), on ? 0 : 1);
  }
}

TEST_F(PreferencesDialog, CancelEscapeAndTheCloseBoxChangeNothing) {
  // Three ways out that must all act as Cancel. Each driver first changes every visible kind of
  // setting, so a value written too early would show.
  const struct {
    const char* name;
    std::function<void(TPreferences&)> end;
  } ways[] = {
      {"cancel", [](TPreferences& d) { gui::Click(gui::Find(d, 2)); }},
      {"escape", [](TPreferences& d) { gui::Key(d.Widget(), Qt::Key_Escape); }},
      {"close box", [](TPreferences& d) { d.Widget()->close(); }},
  };
  for (const auto& way : ways) {
    const Bytes before = SettingsBytes();
    const DefaultOptions defaults = Defaults();
    const std::uint8_t override = OverrideSavedOptions();
    const int result = Run([&](TPreferences& d) {
      for (auto box : kBoxOffsets) gui::Click(gui::Find(d, box.id));
      gui::Click(gui::Find(d, TPreferences::kIdOverrideSavedOptions));
      // Stored, these positions would give 0 and 11 - 3 = 8, both different from the starting 4
      // and 1.
      MoveTo(Slider(d, TPreferences::kIdInstantSlider), 0);
      MoveTo(Slider(d, TPreferences::kIdBackgroundSlider), 3);
      for (int id : {TPreferences::kIdFunctionOptions, TPreferences::kIdMaterialOptions}) {
        gui::Click(gui::Find(d, id));
        TOptionsAffichage* preview =
            id == TPreferences::kIdFunctionOptions ? d.FunctionOptionsDialog() : d.MaterialOptionsDialog();
        ASSERT_TRUE(preview);
        gui::Click(gui::Find(*preview, TOptionsAffichage::kIdMarble));
        gui::Click(gui::Find(*preview, TOptionsAffichage::kIdUniform));
      }
      // Makes sure the clicks really changed the working copies; otherwise the unchanged defaults
      // checked below would prove nothing.
      EXPECT_EQ(d.FunctionOptions().previewObject, 5);
      EXPECT_EQ(d.MaterialOptions().backgroundType, 0);
      way.end(d);
    });
    EXPECT_EQ(result, kIdCancel) << way.name;
    EXPECT_EQ(SettingsBytes(), before) << way.name;
    EXPECT_EQ(OverrideSavedOptions(), override) << way.name;
    EXPECT_EQ(instant, 4) << way.name;
    EXPECT_EQ(background, 1) << way.name;
    const DefaultOptions after = Defaults();
    // Compares the two fields that the clicks on the preview dialogs changed, for functions and
    // for materials.
    for (auto [was, is] : {std::pair{&defaults.function, &after.function}, std::pair{&defaults.material, &after.material}}) {
      EXPECT_EQ(is->previewObject, was->previewObject) << way.name;
      EXPECT_EQ(is->backgroundType, was->backgroundType) << way.name;
    }
  }
}

TEST_F(PreferencesDialog, OnePreviewOptionsDialogPerCopyOpenBesideTheModalRun) {
  // Pointers to member functions pick the button's dialog and working copy, so one loop tests both
  // pairs.
  const struct {
    int button;
    TOptionsAffichage* (TPreferences::*dialog)() const;
    Options& (TPreferences::*copy)();
    bool function;
  } cases[] = {{TPreferences::kIdFunctionOptions, &TPreferences::FunctionOptionsDialog, &TPreferences::FunctionOptions, true},
               {TPreferences::kIdMaterialOptions, &TPreferences::MaterialOptionsDialog, &TPreferences::MaterialOptions, false}};
  for (const auto& c : cases) {
    // A QPointer turns null when its widget is destroyed, so it can be asked about the window
    // after the dialog has gone.
    QPointer<QWidget> previewWindow;
    const int result = Run([&](TPreferences& d) {
      EXPECT_EQ(((d).*(c.dialog))(), nullptr);
      gui::Click(gui::Find(d, c.button));
      TOptionsAffichage* first = ((d).*(c.dialog))();
      ASSERT_TRUE(first && first->HasWindow());
      // The preview dialog must point at the working copy itself; that is how an edit arrives
      // there without being copied back.
      EXPECT_EQ(first->Record(), &((d).*(c.copy))());
      EXPECT_EQ(first->Widget()->parentWidget(), d.Widget());
      EXPECT_TRUE(first->Widget()->isVisible());
      // Open: pressing again keeps the same window.
      const WindowHandle handle = first->Handle();
      gui::Click(gui::Find(d, c.button));
      EXPECT_EQ(((d).*(c.dialog))(), first);
      EXPECT_EQ(first->Handle(), handle);
      // A click as the window system delivers it: the modal run blocks only
      // the windows under the Options dialog.
      auto* cube = gui::Find<QRadioButton>(*first, TOptionsAffichage::kIdCube);
      QWidget* top = first->Widget();
      // Sent to the native window and not to the radio button, so Qt's check for modal blocking
      // applies. The point is therefore mapped into the window's coordinates, 6 pixels in from the
      // button's left edge and at half its height.
      QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, cube->mapTo(top, QPoint(6, cube->height() / 2)));
      EXPECT_EQ(((d).*(c.copy))().previewObject, 0);
      // Closed: the next press makes a fresh one on the same copy.
      first->SendCommand(2);
      // Lets pending events run, so that the window is gone before the check.
      gui::Pump();
      EXPECT_FALSE(first->HasWindow());
      gui::Click(gui::Find(d, c.button));
      // This press has deleted the dialog behind first, which must not be used from here on. The
      // new window is told from the old one by the saved handle, since a new object could reuse
      // the old address.
      TOptionsAffichage* second = ((d).*(c.dialog))();
      ASSERT_TRUE(second && second->HasWindow());
      EXPECT_NE(second->Handle(), handle);
      EXPECT_EQ(second->Record(), &((d).*(c.copy))());
      // The cube chosen in the first dialog shows in the second, so the choice lives in the
      // working copy and not in the window.
      EXPECT_TRUE(gui::Find<QRadioButton>(*second, TOptionsAffichage::kIdCube)->isChecked());
      // Left open on purpose when OK is clicked, to see that it goes with the Options dialog.
      previewWindow = second->Widget();
      gui::Click(gui::Find(d, 1));
    }, [&](TPreferences& d) { EXPECT_EQ(((d).*(c.dialog))(), nullptr); });
    EXPECT_EQ(result, kIdOk);
    // The preview options dialog went with the Options dialog; OK made the copy the default.
    gui::Pump();
    EXPECT_TRUE(previewWindow.isNull());
    const DefaultOptions after = Defaults();
    EXPECT_EQ((c.function ? after.function : after.material).previewObject, 0);
  }
}

// The background colour map edited from Options: OK makes it the default,
// Cancel leaves the default as it was, and either closes the editor with it.
TEST_F(PreferencesDialog, TheBackgroundColourMapEditedFromOptionsFollowsOkOrCancel) {
  // The number is the id of the button that ends the run: 1 for OK, 2 for Cancel.
  for (const int close : {1, 2}) {
    SCOPED_TRACE(close);
    const Options before = Defaults().function;
    QPointer<QWidget> editorWindow;
    int at = -1;
    Run([&](TPreferences& d) {
      gui::Click(gui::Find(d, TPreferences::kIdFunctionOptions));
      TOptionsAffichage* preview = d.FunctionOptionsDialog();
      ASSERT_TRUE(preview);
      auto* button = gui::Find<TBoutonTableDeCouleurs>(*preview, TOptionsAffichage::kIdBackgroundMap);
      ASSERT_TRUE(button);
      button->SendCommand(TBoutonTableDeCouleurs::kCmEdit);
      TTableCouleur* editor = button->Editor();
      ASSERT_TRUE(editor && editor->HasWindow());
      editorWindow = editor->Widget();
      // A place of the default map with no key and a marker pixel of its own.
      for (int candidate : {1300, 3700, 6100, 8900, 4400, 2200})
        if (at < 0 && ColourKeyButtonsAt(before.backgroundColours, candidate).add &&
            HasFreeMarkerPixel(editor->Geometry(), before.backgroundColours, candidate))
          at = candidate;
      ASSERT_GE(at, 0);
      auto* field = gui::Find<QLineEdit>(*editor, TTableCouleur::kIdPosition);
      field->selectAll();
      // Keys are stored in steps of 0.0001, so candidate 1300 is typed as 0.13.
      gui::Type(field, FieldText(at * 0.0001));
      // The answer must be waiting before the click, which asks for a colour at once.
      gui::Answers().ExpectColour(0x00ff00);
      gui::Click(gui::Find(*editor, TTableCouleur::kIdNewKeyColor));
      // The edit is already in the working copy before either button is pressed; the button only
      // decides whether it becomes the default.
      EXPECT_EQ(d.FunctionOptions().backgroundColours.Count(), before.backgroundColours.Count() + 1);
      gui::Click(gui::Find(d, close));
    });
    gui::Pump();
    EXPECT_TRUE(editorWindow.isNull());
    // Binding the reference to a member of the returned struct keeps the whole temporary alive
    // until the end of the round.
    const TableDeCouleurs& now = Defaults().function.backgroundColours;
    if (close == 2) {
      EXPECT_TRUE(now == before.backgroundColours);
      continue;
    }
    ASSERT_EQ(now.Count(), before.backgroundColours.Count() + 1);
    int found = 0;
    // Counts the matches instead of stopping at the first, so a key inserted twice would fail as
    // well as a missing one.
    for (int i = 0; i < now.Count(); ++i) found += now[i].position == at && now[i].colour == CLR{0, 255, 0};
    EXPECT_EQ(found, 1);
  }
}

}  // namespace
