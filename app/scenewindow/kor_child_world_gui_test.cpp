// The atmosphere, camera and terrain commands in the program: by id and by
// key on the frame, with their dialogs answered as a person would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QWidget>
#include <QImage>
#include <QtTest/QTest>
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <string>

#include "app/browser/browser.h"
#include "app/editors/terrain/new_terrain_dialog.h"
#include "app/editors/terrain/terrain_algorithm_test_support.h"
#include "app/platform/menu.h"
#include "app/platform/message_box.h"
#include "app/scene/data_stream.h"
#include "app/scene/dib_preview.h"
#include "app/scene/dxf_terrain_writer.h"
#include "app/scene/scene_file.h"
#include "app/scene/file_header.h"
#include "app/scene/kind_file_paths.h"
#include "app/scenewindow/atmosphere_load.h"
#include "app/scenewindow/atmosphere_save.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/scene_save.h"
#include "app/scenewindow/store_camera_dialog.h"
#include "app/scenewindow/stored_cameras.h"
#include "app/shell/kor_app.h"
#include "app/shell/sdi_frame.h"
#include "app/shell/testdata/opened_scene.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/scripted_answerer.h"
#include "app/test_support/test_files.h"
#include "app/test_support/test_paths.h"
#include "app/views/kor_wireframe.h"
#include "app/views/view_tools.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/draw_info.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/terrain.h"

namespace {

namespace fs = std::filesystem;

// The program started on an empty scene, its views shown; the settings the
// commands change are put back afterwards.
class WorldCommands : public ::testing::Test {
 protected:
  // The settings are copied before the program starts, so TearDown also undoes whatever starting
  // it does to them. A failed ASSERT here ends the set-up, and the test body is then not run.
  void SetUp() override {
    saved_ = EngineEnvironment();
    ForgetEarlierRuns();
    ASSERT_TRUE(app_.Start());
    OpenEmptyScene(app_);
    ASSERT_TRUE(Window().MainViewShown());
    Frame()->activateWindow();
    // Command 107 takes its size from these settings without asking. 16 differs from the 24 and 30
    // typed into the size dialog later, so a terrain's width tells which way it was made.
    EngineEnvironment().NewTerrainWidth = 16;
    EngineEnvironment().NewTerrainHeight = 12;
    EngineEnvironment().NewTerrainFractal = 1;
  }
  void TearDown() override {
    Window().Scene.modified = 0;  // closes without the save question
    EXPECT_TRUE(app_.CanClose());
    EngineEnvironment() = saved_;
  }
  TKorChild& Window() { return *app_.SceneWindowOf(); }
  QMainWindow* Frame() { return app_.MainFrame()->Frame(); }
  int Count() { return Window().Scene.objects->GetItemsInContainer(); }
  // Gives null unless exactly one object is selected. A dynamic_cast of null is null too, so the
  // callers' ASSERT_TRUE on the cast checks both the kind of the new object and that the command
  // left it as the sole selection.
  BasicObject* SelectedAlone() {
    return Window().SelectedObjects->GetItemsInContainer() == 1 ? Window().SelectedObjects->At(0) : nullptr;
  }
  // An ASSERT in a helper leaves the helper and not the test that called it, so a missing menu
  // item is reported and the test goes on.
  void ExpectHint(int id, const char* text) {
    TMenu* menu = app_.MainFrame()->MenuWith(id);
    ASSERT_TRUE(menu && menu->Item(id)) << id;
    EXPECT_EQ(menu->Item(id)->statusTip().toStdString(), text) << id;
  }

