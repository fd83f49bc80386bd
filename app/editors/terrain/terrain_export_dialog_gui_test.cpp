/*
 * Drives the terrain export dialog through its own controls and checks the controls, the picture
 * records, the questions asked and the files written. A test sets the global render settings,
 * queues the answers for choosers and message boxes, and then runs the dialog modally while a
 * lambda clicks and types in it. Answers and confirmations have to be queued before the click that
 * needs them, because that click returns only after the nested windows are done. Settings and
 * picture records outlive a dialog, so the fixture puts them back after each test, and loops over
 * several cases reset what the next case depends on.
 */
#include "app/editors/terrain/terrain_export_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/editors/terrain/dxf_export_dialog.h"
#include "app/platform/ui_context.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/geometry/terrain.h"
#include "engine/test_support/scene_window_fixture.h"
#include "engine/test_support/shading_materials.h"
#include "engine/test_support/terrain_test_support.h"

namespace {

using Dialog = TKorToPOV;

// The six controls the maps check box enables.
constexpr int kMapControls[] = {Dialog::kIdColourMap, Dialog::kIdChooseColourMap, Dialog::kIdBumpMap,
                                Dialog::kIdChooseBumpMap,  Dialog::kIdMapWidth,       Dialog::kIdMapHeight};

QLineEdit* Edit(const Dialog& dialog, int id) { return gui::Find<QLineEdit>(dialog, id); }
// A missing edit reads as an empty string, so the caller's comparison fails instead of the test
// crashing on a null pointer.
std::string TextOf(const Dialog& dialog, int id) {
  QLineEdit* edit = Edit(dialog, id);
  return edit ? edit->text().toStdString() : std::string();
}
void SetEdit(const Dialog& dialog, int id, const std::string& text) {
  if (QLineEdit* edit = Edit(dialog, id)) edit->setText(QString::fromStdString(text));
}
// A control that is not found counts as disabled. Qt also reports a control as disabled when one
// of its parents is.
bool Enabled(const Dialog& dialog, int id) {
  QWidget* control = gui::Find(dialog, id);
  return control && control->isEnabled();
}
bool MapsChecked(const Dialog& dialog) {
  auto* box = gui::Find<QCheckBox>(dialog, Dialog::kIdGenerateMaps);
  return box && box->isChecked();
}

// A control of a window the test has no object of (a dialog inside OK).
QWidget* ControlOf(QWidget* window, int id) {
  // Controls carry their id in decimal as object name, so id 1 is looked up as "1". EXPECT only
  // records the failure, and a null pointer still goes back to the caller.
  QWidget* control = window->findChild<QWidget*>(QString::number(id));
  EXPECT_NE(control, nullptr) << "no control " << id;
  return control;
}

// Confirms the picture options that the next picture choice opens. The
// call comes back through the event queue until they are open: an export
// handles events before it asks.
void ConfirmNextPictureOptions(int tries = 10000) {
  // The queued connection makes the call run from the event loop, not here. Each miss posts a new
  // call with one try less. With the default of 10000 there are up to 10001 looks, since the one
  // at 0 tries still counts before the failure is reported.
  QMetaObject::invokeMethod(
      qApp,
      [tries] {
        // While the export dialog is still the topmost modal window, the title does not match and
        // the look is repeated.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->windowTitle() == "Picture quality options") {
          gui::Click(ControlOf(modal, 1));
        } else if (tries > 0) {
          ConfirmNextPictureOptions(tries - 1);
        } else {
          ADD_FAILURE() << "the picture options did not open";
        }
      },
      Qt::QueuedConnection);
}

// Execute blocks until the dialog is closed, so the driving code is registered beforehand. It has
// to end by closing the dialog, or the test would not come back from here.
int RunModal(TDialog& dialog, std::function<void()> drive) {
  gui::OnNextModal([drive = std::move(drive)](QWidget*) { drive(); });
  return dialog.Execute();
}

// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string FileText(const std::string& path) {
  const auto bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// A 5 x 3 terrain named Montagne in the scene of a connected scene window,
// with the render settings and the pictures' records put back afterwards.
class TerrainExportDialog : public ::testing::Test {
 protected:
  // The settings are copied before a test can change them. The destructor writes this copy back.
  TerrainExportDialog() : saved_(EngineEnvironment()) {
    // The heights run from 10 at (0, 0) to 28 at (4, 2), and no two of the fifteen are the same.
    auto terrain = MakeTerrain(5, 3, [](int x, int y) { return 10 + 4 * x + y; });
    std::snprintf(terrain->name, sizeof terrain->name, "Montagne");
    terrain_ = terrain.release();  // the scene window's now
    window_.objects.Add(terrain_);
    auto* material = new Texture;
    MakeOneColour(*material, Rgb(200, 100, 50));
    window_.scene.materials->Add(material);
    TEnvironment* environment = nullptr;
    // The dialog takes its scene from the connected scene window, so this has to happen before a
    // test constructs one.
    Connect(environment, &window_, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The records are kept for the whole run of the program. Without the reset a test would start
    // with the formats that an earlier one confirmed.
    Dialog::PictureRecords() = ExportPictureRecords();
  }
  ~TerrainExportDialog() override {
    TEnvironment* environment = nullptr;
    // Members are destroyed after this body, so the link to window_ is cut while the window still
    // exists.
    Connect(environment, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EngineEnvironment() = saved_;
    Dialog::PictureRecords() = ExportPictureRecords();
  }
  // The export's four paths in the test's folder.
  void SetPaths(const Dialog& dialog, const char* exportName) {
    // Moves the export from the default home folder to the temporary one, where the tests list and
    // delete what was written. The extension of exportName decides the kind of export.
    SetEdit(dialog, Dialog::kIdExportFile, folder_.File(exportName));
    SetEdit(dialog, Dialog::kIdHeightField, folder_.File("m_t.tga"));
    SetEdit(dialog, Dialog::kIdColourMap, folder_.File("m_c.tga"));
    SetEdit(dialog, Dialog::kIdBumpMap, folder_.File("m_b.gif"));
  }

  TEnvironment saved_;
  SceneWindowFixture window_;
  // Not owned here: window_ holds the terrain, so the pointer is good for as long as the fixture
  // lives.
  Terrain* terrain_;
  TempFolder folder_;
};

TEST_F(TerrainExportDialog, OpensOnTheTerrainsDefaultsAndTheMapsBoxEnablesItsControls) {
  // The maps check box starts from this global flag, so both starting states are run.
  for (std::uint8_t flag : {0, 1}) {
    EngineEnvironment().GenerateMaterialMaps = flag;
    Dialog dialog(nullptr, terrain_);
    const int result = RunModal(dialog, [&] {
      EXPECT_EQ(dialog.Widget()->windowTitle().toStdString(), "Terrain export options");
      const std::string stem = gui::Home() + "/Montag";
      EXPECT_EQ(TextOf(dialog, Dialog::kIdExportFile), gui::Home() + "/Montagne.dxf");
      // The export file takes the whole terrain name, the pictures only its first six letters:
      // "Montagne" gives "Montag_t.tga".
      EXPECT_EQ(TextOf(dialog, Dialog::kIdHeightField), stem + "_t.tga");
      EXPECT_EQ(TextOf(dialog, Dialog::kIdColourMap), stem + "_c.tga");
      EXPECT_EQ(TextOf(dialog, Dialog::kIdBumpMap), stem + "_b.gif");
      // The maps start at the size of the terrain, 5 x 3.
      EXPECT_EQ(TextOf(dialog, Dialog::kIdMapWidth), "5");
      EXPECT_EQ(TextOf(dialog, Dialog::kIdMapHeight), "3");
      // A DXF export has no height-field picture.
      EXPECT_FALSE(Enabled(dialog, Dialog::kIdHeightField));
      EXPECT_FALSE(Enabled(dialog, Dialog::kIdChooseHeightField));
      EXPECT_EQ(MapsChecked(dialog), flag != 0);
      // Each pass checks first and clicks afterwards. With flag 1 the passes see on, off, on, and
      // the third click leaves the box off. The box therefore differs from the flag at Cancel,
      // which gives the check of the flag after the run its meaning.
      for (bool on : {flag != 0, flag == 0, flag != 0}) {
        for (int id : kMapControls) EXPECT_EQ(Enabled(dialog, id), on) << id << " flag " << int(flag);
        EXPECT_EQ(MapsChecked(dialog), on);
        if (on && flag) gui::Screenshot(dialog.Widget(), "terrain_export_dialog");
        gui::Click(gui::Find(dialog, Dialog::kIdGenerateMaps));
      }
      gui::Click(gui::Find(dialog, 2));
    });
    EXPECT_EQ(result, kIdCancel);
    // Cancel keeps the flag as it was.
    EXPECT_EQ(EngineEnvironment().GenerateMaterialMaps, flag);
  }
}

TEST_F(TerrainExportDialog, TheExportFilesChooserDecidesWhetherAHeightFieldIsWritten) {
  struct Case {
    // No value stands for a chooser that the user cancels. The edit then keeps its path and the
    // record its contents.
    std::optional<std::string> chosen;
    bool heightField;      // 10388 and 10167 enabled afterwards
    // The cases show the numbering: 0 for BMP, 1 for GIF, 2 for JPEG and 3 for Targa. A record
    // starts at 3 with depth 24, so a case that opens no picture options must still find these two
    // values.
    std::int32_t format;   // of the height field's record afterwards
    std::int32_t depth;
    bool picture = false;  // the picture options open
  } cases[] = {
      {"/t/a.pov", true, 3, 24},
      {"/t/A.POV", true, 3, 24},
      {"/t/a.dxf", false, 3, 24},
      {"/t/a.bmp", false, 0, 24, true},  // a picture takes its options
      {"/t/b.gif", false, 1, 8, true},
      {"/t/c.JPG", false, 2, 24, true},
      {"/t.pov/a", false, 3, 24},  // the folder's dot is no extension
      {std::nullopt, false, 3, 24},
  };
  for (const Case& c : cases) {
    // Without the reset the "/t.pov/a" case would find the JPEG's 2 from the case before it
    // instead of 3.
    Dialog::PictureRecords() = ExportPictureRecords();
    Dialog dialog(nullptr, terrain_);
    gui::Answers().ExpectFile(c.chosen);
    const std::string label = c.chosen.value_or("cancelled");
    RunModal(dialog, [&] {
      // Posted before the click, which does not return until the chooser and the options are
      // closed. It is posted only for picture names, since for the others no options open and the
      // tries would run out in a failure.
      if (c.picture) ConfirmNextPictureOptions();
      gui::Click(gui::Find(dialog, Dialog::kIdChooseExportFile));
      EXPECT_EQ(TextOf(dialog, Dialog::kIdExportFile), c.chosen.value_or(gui::Home() + "/Montagne.dxf")) << label;
      EXPECT_EQ(Enabled(dialog, Dialog::kIdHeightField), c.heightField) << label;
      EXPECT_EQ(Enabled(dialog, Dialog::kIdChooseHeightField), c.heightField) << label;
      if (c.heightField && c.chosen == "/t/a.pov") gui::Screenshot(dialog.Widget(), "terrain_export_dialog_pov");
      gui::Click(gui::Find(dialog, 2));
    });
    const PictureOptions& record = Dialog::PictureRecords().heightField;
    EXPECT_EQ(record.format, c.format) << label;
    EXPECT_EQ(record.depth, c.depth) << label;
    ASSERT_FALSE(gui::Answers().FileDialogs().empty());
    // The list of requests grows over the whole loop, so the last entry is the one of this case.
    const FileDialogRequest& request = gui::Answers().FileDialogs().back();
    EXPECT_TRUE(request.save);  // new names are allowed
    EXPECT_FALSE(request.confirmOverwrite);  // the export asks itself
    EXPECT_EQ(request.title, "Select terrain export file");
    EXPECT_EQ(request.folder, gui::Home());
    // The chooser starts from the path in the edit, which is the default here because each case
    // has a new dialog.
    EXPECT_EQ(request.file, gui::Home() + "/Montagne.dxf");
    EXPECT_EQ(request.defaultSuffix, "dxf");
    EXPECT_EQ(request.filters,
              "Autocad DXF export  (*.dxf);;PoV script  (*.pov);;BMP  (*.bmp);;Compuserve Gif  (*.gif);;"
              "JPEG  (*.jpg);;Targa  (*.tga);;All files  (*.*)");
  }
  // A path typed by hand follows the same rule.
  Dialog dialog(nullptr, terrain_);
  RunModal(dialog, [&] {
    QLineEdit* edit = Edit(dialog, Dialog::kIdExportFile);
    // Typing adds to what the edit holds, so the default path has to go first. For the same reason
    // the later "x" turns ".pov" into ".povx".
    edit->clear();
    gui::Type(edit, "/t/typed.pov");
    EXPECT_TRUE(Enabled(dialog, Dialog::kIdHeightField));
    gui::Type(edit, "x");
    EXPECT_TRUE(Enabled(dialog, Dialog::kIdHeightField)) << "\"povx\" begins with \"pov\"";
    // Replaces the whole text without a key press: the rule follows the text, however it was
    // changed.
    edit->setText("/t/typed.tga");
    EXPECT_FALSE(Enabled(dialog, Dialog::kIdHeightField));
    gui::Click(gui::Find(dialog, 2));
  });
}

TEST_F(TerrainExportDialog, ThePictureChoosersFillTheirEditsAndKeepTheRecords) {
  // The colour and bump choosers are enabled only while maps are generated.
  EngineEnvironment().GenerateMaterialMaps = 1;
  struct Case {
    int button, edit;
    std::optional<std::string> chosen;
    // The records are not reset between these cases. The last one cancels the chooser and so must
    // still find the format 3 and depth 8 that the case before it confirmed. The bump map keeps
    // depth 8 as a Targa, where the colour map's record stays at 24.
    std::int32_t format, depth;  // of the chooser's record afterwards
  } cases[] = {
      {Dialog::kIdChooseHeightField, Dialog::kIdHeightField, "/p/h.bmp", 0, 24},
      {Dialog::kIdChooseColourMap, Dialog::kIdColourMap, "/p/c.jpg", 2, 24},
      {Dialog::kIdChooseBumpMap, Dialog::kIdBumpMap, "/p/b.tga", 3, 8},
      {Dialog::kIdChooseBumpMap, Dialog::kIdBumpMap, std::nullopt, 3, 8},
  };
  for (const Case& c : cases) {
    Dialog dialog(nullptr, terrain_);
    gui::Answers().ExpectFile(c.chosen);
    // Taken before the click, to show afterwards that exactly one chooser was opened.
    const std::size_t asked = gui::Answers().FileDialogs().size();
    std::string before;
    RunModal(dialog, [&] {
      SetEdit(dialog, Dialog::kIdExportFile, "/t/m.pov");  // the height field's chooser too
      // Serves two checks: the chooser must be offered this path, and after a cancel the edit must
      // still show it.
      before = TextOf(dialog, c.edit);
      // A cancelled chooser opens no picture options, so waiting for them would fail the test.
      if (c.chosen) ConfirmNextPictureOptions();
      gui::Click(gui::Find(dialog, c.button));
      EXPECT_EQ(TextOf(dialog, c.edit), c.chosen.value_or(before)) << c.button;
      gui::Click(gui::Find(dialog, 2));
    });
    ASSERT_EQ(gui::Answers().FileDialogs().size(), asked + 1) << c.button;
    const FileDialogRequest& request = gui::Answers().FileDialogs().back();
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.title, "Save picture as");
    EXPECT_EQ(request.folder, gui::Home() + "/Pictures");
    EXPECT_EQ(request.file, before);
    EXPECT_EQ(request.defaultSuffix, "bmp");
    // The chooser's record takes the options confirmed for its name.
    const ExportPictureRecords& records = Dialog::PictureRecords();
    const PictureOptions& o = c.edit == Dialog::kIdHeightField ? records.heightField
                              : c.edit == Dialog::kIdColourMap ? records.colourMap
                                                               : records.bumpMap;
    EXPECT_EQ(o.format, c.format) << c.button;
    EXPECT_EQ(o.depth, c.depth) << c.button;
  }
  // Disabled choosers open nothing: a DXF export, no maps.
  EngineEnvironment().GenerateMaterialMaps = 0;
  // The dialog below keeps its default .dxf name, which disables the height field's button, and
  // the flag disables the other two.
  const std::size_t asked = gui::Answers().FileDialogs().size();
  Dialog dialog(nullptr, terrain_);
  RunModal(dialog, [&] {
    for (int id : {Dialog::kIdChooseHeightField, Dialog::kIdChooseColourMap, Dialog::kIdChooseBumpMap})
      gui::Click(gui::Find(dialog, id));
    gui::Click(gui::Find(dialog, 2));
  });
  EXPECT_EQ(gui::Answers().FileDialogs().size(), asked);
}

TEST_F(TerrainExportDialog, OkExportsWithTheMapSizeKeptInRangeAndPutsBackOnlyTheScenesFormat) {
  // The maps are decoded with Python further down. The assertion ends the test here when it is
  // missing.
  ASSERT_TRUE(ToolPresent(kPython));
  struct Case {
    // Typed sizes are brought into the range 1 to 16384. Text that is no number, an empty edit, 0
    // and negative numbers give 1, and 20000 gives 16384.
    const char* x;
    const char* y;
    int width, height;  // of the maps written
  } cases[] = {
      {"0", "abc", 1, 1},
      {"3", "-2", 3, 1},
      {"20000", "2", 16384, 2},
      {"7", "", 7, 1},
  };
  for (const Case& c : cases) {
    // The folder has to be empty for each case: its listing is compared as a whole, and a file
    // left over would bring up the overwrite question.
    for (const std::string& name : folder_.Names()) std::remove(folder_.File(name).c_str());
    // The click on the box turns the maps on from 0, so the 1 found after OK can only come from
    // the dialog.
    EngineEnvironment().GenerateMaterialMaps = 0;
    // Set before the dialog is made, since the dialog remembers the format it finds. The lambda
    // later changes format and depth, and only the format may return to this value.
    window_.scene.pictureFormat = 1;
    window_.scene.pictureDepth = 24;
    Dialog dialog(nullptr, terrain_);
    const int result = RunModal(dialog, [&] {
      SetPaths(dialog, "m.pov");
      gui::Click(gui::Find(dialog, Dialog::kIdGenerateMaps));
      SetEdit(dialog, Dialog::kIdMapWidth, c.x);
      SetEdit(dialog, Dialog::kIdMapHeight, c.y);
      // Picture settings the dialog's run changed.
      window_.scene.pictureFormat = 2;
      window_.scene.pictureDepth = 8;
      gui::Click(gui::Find(dialog, 1));
    });
    EXPECT_EQ(result, kIdOk);
    EXPECT_EQ(window_.scene.pictureFormat, 1) << "the format is put back";
    EXPECT_EQ(window_.scene.pictureDepth, 8) << "nothing else is";
    EXPECT_EQ(EngineEnvironment().GenerateMaterialMaps, 1) << "the box's state is kept";
    // An exact comparison: the script, its include, the two maps and the height field, and no file
    // besides.
    EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"m.inc", "m.pov", "m_b.gif", "m_c.tga", "m_t.tga"}))
        << c.x << " " << c.y;
    // Only the two maps take the typed size, so the height field is left out of this check.
    for (const char* map : {"m_c.tga", "m_b.gif"}) {
      Ppm picture;
      ASSERT_TRUE(DecodeWithPil(folder_.File(map), picture)) << map;
      EXPECT_EQ(picture.width, c.width) << c.x << " " << map;
      EXPECT_EQ(picture.height, c.height) << c.y << " " << map;
    }
    // The script names our materials and the include.
    const std::string script = FileText(folder_.File("m.pov"));
    // The quotes and the line end belong to the search text, so only a complete include line
    // counts.
    EXPECT_EQ(Count(script, "#include \"" + folder_.File("m.inc") + "\"\n"), 1u);
    EXPECT_EQ(Count(script, "#include \"" + gui::Home() + "/Environment/pov_mat.inc\"\n"), 1u);
    // The script includes this file from the home folder, so the export must leave one there that
    // is not empty.
    EXPECT_FALSE(ReadFileBytes(gui::Home() + "/Environment/pov_mat.inc").empty());
  }
  // The close box puts the format back too and exports nothing.
  for (const std::string& name : folder_.Names()) std::remove(folder_.File(name).c_str());
  window_.scene.pictureFormat = 1;
  Dialog dialog(nullptr, terrain_);
  const int result = RunModal(dialog, [&] {
    SetPaths(dialog, "m.pov");
    window_.scene.pictureFormat = 3;
    // Goes through the window's close box instead of the Cancel button, which is a separate path
    // in the dialog.
    dialog.Widget()->close();
  });
  EXPECT_EQ(result, kIdCancel);
  EXPECT_EQ(window_.scene.pictureFormat, 1);
  EXPECT_TRUE(folder_.Names().empty());
}

