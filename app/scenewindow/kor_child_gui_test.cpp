/*
 * Drives a scene window through real Qt widgets and checks what it leaves in its scene, views,
 * menus and saved files. The fixture gives each test a window with a texture and one sphere, and
 * registers a stub host that records the caption and status texts. Commands are sent by id or only
 * asked whether they are enabled. Dialogs take their answers from gui::Answers(), so an answer
 * must be queued before the call that raises the dialog. The kind table, environment, host and
 * drawing thread are shared beyond one window, so whatever a test changes there is put back,
 * cleared or unset.
 */
#include "app/scenewindow/kor_child.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/platform/menu.h"
#include "app/platform/timers.h"
#include "app/platform/ui_context.h"
#include "app/render/display_picture.h"
#include "app/scene/data_stream.h"
#include "app/scene/file_header.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/scene_file.h"
#include "app/scenewindow/scene_window_host.h"
#include "app/scenewindow/status_texts.h"
#include "app/shell/kind_table.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/test_files.h"
#include "app/views/draw_thread.h"
#include "app/views/kor_wireframe.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace {

// The application as the scene window sees it, with a camera menu and a
// menu holding Save.
class TestHost final : public SceneWindowHost {
 public:
  // Registers itself last, when both menus are filled, so that window code looking up the host
  // finds its items ready.
  explicit TestHost(TWindow& target) : cameras(target, "&Activate camera settings"), file(target, "&File") {
    file.Append(10159, "&Save\bCtrl+S");
    file.Append(10161, "Save &as...");
    file.Append(5019, "Display &control bar");
    // Starts checked, although ControlBarShown() is false, so that the layout test can see the
    // mark being taken away. That test reads this item by position, as actions()[2], so the order
    // of the Append calls matters.
    file.Check(5019, true);
    SetSceneWindowHost(this);
  }
  ~TestHost() override { SetSceneWindowHost(nullptr); }

  bool MainViewOnly() const override { return mainViewOnly; }
  bool ControlBarShown() const override { return false; }
  bool ObjectToolbarShown() const override { return false; }
  // Only the File menu is searched; an id from the camera menu gives null.
  TMenu* MenuWith(int id) override { return file.Item(id) ? &file : nullptr; }
  TMenu* CameraMenu() override { return &cameras; }
  void SetFrameCaption(const std::string& text) override { caption = text; }
  bool RefreshToolWindow(std::uint32_t) override { return false; }
  void RequestMaterialPurge() override {}
  void ShowStatusTexts(const StatusTexts& texts) override { status = texts; }
  DisplayPicture* RenderDisplayPicture() override { return display; }
  bool InformationPanelsShown() const override { return false; }

  bool mainViewOnly = false;
  std::string caption;
  StatusTexts status;
  // Borrowed: a test that sets it must reset it before its picture goes out of scope.
  DisplayPicture* display = nullptr;
  TMenu cameras, file;
};

// A scene window of 801 x 601 with its views shown, on a one-sphere scene.
class SceneWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // Static to the class, so a size left by an earlier test would otherwise carry into this one.
    TKorChild::MainViewSize() = {};
    // Kept here and restored in TearDown, because the environment outlives the window. With both
    // settings at 0, saves run without the render preview and the backup.
    preferences_[0] = EngineEnvironment().SaveRenderPreview;
    preferences_[1] = EngineEnvironment().BackupOnSave;
    EngineEnvironment().SaveRenderPreview = 0;
    EngineEnvironment().BackupOnSave = 0;
    window_ = std::make_unique<TKorChild>();
    host_ = std::make_unique<TestHost>(*window_);
    window_->Scene.materials->Add(new Texture);
    window_->AddObject(new Sph(0), -1, 0);
    // A fatal failure here makes gtest skip the test body, but TearDown still runs and restores
    // the settings.
    ASSERT_TRUE(window_->Create());
    // One pixel more than two views of 400 by two of 300; the layout test expects that pixel to
    // stay unused at the right and bottom.
    window_->Widget()->resize(801, 601);
    window_->ShowViews();
    gui::Pump();
  }
  void TearDown() override {
    // The window goes first, while the host is still registered. Left to the member order, host_
    // would be destroyed before window_.
    window_.reset();
    host_.reset();
    EngineEnvironment().SaveRenderPreview = preferences_[0];
    EngineEnvironment().BackupOnSave = preferences_[1];
  }
  TKorChild& W() { return *window_; }
  std::string SceneFileOf(const std::string& name) { return folder_.File(name); }
  // A scene file with these header texts.
  void WriteSceneWithTexts(const std::string& path, std::string description, const std::string& name) {
    TPaysage scene;
    scene.materials->Add(new Texture);
    const TDib24 preview(160, 120);
    ASSERT_EQ(SaveKindFile(path, [&](TDataStream& s) { return WriteSceneFile(scene, preview, s, &description, &name); }),
              SaveResult::kSaved);
  }
  static void ExpectHeader(const std::string& path, const std::string& description, const std::string& name) {
    std::string d, n;
    // The reader's result is turned into success or failure: anything but 25 makes the lambda
    // false, and the texts are then not compared.
    ASSERT_TRUE(ReadKindFile(path, [&](TDataStream& s) { return ReadFileHeader(s, "psg", &d, &n) == 25; }));
    EXPECT_EQ(d, description);
    EXPECT_EQ(n, name);
  }

  TempFolder folder_;
  std::unique_ptr<TKorChild> window_;
  std::unique_ptr<TestHost> host_;
  std::uint8_t preferences_[2] = {};
};