  TEnvironment saved_;
  TKorApp app_{CommandLine()};
};

// The dialogs' controls carry their decimal id as Qt object name, which is how findChild reaches
// them. In the dialogs here 1 confirms and 2 cancels.
void ClickButton(QWidget* modal, int id) { gui::Click(modal->findChild<QWidget*>(QString::number(id))); }

TEST_F(WorldCommands, TerrainsAtOnceAndThroughTheDialogAndTheEditor) {
  ExpectHint(107, "Creates a terrain and places it at the center of the wireframe views, resting on the ground.");
  Window().SendCommand(107);
  ASSERT_EQ(Count(), 1);
  // Shift+T must do the same as command 107: a second terrain at once, with no dialog handler
  // waiting. Its number shows in the name checked below.
  gui::Key(Frame(), Qt::Key_T, Qt::ShiftModifier);
  ASSERT_EQ(Count(), 2);
  auto* made = dynamic_cast<Terrain*>(SelectedAlone());
  ASSERT_TRUE(made);
  EXPECT_EQ(made->width, 16);
  EXPECT_STREQ(made->name, "Terrain 2");

  // One row per way through the two dialogs: both confirmed, the size dialog cancelled, and the
  // size dialog confirmed but the editor cancelled. The count of terrains may grow in the first
  // alone.
  struct Case {
    const char* how;
    bool byKey;
    const char* width;
    int dialogButton, editorAnswer;  // editorAnswer 0: not asked
    int added;
  } cases[] = {
      {"id, kept", false, "24", 1, kIdOk, 1},
      {"key, dialog cancelled", true, "30", 2, 0, 0},
      {"key, editor cancelled", true, "30", 1, kIdCancel, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const int before = Count();
    // The handler is set before the command is sent, because the dialog runs inside the command:
    // the count is checked as soon as the command returns.
    gui::OnNextModal([&](QWidget* modal) {
      EXPECT_EQ(modal->windowTitle().toStdString(), "Create new terrain");
      modal->findChild<QLineEdit*>(QString::number(TNouveauRelief::kIdWidth))->setText(c.width);
      modal->findChild<QCheckBox*>(QString::number(TNouveauRelief::kIdFractal))->setChecked(false);
      // The editor opens once the size dialog has closed.
      if (c.editorAnswer)
        gui::OnNextModal([&](QWidget* editor) {
          EXPECT_EQ(editor->windowTitle().toStdString(), "Terrain editor");
          ClickButton(editor, c.editorAnswer);
        });
      ClickButton(modal, c.dialogButton);
    });
    // The key and the id must lead to the same dialogs, so the rows differ in how they start the
    // command.
    if (c.byKey) gui::Key(Frame(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    else Window().SendCommand(10279);
    EXPECT_EQ(Count(), before + c.added);
    // A cancelled row made no terrain, so there is no new selection to look at.
    if (!c.added) continue;
    auto* terrain = dynamic_cast<Terrain*>(SelectedAlone());
    ASSERT_TRUE(terrain);
    // The typed 24 must win over the 16 that SetUp put in the settings.
    EXPECT_EQ(terrain->width, 24);
    EXPECT_EQ(terrain->GetAltitude(5, 5), 0);  // fractal unchecked: flat
  }
  // SetUp set this to 1, so 0 shows that the unchecked box was written back to the settings as the
  // next default.
  EXPECT_EQ(EngineEnvironment().NewTerrainFractal, 0);
}

TEST_F(WorldCommands, StoreAndActivateCamerasDeleteKeysAndTheWizard) {
  TKorChild& window = Window();
  ExpectHint(10131, "Lets you store current camera settings allowing quick retrieval.");
  ExpectHint(2124, "Displays the Travo animation setup Wizard that will guide you as you create a new animation");
  auto* camera = new TCamera(nullptr);
  // The position to be stored first. Its z of 30 is what activating the first stored camera must
  // bring back further down.
  camera->center = {10, 20, 30};
  ASSERT_TRUE(window.AddObject(camera, -1, -1));

  // The first round accepts the proposed name and comes in by id; the second types its own name
  // over the proposal and comes in by Shift+C.
  for (const char* name : {"Camera 1", "Low"}) {
    gui::OnNextModal([&](QWidget* modal) {
      auto* edit = modal->findChild<QLineEdit*>();
      ASSERT_TRUE(edit);
      if (std::string(name) == "Low") {
        gui::Screenshot(modal, "store_camera_dialog");
        edit->setText(name);
      } else {
        EXPECT_EQ(edit->text().toStdString(), "Camera 1");
      }
      ClickButton(modal, 1);
    });
    // Cleared in both rounds, so the 1 checked after the command comes from that round's storing.
    window.Scene.modified = 0;
    if (std::string(name) == "Low") gui::Key(Frame(), Qt::Key_C, Qt::ShiftModifier);
    else window.SendCommand(10131);
    EXPECT_EQ(window.Scene.modified, 1);
    // Moves the live camera away from what was just stored. The second setting therefore differs
    // from the first, and z must go from 5 back to 30 when the first is activated.
    camera->center = {0, 0, 5};
  }
  ASSERT_EQ(window.Scene.storedCameras->GetItemsInContainer(), 2);
  ExpectHint(10124, "Restores this camera setting.");
  // rfind with position 0 is a test for "starts with": the item's text may go on after the
  // camera's name. 10224 is 10124 plus one step of 100, hence the second stored camera.
  EXPECT_EQ(app_.MainFrame()->MenuWith(10224)->Item(10224)->text().toStdString().rfind("Low", 0), 0u);

  // Ctrl+keypad 0: the first stored camera, its name on the main view.
  window.Scene.activeStoredCamera = -1;
  gui::Key(Frame(), Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(window.Scene.activeStoredCamera, 0);
  EXPECT_DOUBLE_EQ(camera->center.z, 30);
  EXPECT_EQ(window.Views[0]->Caption(), "Camera 1 view");
  window.SendCommand(10224);
  EXPECT_EQ(window.Views[0]->Caption(), "Low view");

  // Delete Keyframe reads the active view's hit code: 18 is the second key.
  for (int k = 0; k < 3; ++k) camera->positionKeys.SetValue(k * 10.0f, TPositionFrame(VECTEUR{double(k), 0, 0}));
  // The keys stand at 0, 10 and 20 with x equal to 0, 1 and 2, so x tells which key is which after
  // the deletion.
  window.SelectOnly(camera);
  const int active = window.GetActiveViewIndex();
  window.Tools()->SetHitCode(window.Views[static_cast<std::size_t>(active)]->Core(), 18);
  window.SendCommand(2123);
  ASSERT_EQ(camera->positionKeys.GetKeyCount(), 2);
  // Two keys are left and the one at index 1 has x = 2, so the middle key went and not the first
  // or the last.
  EXPECT_DOUBLE_EQ(camera->positionKeys.Keys()[1].value.position.x, 2);
  EXPECT_TRUE(window.UndoAvailable);

  // The wizard opens by id and by Ctrl+F11; Cancel on its first page.
  std::vector<std::string> captions;
  // Shared by both ways of opening the wizard. It notes the title before cancelling, since the
  // window is gone once the command returns.
  auto cancelFirstPage = [&](QWidget* modal) {
    captions.push_back(modal->windowTitle().toStdString());
    ClickButton(modal, 2);
  };
  gui::OnNextModal(cancelFirstPage);
  window.SendCommand(2124);
  gui::OnNextModal(cancelFirstPage);
  gui::Key(Frame(), Qt::Key_F11, Qt::ControlModifier);
  // Comparing with a vector of two equal titles checks the count as well: the id and the key each
  // opened the wizard once.
  EXPECT_EQ(captions, std::vector<std::string>(2, "Travo Animation Setup Wizard - Introduction"));
}

TEST_F(WorldCommands, TheStoreDialogDeletesAndCancelKeepsTheDeletion) {
  TKorChild& window = Window();
  ASSERT_TRUE(window.AddObject(new TCamera(nullptr), -1, -1));
  // Stored directly, without the dialog, and out of alphabetical order, so that the sorting of the
  // dialog's list can be seen.
  for (const char* name : {"beta", "Alpha", "gamma"}) ASSERT_TRUE(StoreSceneCamera(window.Scene, name));
  window.BuildCameraMenu();
  // Queued ahead for the question that Delete asks. The box count at the end of the test shows
  // that this was the one question, so Cancel asked nothing.
  gui::Answers().ExpectBox(kIdYes);
  gui::OnNextModal([&](QWidget* modal) {
    auto* list = modal->findChild<QListWidget*>();
    auto* edit = modal->findChild<QLineEdit*>();
    ASSERT_TRUE(list && edit);
    ASSERT_EQ(list->count(), 3);
    // Sorted without case.
    EXPECT_EQ(list->item(0)->text().toStdString(), "Alpha");
    EXPECT_EQ(list->item(1)->text().toStdString(), "beta");
    // The proposal follows the number of cameras stored: three give "Camera 4", just as none gave
    // "Camera 1", although no stored name here begins with "Camera".
    EXPECT_EQ(edit->text().toStdString(), "Camera 4");
    list->setCurrentRow(1);
    list->item(1)->setSelected(true);
    // Selecting a row from code does not emit itemClicked, which Qt sends for a mouse click. The
    // test emits it itself so that the dialog copies the name into the edit field.
    Q_EMIT list->itemClicked(list->item(1));
    EXPECT_EQ(edit->text().toStdString(), "beta");
    ClickButton(modal, TStoreCamera::kIdDelete);
    EXPECT_EQ(list->count(), 2);
    // Cancel stores no new camera but does not bring beta back: the scene still has two cameras
    // after the command.
    ClickButton(modal, 2);
  });
  window.SendCommand(10131);
  ASSERT_EQ(window.Scene.storedCameras->GetItemsInContainer(), 2);
  EXPECT_STREQ((*window.Scene.storedCameras)[0].name, "Alpha");
  // The menu was rebuilt on Cancel: the second item is now gamma.
  EXPECT_EQ(app_.MainFrame()->MenuWith(10224)->Item(10224)->text().toStdString().rfind("gamma", 0), 0u);
  EXPECT_EQ(gui::Answers().Boxes().size(), 1u);
}

TEST_F(WorldCommands, LoadAtmosphereCancelledChangesNothing) {
  ExpectHint(51682, "Displays a visual browser, letting you select a new atmosphere for your scene.");
  for (bool byKey : {false, true}) {
    Window().Scene.modified = 0;
    // Without this flag the test would also pass if no browser opened at all, since the scene
    // would be unchanged then too.
    bool browsed = false;
    gui::OnNextModal([&](QWidget* modal) {
      browsed = true;
      ClickButton(modal, 2);
    });
    if (byKey) gui::Key(Frame(), Qt::Key_F5);
    else Window().SendCommand(51682);
    EXPECT_TRUE(browsed);
    EXPECT_EQ(Window().Scene.modified, 0);
    EXPECT_FALSE(Window().UndoAvailable);
  }
}

// The whole save: the program's own preview hills rendered at 200 x 100
// with the final preset, the file walked by the independent script and its
// preview decoded by Pillow, also kept as a PNG for a person to look at;
// then F5 loads it back under the same camera and the sun stands where it
// stood.
TEST_F(WorldCommands, SaveAtmosphereRendersThePreviewAndLoadingGivesTheSunBack) {
  EngineEnvironment().pointsAtCamera = 0;  // a read sun would aim at the camera
  TKorChild& window = Window();
  ExpectHint(51683, "Saves the current atmosphere for use in other scenes.");
  ASSERT_TRUE(fs::exists(gui::HomeFile(kAtmospherePreviewFile)));
  // MoveTo and Rotate are handed the draw info, so its scene is set before the camera and the sun
  // are placed.
  TDrawInfo info;
  info.scene = &window.Scene;
  auto* camera = new TCamera(nullptr);
  // Uneven positions and angles, with no zero coordinate, so that a swapped axis or a lost sign
  // would show after the load.
  camera->MoveTo(100, -50, 20, &info);
  camera->Rotate(90, 0, 130, &info, true);
  auto* sun = new TDirectionLight;
  sun->pointsAtCamera = 0;
  sun->MoveTo(-300, -2500, 1600, &info);
  sun->Rotate(40, 0, 75, &info, true);
  // Copied now because loading replaces the sun: afterwards the old pointer serves merely as an
  // address to look for in the scene's list.
  const VECTEUR sunAt = sun->GetCenter();
  const Matrix sunTurn = sun->forward;
  ASSERT_TRUE(window.AddObject(camera, -1, -1));
  ASSERT_TRUE(window.AddObject(sun, -1, -1));
  const int count = Count();
  // An undo state is saved and the modified mark cleared so that the checks after the command mean
  // something: saving must drop the undo and must not mark the scene as changed.
  window.SaveUndo(nullptr);
  window.Scene.modified = 0;

  fs::create_directories(gui::HomeFile("Atmospheres"));
  const std::string path = gui::HomeFile("Atmospheres/Saved sky.atm");
  std::error_code error;
  // A file left by an earlier run would satisfy the exists check below. The error_code form does
  // not throw if the removal fails.
  fs::remove(path, error);
  // Both answers are queued before the command, which asks for the file and shows its box before
  // it returns.
  gui::Answers().ExpectFile(path);
  gui::Answers().ExpectBox(kIdOk);  // "will now render a picture"
  window.SendCommand(51683);
  ASSERT_TRUE(fs::exists(path));
  // Rendering the preview must leave the scene's objects as they were: the same number, with the
  // sun still in last place.
  EXPECT_EQ(Count(), count);
  EXPECT_EQ(window.Scene.objects->At(count - 1), sun);
  EXPECT_EQ(window.Scene.modified, 0);
  EXPECT_FALSE(window.UndoAvailable);
  // The display holds no picture: Display and Save last render go grey.
  for (int id : {10483, 33333}) {
    TMenu* menu = app_.MainFrame()->MenuWith(id);
    ASSERT_TRUE(menu && menu->Item(id)) << id;
    // Brings the items' enabled state up to date before it is read.
    menu->EnableItems();
    EXPECT_FALSE(menu->Item(id)->isEnabled()) << id;
  }

  const std::string gif = path + ".preview.gif";
  std::string lines, decoded;
  EXPECT_EQ(RunProgram({"/usr/bin/python3", SourcePath("app/scene/testdata/kind_files.py"), "walk", path, gif}, &lines, true), 0)
      << lines;
  EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c",
                        "import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                        "print(im.size, len(set(im.convert('RGB').getdata())) > 8)",
                        gif},
                       &decoded, true),
            0)
      << decoded;
  EXPECT_EQ(decoded, "(200, 100) True\n");  // a picture, not one colour

  TDib24 preview(0, 0);
  // The preview follows the file header in the stream, so the header must be read first; if that
  // fails, && skips the preview and the ASSERT stops the test.
  ASSERT_TRUE(ReadKindFile(path, [&](TDataStream& s) {
    return ReadFileHeader(s, "atm", nullptr, nullptr) > 0 && ReadDibPreview(preview, s);
  }));
  // The QImage below uses these pixels without copying them, so this accessor and the bitmap must
  // outlive it. The call to mirrored() makes a separate image for saving.
  AccesDib24 pixels(preview);
  ASSERT_TRUE(pixels.GetBits());
  // Stored bottom-up: mirrored for the eye.
  const QImage image(pixels.GetBits(), preview.Width(), preview.Height(), preview.Stride(), QImage::Format_BGR888);
  fs::create_directories("test-output/gui");
  EXPECT_TRUE(image.mirrored().save("test-output/gui/atmosphere_saved_preview.png"));

  // F5 opens the browser, whose File button leads on to the file dialog; the path queued next
  // answers that one.
  gui::OnNextModal([](QWidget* browser) {
    gui::Click(browser->findChild<QAbstractButton*>(QString::number(TBrowser::kIdFile)));
  });
  gui::Answers().ExpectFile(path);
  gui::Key(Frame(), Qt::Key_F5);
  BasicObject* loaded = FindSceneSun(window.Scene);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(window.Scene.objects->Find(sun), -1);  // the old sun went
  for (int k = 0; k < 3; ++k) {
    const double want = k == 0 ? sunAt.x : k == 1 ? sunAt.y : sunAt.z;
    const double got = k == 0 ? loaded->GetCenter().x : k == 1 ? loaded->GetCenter().y : loaded->GetCenter().z;
    // The tolerance grows with the coordinate: 0.03 for a value of 300, 0.25 for 2500. It would be
    // zero for a coordinate of zero, which is why the sun stands off all three axes.
    EXPECT_NEAR(got, want, 1e-4 * std::abs(want)) << k;
  }
  auto* light = dynamic_cast<TDirectionLight*>(loaded);
  ASSERT_TRUE(light);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(light->forward.m[r][c], sunTurn.m[r][c], 1e-4) << r << c;
  // Unlike saving, loading an atmosphere changes the scene: it is marked as modified and can be
  // undone.
  EXPECT_EQ(window.Scene.modified, 1);
  EXPECT_TRUE(window.UndoAvailable);
}

}  // namespace

namespace {


// Gives the script's text for a DXF file, so that two exports can be compared as strings. A
// failing script is reported without ending the test, as gtest's ASSERT cannot be used in a
// function that returns a value.
std::string DxfListing(const std::string& path) {
  std::string listing;
  EXPECT_EQ(RunProgram({"/usr/bin/python3", SourcePath("app/scene/testdata/dxf_faces.py"), path}, &listing), 0);
  return listing;
}

TEST_F(WorldCommands, TerrainInTheEditorPaintedExportedKeptAndSaved) {
  EngineEnvironment().NewTerrainWidth = 40;
  EngineEnvironment().NewTerrainHeight = 40;
  EngineEnvironment().BrushRadius = 5;
  EngineEnvironment().BrushValue = 80;
  EngineEnvironment().BrushMode = 0;
  // The comparison further down writes its own file with step 1, so the editor's export must use
  // the same step for the faces to match.
  EngineEnvironment().DxfExportStep = 1;
  EngineEnvironment().GenerateMaterialMaps = 0;
  const std::string dxf = gui::HomeFile("painted.dxf"), mine = gui::HomeFile("mine.dxf");
  // The first round cancels the editor after exporting, the second keeps the terrain. The export
  // must exist in both, while the terrain joins the scene in the second alone.
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    // Removed in both rounds, so that the file found after the command was written in that round.
    fs::remove(dxf);
    const int before = Count();
    std::vector<int> painted;
    gui::OnNextModal([&](QWidget* size) {
      size->findChild<QCheckBox*>(QString::number(TNouveauRelief::kIdFractal))->setChecked(false);
      // Set before the size dialog is confirmed, as the editor opens within the same command. The
      // inner handlers follow the same rule: each is in place before the click that opens its
      // dialog.
      gui::OnNextModal([&](QWidget* editor) {
        // A stroke across the flat terrain (zoom 40 / 256: cells are 6 pixels).
        auto* map = editor->findChild<QWidget*>("10388");
        ASSERT_TRUE(map);
        // At 6 pixels a cell the stroke runs from about column 10 to column 33, well inside the 40
        // columns.
        QTest::mousePress(map, Qt::LeftButton, {}, QPoint(60, 130));
        gui::MouseMove(map, QPoint(200, 140), Qt::LeftButton);
        QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(200, 140));
        // Export terrain: the options dialog, then the DXF options inside its OK.
        gui::OnNextModal([&](QWidget* exporter) {
          auto* file = exporter->findChild<QLineEdit*>(QString::number(10387));
          ASSERT_TRUE(file);
          file->setText(QString::fromStdString(dxf));
          gui::OnNextModal([&](QWidget* options) { ClickButton(options, 1); });
          ClickButton(exporter, 1);
        });
        // The export comes before the editor is closed, so the file holds the painted heights even
        // in the round that then cancels.
        ClickButton(editor, 10479);
        ClickButton(editor, keep ? 1 : 2);
      });
      ClickButton(size, 1);
    });
    Window().SendCommand(10279);
    ASSERT_TRUE(fs::exists(dxf));
    const std::string listing = DxfListing(dxf);
    EXPECT_NE(listing.find("clean"), std::string::npos);
    EXPECT_EQ(Count(), before + (keep ? 1 : 0));
    if (!keep) continue;