TEST_F(TerrainExportDialog, ADxfExportAsksForItsOptionsAndAboutAFileThatExists) {
  EngineEnvironment().GenerateMaterialMaps = 0;
  // The starting step against which the options are judged: OK with the button clicked below makes
  // it 2, and Cancel must leave 1.
  EngineEnvironment().DxfExportStep = 1;
  const std::string old = folder_.File("old.dxf"), other = folder_.File("other.dxf");
  struct Case {
    const char* what;
    bool exists;
    bool dxfOk;                         // OK in the options, else Cancel
    std::vector<int> overwrite;         // answers to 50104
    std::optional<std::string> chosen;  // the chooser after No
    const char* written;                // the file with faces afterwards, null: none
    bool failed;                        // 50019 shown
  } cases[] = {
      {"a new file", false, true, {}, {}, "old.dxf", false},
      {"options cancelled", false, false, {}, {}, nullptr, true},
      {"Yes writes over", true, true, {kIdYes}, {}, "old.dxf", false},
      {"No chooses another", true, true, {kIdNo}, other, "other.dxf", false},
      {"No, chooser cancelled", true, true, {kIdNo}, std::nullopt, nullptr, true},
      {"Cancel", true, true, {kIdCancel}, {}, nullptr, true},
  };
  for (const Case& c : cases) {
    for (const std::string& name : folder_.Names()) std::remove(folder_.File(name).c_str());
    if (c.exists) {
      ASSERT_TRUE(WriteFileBytes(old, {'o', 'l', 'd'}));
    }
    // Answers are queued in the order the boxes come: first the overwrite question, then the
    // message that the export failed.
    for (int answer : c.overwrite) gui::Answers().ExpectBox(answer);
    // Only No leads to the chooser. Yes and Cancel settle the matter without one.
    if (!c.overwrite.empty() && c.overwrite.front() == kIdNo) gui::Answers().ExpectFile(c.chosen);
    if (c.failed) gui::Answers().ExpectBox(kIdOk);
    // The list of boxes keeps growing over the cases, so this case's own boxes begin at this
    // index.
    const std::size_t boxes = gui::Answers().Boxes().size();
    Dialog dialog(nullptr, terrain_);
    RunModal(dialog, [&] {
      SetEdit(dialog, Dialog::kIdExportFile, old);
      // The options come up inside OK.
      gui::OnNextModal([&](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle().toStdString(), "DXF export options");
        if (c.what == std::string("a new file")) gui::Screenshot(modal, "terrain_export_dxf_options");
        gui::Click(ControlOf(modal, TExporterDXF::kIdGroupBy4));
        gui::Click(ControlOf(modal, c.dxfOk ? 1 : 2));
      });
      gui::Click(gui::Find(dialog, 1));
    });
    // The questions, as the message boxes showed them.
    const auto& asked = gui::Answers().Boxes();
    // Checks the number of boxes before they are indexed: one for each overwrite answer, plus one
    // when the export fails.
    ASSERT_EQ(asked.size(), boxes + c.overwrite.size() + (c.failed ? 1 : 0)) << c.what;
    for (std::size_t i = 0; i < c.overwrite.size(); ++i) {
      EXPECT_EQ(asked[boxes + i].text, "File " + old + " already exists. Overwrite?") << c.what;
      EXPECT_EQ(asked[boxes + i].flags, kMbYesNoCancel | kMbIconWarning) << c.what;
    }
    if (c.failed) {
      EXPECT_EQ(asked.back().text, "Unable to export terrain.") << c.what;
      // Masks the flags down to the icon, so the buttons of the box are not part of the check.
      EXPECT_EQ(asked.back().flags & kMbIconMask, kMbIconWarning) << c.what;
    }
    // The step follows the options dialog alone. In the "Cancel" case the options were confirmed,
    // so the step is 2 although no file was written.
    EXPECT_EQ(EngineEnvironment().DxfExportStep, c.dxfOk ? 2 : 1) << c.what;
    // The step is a global setting, so it goes back for the next case.
    EngineEnvironment().DxfExportStep = 1;
    for (const char* name : {"old.dxf", "other.dxf"}) {
      const std::string text = FileText(folder_.File(name));
      const bool written = c.written && name == std::string(c.written);
      // 5 x 3 at step 2: 3 x 2 blocks of two faces.
      EXPECT_EQ(Count(text, "3DFACE"), written ? 12u : 0u) << c.what << " " << name;
      // Where the existing file was not to be written over, it must still hold its three old
      // bytes. This includes the case where No led to another name.
      if (!written && c.exists && name == std::string("old.dxf")) {
        EXPECT_EQ(text, "old") << c.what;
      }
    }
  }
}