TEST_F(SceneWindowTest, FourViewsInTwoRowsAndTheRenderAreaFollowsTheMainView) {
  // The index in Views is also the kind: 0 is bottom right, 1 top left, 2 bottom left and 3 top
  // right.
  const struct {
    int kind, x, y;
  } placed[] = {{0, 400, 300}, {1, 0, 0}, {2, 0, 300}, {3, 400, 0}};
  for (const auto& p : placed) {
    QWidget* view = W().Views[p.kind]->Widget();
    EXPECT_EQ(view->geometry(), QRect(p.x, p.y, 400, 300)) << p.kind;
    EXPECT_EQ(W().Views[p.kind]->Kind(), p.kind);
  }
  const TRect draw = W().Views[0]->GetDrawRect();
  // The width loses a border on both sides, the height one border and the caption.
  EXPECT_EQ(draw.Width(), 400 - 2 * TKorWireFrame::kBorder);
  EXPECT_EQ(draw.Height(), 300 - TKorWireFrame::kBorder - TKorWireFrame::kCaptionHeight);
  EXPECT_EQ(W().Views[0]->Caption(), "Main camera view");
  EXPECT_FALSE(host_->file.Menu()->actions()[2]->isChecked());  // no Control bar yet
  EXPECT_TRUE(TimerRunning(W().Handle(), TKorChild::kIdleTimer));
  gui::Screenshot(W().Widget(), "scene_window");

  // The area was set after the first layout; a larger window scales it.
  W().Scene.renderAreaSet = 1;
  const std::int32_t area[4] = {10, 20, 100, 200};
  std::memcpy(W().Scene.renderArea, area, sizeof area);
  // A view is its drawing area plus 6 across and 22 down. Doubling 394 x 278 gives 788 x 556,
  // hence views of 794 x 578 and, two by two with the spare pixel, a window of 1589 x 1157.
  W().Widget()->resize(2 * (2 * 394 + 6) + 1, 2 * (2 * 278 + 22) + 1);  // the drawing area doubles
  gui::Pump();
  const std::int32_t doubled[4] = {20, 40, 200, 400};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(W().Scene.renderArea[i], doubled[i]) << i;
    // The test wrote only Scene, so these values show that the window carries the area over to the
    // undo copy as well. Otherwise an undo could bring back an area that fits the old size.
    EXPECT_EQ(W().UndoScene.renderArea[i], doubled[i]) << i;
  }
  EXPECT_EQ(W().UndoScene.renderAreaSet, 1);
  for (auto& view : W().Views) EXPECT_TRUE(view->Core().IsStale());

  host_->mainViewOnly = true;
  // Another view is made active first, so that the layout has to move the activity to the only
  // view left showing.
  W().Views[2]->Active = true;
  W().LayoutViews();
  EXPECT_EQ(W().Views[0]->Widget()->geometry(), QRect(QPoint(0, 0), W().Widget()->size()));
  EXPECT_TRUE(W().Views[0]->Active);
  EXPECT_FALSE(W().Views[2]->Active);
  W().Views[0]->Active = false;
  // This call is more than a read: finding no active view, it falls back to index 3 and marks that
  // view active.
  EXPECT_EQ(W().GetActiveViewIndex(), 3);  // none active: the side view
  EXPECT_TRUE(W().Views[3]->Active);
}