    auto* terrain = dynamic_cast<Terrain*>(SelectedAlone());
    ASSERT_TRUE(terrain);
    painted = InnerAltitudes(*terrain);
    // The terrain began flat because fractal was unchecked, so a height above zero can be put down
    // to the brush.
    EXPECT_GT(*std::max_element(painted.begin(), painted.end()), 0);  // the stroke raised it
    // The exported faces stand at the kept terrain's heights.
    ASSERT_TRUE(WriteDxfTerrain(*terrain, 1, mine));
    std::string expected = DxfListing(mine);
    // Only the layer (the terrain's name) may differ.
    const auto faces = [](const std::string& text) { return text.substr(text.find("3DFACE")); };
    // Empties the text between each pair of bars but keeps the bars: "a|Terrain 1|b" becomes
    // "a||b". The search goes on at a + 2, past both bars, so a closing bar is not taken for an
    // opening one. A bar without a partner loses everything after it.
    const auto strip = [](std::string text) {
      for (std::size_t a = text.find('|'); a != std::string::npos; a = text.find('|', a + 2)) {
        const std::size_t b = text.find('|', a + 1);
        text.erase(a + 1, b - a - 1);
      }
      return text;
    };
    EXPECT_EQ(strip(faces(listing)), strip(faces(expected)));

    // Saved and read back, the terrain carries the stroke.
    const std::string scene = gui::HomeFile("painted.kor");
    ASSERT_TRUE(SaveScene(Window().Scene, scene, "", "painted", nullptr));
    // Read into a fresh scene, so the heights compared below can come from the file alone.
    TPaysage read;
    TDataStream stream;
    // The test opens the descriptor and closes it itself; it must stay open until ReadSceneFile
    // has finished.
    const int fd = open(scene.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    stream.AttachFile(fd);
    ASSERT_TRUE(ReadSceneFile(read, stream, nullptr, nullptr));
    close(fd);
    // The loop keeps the last terrain it meets. The cancelled round added none, so the kept
    // terrain is the one in the file.
    Terrain* back = nullptr;
    for (BasicObject* object : *read.objects)
      if (auto* t = dynamic_cast<Terrain*>(object)) back = t;
    ASSERT_TRUE(back);
    EXPECT_EQ(InnerAltitudes(*back), painted);
  }
}

}  // namespace