TEST_F(TerrainExportDialog, NoAtAPicturesQuestionOpensThatPicturesChooser) {
  struct Case {
    const char* existing;
    int edit;
    const char* chosen;
    const char* namedIn;  // the text that names the picture
  } cases[] = {
      {"m_t.tga", Dialog::kIdHeightField, "n_t.tga", "m.pov"},
      {"m_c.tga", Dialog::kIdColourMap, "n_c.tga", "m.inc"},
      {"m_b.gif", Dialog::kIdBumpMap, "n_b.gif", "m.inc"},
  };
  for (const Case& c : cases) {
    for (const std::string& name : folder_.Names()) std::remove(folder_.File(name).c_str());
    // Only one of the four files exists, so exactly one question comes up and the single No
    // belongs to it.
    ASSERT_TRUE(WriteFileBytes(folder_.File(c.existing), {'o', 'l', 'd'}));
    EngineEnvironment().GenerateMaterialMaps = 1;
    gui::Answers().ExpectBox(kIdNo);
    gui::Answers().ExpectFile(folder_.File(c.chosen));
    const std::size_t asked = gui::Answers().FileDialogs().size();
    Dialog dialog(nullptr, terrain_);
    std::string edit;
    RunModal(dialog, [&] {
      SetPaths(dialog, "m.pov");
      // The chooser that opens after No asks for picture options as well. They come up inside the
      // click on OK, so the confirmation is posted first.
      ConfirmNextPictureOptions();
      gui::Click(gui::Find(dialog, 1));
      // Read after the click, when the export has run and its chooser has filled the edit.
      edit = TextOf(dialog, c.edit);
    });
    ASSERT_EQ(gui::Answers().FileDialogs().size(), asked + 1) << c.existing;
    EXPECT_EQ(gui::Answers().FileDialogs().back().title, "Save picture as") << c.existing;
    // The chooser opened after No starts from the name that was refused.
    EXPECT_EQ(gui::Answers().FileDialogs().back().file, folder_.File(c.existing)) << c.existing;
    EXPECT_EQ(FileText(folder_.File(c.existing)), "old") << c.existing;
    EXPECT_FALSE(ReadFileBytes(folder_.File(c.chosen)).empty()) << c.existing;
    EXPECT_EQ(edit, folder_.File(c.chosen)) << "the chooser's edit shows the new path";
    // The height field is named in the script and the maps in the include. The quotes make sure
    // that the whole path matches.
    EXPECT_EQ(Count(FileText(folder_.File(c.namedIn)), "\"" + folder_.File(c.chosen) + "\""), 1u) << c.existing;
  }
}