TEST_F(SceneWindowTest, CloseAsksOnlyForAModifiedSceneAndASaveThatFailsKeepsItOpen) {
  // A selection is made only so that the deselecting done by CanClose can be seen.
  W().SetObjectSelected(W().Scene.objects->At(0), true);
  EXPECT_TRUE(W().CanClose());  // not modified: nothing asked, all deselected
  EXPECT_TRUE(W().SelectedObjects->IsEmpty());
  EXPECT_TRUE(gui::Answers().Boxes().empty());

  W().Scene.modified = 1;
  // This name stands for a scene not yet saved, so answering Yes leads to the file dialog rather
  // than straight to a write.
  std::strcpy(W().Scene.sceneFileName, "noname.kor");
  gui::Answers().ExpectBox(kIdCancel);
  EXPECT_FALSE(W().CanClose());
  // No allows closing without saving; the scene stays modified, which the next questions rely on.
  gui::Answers().ExpectBox(kIdNo);
  EXPECT_TRUE(W().CanClose());
  gui::Answers().ExpectBox(kIdYes);
  gui::Answers().ExpectFile(std::nullopt);  // the save is cancelled
  EXPECT_FALSE(W().CanClose());
  gui::Answers().ExpectBox(kIdYes);
  // The folder "missing" is never made, so creating the file fails. The error box then takes a
  // second answer, and the scene must stay modified so that the work is not lost.
  gui::Answers().ExpectFile(SceneFileOf("missing/closing.kor"));  // cannot be created
  gui::Answers().ExpectBox(kIdOk);                                // 50003
  EXPECT_FALSE(W().CanClose());
  EXPECT_EQ(W().Scene.modified, 1);
  gui::Answers().ExpectBox(kIdYes);
  gui::Answers().ExpectFile(SceneFileOf("closing.kor"));
  EXPECT_TRUE(W().CanClose());
  EXPECT_TRUE(std::filesystem::exists(SceneFileOf("closing.kor")));
  EXPECT_EQ(W().Scene.modified, 0);
  // A reference to the live list, so the size check at the end also sees boxes raised after this
  // point.
  const auto& boxes = gui::Answers().Boxes();
  // Cancel, No, Yes, Yes, the error, Yes: the error is therefore at index 4.
  ASSERT_EQ(boxes.size(), 6u);
  EXPECT_EQ(boxes[0].text, "The landscape has been modified. Save before closing?");
  // The mask keeps the low byte, which holds the buttons and the icon, and drops the other flags.
  EXPECT_EQ(boxes[0].flags & 0xff, static_cast<unsigned>(kMbYesNoCancel | kMbIconQuestion));
  EXPECT_EQ(boxes[4].text, "Impossible to create file");

  // With the main view hidden nothing is asked.
  W().Scene.modified = 1;
  W().Views[0]->Widget()->hide();
  EXPECT_TRUE(W().CanClose());
  EXPECT_EQ(boxes.size(), 6u);
}