TEST_F(TerrainExportDialog, APictureExportWritesTheFormatItsNameSays) {
  ASSERT_TRUE(ToolPresent(kPython));
  EngineEnvironment().GenerateMaterialMaps = 0;
  struct Case {
    const char* name;
    // "GIF8" begins both GIF versions, and ff d8 starts a JPEG. Targa has no signature at its
    // start, so only the decoding below checks that file.
    std::vector<std::uint8_t> magic;  // the file's first bytes; none for Targa
  } cases[] = {
      {"h.bmp", {'B', 'M'}},
      {"h.gif", {'G', 'I', 'F', '8'}},
      {"h.jpg", {0xff, 0xd8}},
      {"h.tga", {}},
  };
  // The files stay between cases, because their names differ and the listing at the end checks all
  // four together.
  for (const Case& c : cases) {
    // Each case starts from the default record, so the format found in the file comes from the
    // chosen name and not from the case before.
    Dialog::PictureRecords() = ExportPictureRecords();
    gui::Answers().ExpectFile(folder_.File(c.name));
    Dialog dialog(nullptr, terrain_);
    EXPECT_EQ(RunModal(dialog,
                       [&] {
                         ConfirmNextPictureOptions();
                         gui::Click(gui::Find(dialog, Dialog::kIdChooseExportFile));
                         gui::Click(gui::Find(dialog, 1));
                       }),
              kIdOk);
    const std::vector<std::uint8_t> bytes = ReadFileBytes(folder_.File(c.name));
    // Guards the comparison below, which reads as many bytes from the file as the signature has.
    ASSERT_GE(bytes.size(), c.magic.size()) << c.name;
    EXPECT_TRUE(std::equal(c.magic.begin(), c.magic.end(), bytes.begin())) << c.name;
    Ppm picture;
    ASSERT_TRUE(DecodeWithPil(folder_.File(c.name), picture)) << c.name;
    // The picture has one pixel for each height point of the 5 x 3 terrain.
    EXPECT_EQ(picture.width, 5) << c.name;
    EXPECT_EQ(picture.height, 3) << c.name;
  }
  // Nothing else was written.
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"h.bmp", "h.gif", "h.jpg", "h.tga"}));
}

}  // namespace