TEST_F(SceneWindowTest, SaveKeepsTheHeaderTextsAndFallsBackToSaveAs) {
  KindTable()[0].collections.assign(2, TFamily{});
  // Set to 1 so that the zeros checked after the save prove that saving cleared them.
  for (TFamily& family : KindTable()[0].collections) family.verified = 1;
  const std::string path = SceneFileOf("valley.kor");
  // The file must exist with its texts beforehand: Save takes them from there, as the window
  // itself was never given any.
  WriteSceneWithTexts(path, "A green valley", "Valley");
  std::strcpy(W().Scene.sceneFileName, path.c_str());
  W().Scene.modified = 1;
  W().SendCommand(10159);
  EXPECT_TRUE(gui::Answers().FileDialogs().empty());
  ExpectHeader(path, "A green valley", "Valley");
  EXPECT_EQ(W().Scene.modified, 0);
  EXPECT_EQ(host_->caption, "Korvandelmir 2 - valley.kor");
  for (const TFamily& family : KindTable()[0].collections) EXPECT_EQ(family.verified, 0);
  // The table is shared by the whole program, so the two entries must not reach the next test.
  KindTable()[0].collections.clear();

  // A new scene, in any case, and a deleted file ask for a name.
  const struct {
    std::string scenePath;
    std::string chosen;
  } cases[] = {{"noname.kor", "first"}, {"Noname.KOR", "second.kor"}, {SceneFileOf("deleted.kor"), "third.kor"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenePath);
    std::strcpy(W().Scene.sceneFileName, c.scenePath.c_str());
    gui::Answers().ExpectFile(SceneFileOf(c.chosen));
    W().SendCommand(10159);
    ASSERT_FALSE(gui::Answers().FileDialogs().empty());
    const FileDialogRequest& asked = gui::Answers().FileDialogs().back();
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.title, "Save the landscape");
    EXPECT_NE(asked.filters.find("*.kor"), std::string::npos);
    // Only "first" needs the suffix: it must come back as first.kor, while the others are kept as
    // typed.
    const std::string saved = SceneFileOf(c.chosen == "first" ? "first.kor" : c.chosen);
    EXPECT_STREQ(W().Scene.sceneFileName, saved.c_str());
    // There was no file at the chosen path to take texts from, so both are empty, even though the
    // window has just saved valley.kor with its own.
    ExpectHeader(saved, "", "");
  }
  // The placeholder name is relative, so a wrong write would land in the working directory.
  EXPECT_FALSE(std::filesystem::exists("noname.kor"));
}

// Save as over a scene asks first and starts from the texts of its header;
// a confirmed dialog makes the landscape collections check again, a
// cancelled one leaves them.
TEST_F(SceneWindowTest, SaveAsOverAFileAsksFirst) {
  const std::string path = SceneFileOf("taken.kor");
  WriteSceneWithTexts(path, "A valley\r\nin spring", "Spring");
  const auto landscapesVerified = [] {
    for (TFamily& family : KindTable()[0].collections) family.verified = 1;
  };
  const auto verifiedCount = [] {
    return std::count_if(KindTable()[0].collections.begin(), KindTable()[0].collections.end(),
                         [](const TFamily& family) { return family.verified != 0; });
  };
  KindTable()[0].collections.assign(2, TFamily{});
  landscapesVerified();
  std::strcpy(W().Scene.sceneFileName, "before.kor");
  // Giving up in the file dialog raises no overwrite question, so this first attempt adds a dialog
  // but no box to the counts at the end.
  gui::Answers().ExpectFile(std::nullopt);
  W().SendCommand(10161);
  EXPECT_EQ(verifiedCount(), 2);

  gui::Answers().ExpectFile(path);
  gui::Answers().ExpectBox(kIdCancel);
  W().SendCommand(10161);
  ExpectHeader(path, "A valley\r\nin spring", "Spring");
  EXPECT_STREQ(W().Scene.sceneFileName, "before.kor");
  // The flags are cleared although the overwrite was refused: they depend on the confirmed file
  // dialog, not on a finished save.
  EXPECT_EQ(verifiedCount(), 0);

  // Set again, or the zero count after the second attempt would only repeat the first result.
  landscapesVerified();
  W().Scene.modified = 1;
  gui::Answers().ExpectFile(path);
  gui::Answers().ExpectBox(kIdOk);
  W().SendCommand(10161);
  ExpectHeader(path, "A valley\r\nin spring", "Spring");
  EXPECT_STREQ(W().Scene.sceneFileName, path.c_str());
  EXPECT_EQ(W().Scene.modified, 0);
  EXPECT_EQ(verifiedCount(), 0);
  KindTable()[0].collections.clear();

  ASSERT_EQ(gui::Answers().FileDialogs().size(), 3u);
  const FileDialogRequest& asked = gui::Answers().FileDialogs().back();
  EXPECT_EQ(asked.title, "Save the landscape");
  EXPECT_EQ(asked.defaultSuffix, "kor");
  EXPECT_FALSE(asked.confirmOverwrite);  // the 50104 question below is ours
  ASSERT_EQ(gui::Answers().Boxes().size(), 2u);
  EXPECT_EQ(gui::Answers().Boxes()[0].text, "File " + path + " already exists. Overwrite?");
  EXPECT_EQ(gui::Answers().Boxes()[0].flags & 0xff, static_cast<unsigned>(kMbOkCancel | kMbIconQuestion));
}

TEST_F(SceneWindowTest, TheCameraMenuHoldsTenOfTwelveCamerasWithTheirKeys) {
  // Two more than the menu takes, so that the limit of ten is reached.
  for (int k = 0; k < 12; ++k) {
    TCamera camera;
    camera.SetName(("Camera " + std::to_string(k + 1)).c_str());
    W().Scene.storedCameras->Add(camera);
  }
  W().Scene.activeStoredCamera = 2;
  W().BuildCameraMenu();
  W().BuildCameraMenu();  // rebuilt, not appended
  // The texts and check marks checked below come from the enablers, so they have to run before the
  // items are read.
  host_->cameras.EnableItems();
  const QList<QAction*> items = host_->cameras.Menu()->actions();
  ASSERT_EQ(items.size(), 10);
  for (int k = 0; k < 10; ++k) {
    // Ids go up in steps of 100, from 10124 to 11024. Names count from 1 but keys from 0, so the
    // active index 2 is "Camera 3" with Ctrl+2.
    EXPECT_EQ(items[k]->data().toInt(), 10124 + 100 * k);
    EXPECT_EQ(items[k]->text(), QString("Camera %1\tCtrl+%2").arg(k + 1).arg(k));
    // Named, checked and enabled by their enabler: each names a stored camera.
    EXPECT_TRUE(items[k]->isEnabled());
    EXPECT_EQ(items[k]->isChecked(), k == 2) << k;
  }
}

TEST_F(SceneWindowTest, CommandsAreAskedBeforeTheMenuOpensAndBeforeAKeySends) {
  host_->file.EnableItems();
  QAction* save = host_->file.Item(10159);
  EXPECT_FALSE(save->isEnabled());  // not modified
  EXPECT_TRUE(host_->file.Item(10161)->isEnabled());
  W().Scene.modified = 1;
  host_->file.EnableItems();
  EXPECT_TRUE(save->isEnabled());

  // An enabler row counts only for a command that something on the route
  // carries out: without a handler the item is grey whatever the row says.
  // Display timeline has a row that would enable it here (the views
  // shown), but no handler until the time line's maker is set.
  auto* mesh = new TMesh(0);
  ASSERT_TRUE(W().AddObject(mesh, -1, -1));
  // One selected mesh meets both kinds of row in the table: those that want a selection and the
  // one that wants a single mesh.
  W().SelectOnly(mesh);
  const struct {
    int id;
    unsigned flags;
    bool enabled;
  } cases[] = {
      {128, 0, true},                              // Save object: a handler, its row wants a selection
      {10161, 0, true},                            // Save as: a handler, its row wants the views
      {1005, TCommandEnabler::kNonSender, true},   // Delete: a handler, its row wants a selection
      {5000, 0, true},                             // Cut: likewise
      {108, 0, false},                             // Undo: a handler, but no snapshot yet
      {10001, 0, true},                            // Display material summary: a handler and its row
      {10143, 0, true},                            // Edit object: a handler, its row wants one mesh
      {13465, 0, true},                            // Edit object too: a handler, no row
      {2121, 0, false},                            // Display timeline: a row, no maker, no handler
  };
  for (const auto& c : cases) {
    TCommandEnabler enabler(c.id, c.flags);
    W().EnableCommand(enabler);
    EXPECT_EQ(enabler.Enabled(), c.enabled) << c.id;
  }
  // The rows themselves enable the two seams.
  for (int id : {10001, 10143}) {
    TCommandEnabler row(id);
    // Asks the row alone. EnableCommand would not tell a row from its absence, since 13465 is
    // enabled there with no row at all.
    W().FindEnabler(row);
    EXPECT_TRUE(row.Handled() && row.Enabled()) << id;
  }
  // Leaves nothing selected while the handler of 128 remains, so only its row can turn the item
  // off.
  W().SetObjectSelected(mesh, false);
  TCommandEnabler saveObject(128);
  W().EnableCommand(saveObject);
  EXPECT_FALSE(saveObject.Enabled()) << "the row still decides for a command that is handled";

  DisplayPicture picture;
  TCommandEnabler last(10483);
  W().EnableCommand(last);
  EXPECT_FALSE(last.Enabled());  // no display window yet
  // The host keeps a bare pointer to this local, which is why it is reset before the test ends.
  host_->display = &picture;
  picture.SetPictureSize(8, 8, true);
  picture.WindowWidth = picture.WindowHeight = 20;
  TCommandEnabler again(10483);
  W().EnableCommand(again);
  EXPECT_TRUE(again.Enabled());
  host_->display = nullptr;

  W().Views[0]->Widget()->hide();  // hidden main view: every scene command greys
  TCommandEnabler render(10344);
  W().EnableCommand(render);
  EXPECT_FALSE(render.Enabled());
}

TEST_F(SceneWindowTest, TheCameraComesToTheCurrentTimeAndTheLightsFollowUnlessKept) {
  // Both passes use the same window, so each has to take its camera and light out again; a camera
  // left behind would stay the first one.
  for (bool keepLights : {false, true}) {
    SCOPED_TRACE(keepLights);
    auto* camera = new TCamera;
    camera->positionKeys.SetValue(0, TPositionFrame(VECTEUR{0, 0, 0}));
    camera->positionKeys.SetValue(2, TPositionFrame(VECTEUR{100, 40, 0}));
    // Puts the camera at its first key, so that going to time 2 is a real move.
    camera->GetObjectAtTime(nullptr, 0);
    auto* light = new TDirectionLight;
    light->pointsAtCamera = 1;
    light->center = {5, 5, 5};
    W().AddObject(camera, 0, 0);  // the scene's first camera is the active one
    W().AddObject(light, -1, 0);
    const VECTEUR before = camera->GetCenter();
    W().Scene.currentTime = 2;
    W().NotifyChange(0);
    W().UpdateCameraAtTime(keepLights);
    const VECTEUR moved = camera->GetCenter() - before;
    // Guards the comparison below: with a camera that stood still, both cases would expect the
    // light at (5, 5, 5).
    EXPECT_GT(moved.x, 1);
    // A following light is shifted by the camera's own move. For the full move of (100, 40, 0) it
    // would go from (5, 5, 5) to (105, 45, 5).
    const VECTEUR expected = keepLights ? VECTEUR{5, 5, 5} : VECTEUR{5 + moved.x, 5 + moved.y, 5 + moved.z};
    EXPECT_NEAR(light->center.x, expected.x, 1e-6);
    EXPECT_NEAR(light->center.y, expected.y, 1e-6);
    // The same single bit in both passes: moving the lights along adds no flag of its own.
    EXPECT_EQ(W().GetChangeFlags(), 0x80u);
    // Taken out of the scene before the delete, so that the window never holds a pointer to a
    // deleted object.
    W().RemoveObject(camera);
    W().RemoveObject(light);
    delete camera;
    delete light;
  }
}

TEST_F(SceneWindowTest, CommandsRunWithTheDrawingThreadParkedAndRedrawsResetIt) {
  TDrawThread thread;  // never started
  SetDrawThread(&thread);
  // Set to idle so that the reset state checked next can only come from RedrawViews.
  thread.SetIdle();
  W().RedrawViews(true);
  EXPECT_EQ(thread.GetState(), TDrawThread::kReset);
  // Read after the redraw, so that only suspensions taken for the command count. The cancelled
  // dialog keeps the command from saving anything.
  const auto before = thread.SuspensionsTaken();
  gui::Answers().ExpectFile(std::nullopt);
  W().SendCommand(10161);
  EXPECT_GT(thread.SuspensionsTaken(), before);
  EXPECT_EQ(thread.SuspendCount(), 0);  // each suspension resumed
  // The thread object is a local, so the shared pointer must be dropped before it goes out of
  // scope.
  SetDrawThread(nullptr);
}

TEST_F(SceneWindowTest, TheStatusBarCountsAndShowsTheZoomWithTheMainView) {
  // The scale is shown as a percentage, so 0.5 becomes 50%.
  W().Scene.viewScale = 0.5f;
  W().UpdateStatusBar();
  EXPECT_EQ(host_->status.objects, "1 object - 0 light");
  EXPECT_EQ(host_->status.zoom, "Zoom: 50%");
  // Without the main view there is no zoom to report, so the text must become empty rather than
  // keep the old 50%.
  W().Views[0]->Widget()->hide();
  W().UpdateStatusBar();
  EXPECT_EQ(host_->status.zoom, "");
}

}  // namespace
