// The plant and object file commands in the program: by id and by key on
// the frame, through the browser and the answerer; and a scene of one
// object of each kind, rendered in the window and by the program alone.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMainWindow>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/browser/browser.h"
#include "app/platform/menu.h"
#include "app/platform/message_box.h"
#include "app/platform/ui_context.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/scene/plant_builder.h"
#include "app/scene/species_file.h"
#include "app/scenewindow/kor_child.h"
#include "app/shell/kor_app.h"
#include "app/shell/testdata/opened_scene.h"
#include "app/shell/sdi_frame.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/quick_render.h"
#include "app/test_support/test_files.h"
#include "app/views/draw_thread.h"
#include "app/views/draw_thread_test_support.h"
#include "app/views/kor_wireframe.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/camera.h"
#include "engine/materials/texture.h"
#include "app/test_support/test_paths.h"

namespace {

// Our file as the independent walker reads it from the format's tables
// ("path value" lines), its preview decoded by Pillow.
std::string WalkObjectFile(const std::string& path) {
  const std::string gif = path + ".preview.gif";
  std::string lines, decoded;
  EXPECT_EQ(RunProgram({"/usr/bin/python3", SourcePath("app/scene/testdata/kind_files.py"), "walk", path, gif}, &lines, true), 0) << lines;
  EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c", "import sys; from PIL import Image; print(Image.open(sys.argv[1]).size)", gif},
                       &decoded, true),
            0)
      << decoded;
  EXPECT_EQ(decoded, "(100, 100)\n");
  return lines;
}

namespace fs = std::filesystem;

// A program past its first start, its scene window's views shown.
class ObjectCommands : public testing::Test {
 protected:
  void SetUp() override {
    ForgetEarlierRuns();
    ASSERT_TRUE(app_.Start());
    frame_ = app_.MainFrame()->Frame();
    window_ = app_.SceneWindowOf();
    BeforeTheViewsShow();
    EXPECT_FALSE(app_.IdleAction(0));
    OpenEmptyScene(app_);
    ASSERT_TRUE(window_->MainViewShown());
    frame_->activateWindow();
  }
  void TearDown() override {
    window_->Scene.modified = 0;  // closes without the save question
    EXPECT_TRUE(app_.CanClose());
  }
  virtual void BeforeTheViewsShow() {}
  int Count() const { return window_->Scene.objects->GetItemsInContainer(); }
  BasicObject* SelectedAlone() const {
    return window_->SelectedObjects->GetItemsInContainer() == 1 ? window_->SelectedObjects->At(0) : nullptr;
  }

  TKorApp app_{CommandLine()};
  QMainWindow* frame_ = nullptr;
  TKorChild* window_ = nullptr;
};

// A species of one material, its bark file beside it.
std::string WriteSpecies(const std::string& file, const std::string& name) {
  Texture bark;
  bark.SetName("Bark");
  EXPECT_EQ(SaveKindFile(gui::Home() + "/Plants/bark.mat",
                         [&](TDataStream& stream) { return WriteMaterialFile(bark, stream, nullptr); }),
            SaveResult::kSaved);
  Species species;
  species.speciesNumber = 4;
  species.materials = {{"Plants\\bark.mat", {0, 0.5f, 0}}};
  TurtleState start;
  start.heading = {0, 0, 1};
  species.turtleState = EncodeTurtleState(start);
  TDib24 preview(100, 100);
  const std::string path = gui::Home() + "/" + file;
  EXPECT_EQ(SaveKindFile(path, [&](TDataStream& stream) {
              return WriteSpeciesFile(species, stream, preview, nullptr, &name);
            }),
            SaveResult::kSaved);
  return path;
}

// Answers the next browser through its File button, the open dialog
// choosing path; the browser's cells are half of a preview (100 x 100 unless told).
void BrowseByFile(const std::string& path, QSize cellSize = QSize(56, 56)) {
  gui::OnNextModal([cellSize](QWidget* browser) {
    QWidget* cell = browser->findChild<QWidget*>(QString::number(TBrowser::kIdFirstCell));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->size(), cellSize);  // the picture and its frame
    gui::Click(browser->findChild<QAbstractButton*>(QString::number(TBrowser::kIdFile)));
  });
  gui::Answers().ExpectFile(path);
}

void CancelBrowser() {
  gui::OnNextModal([](QWidget* browser) { gui::Click(browser->findChild<QAbstractButton*>(QString::number(kIdCancel))); });
}

TEST_F(ObjectCommands, VegetationByIdAndByKeyGrowsTheCurrentSpecies) {
  for (int id : {12713, 11844}) {
    TMenu* menu = app_.MainFrame()->MenuWith(id);
    ASSERT_TRUE(menu && menu->Item(id)) << id;
    ASSERT_TRUE(MessageText(id)) << id;
    EXPECT_EQ(menu->Item(id)->statusTip().toStdString(), MessageText(id)) << id;
  }
  const std::string path = WriteSpecies("Plants/Birch.veg", "Birch");
  BrowseByFile(path);
  window_->SendCommand(11844);
  ASSERT_EQ(Count(), 1);
  ASSERT_TRUE(SelectedAlone());
  EXPECT_EQ(SelectedAlone()->type, BasicObject::TypePlant);
  EXPECT_STREQ(SelectedAlone()->name, "Birch");
  EXPECT_EQ(window_->Scene.modified, 1);

  window_->SendCommand(12713);
  EXPECT_EQ(Count(), 2);
  EXPECT_STREQ(SelectedAlone()->name, "Birch 2");
  gui::Key(frame_, Qt::Key_V, Qt::ShiftModifier);
  EXPECT_EQ(Count(), 3);
  EXPECT_STREQ(SelectedAlone()->name, "Birch 3");

  BrowseByFile(path);
  gui::Key(frame_, Qt::Key_V, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Count(), 4);
  EXPECT_TRUE(gui::Answers().Boxes().empty());
}

TEST_F(ObjectCommands, LoadVegetationCancelledOrUnreadableChangesNothing) {
  const std::string good = WriteSpecies("Plants/Pine.veg", "Pine");
  BrowseByFile(good);
  window_->SendCommand(11844);
  ASSERT_EQ(Count(), 1);
  window_->Scene.modified = 0;

  CancelBrowser();
  window_->SendCommand(11844);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(window_->Scene.modified, 0);

  std::vector<std::uint8_t> bytes = ReadFileBytes(good);
  bytes.resize(bytes.size() - 10);
  const std::string cut = gui::Home() + "/Plants/Cut.veg";
  ASSERT_TRUE(WriteFileBytes(cut, bytes));
  BrowseByFile(cut);
  gui::Answers().ExpectBox(kIdOk);
  window_->SendCommand(11844);
  ASSERT_EQ(gui::Answers().Boxes().size(), 1u);
  EXPECT_EQ(gui::Answers().Boxes()[0].text, "Unable to read file " + cut + ".");
  EXPECT_EQ(gui::Answers().Boxes()[0].flags & kMbIconMask, unsigned{kMbIconError});
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(window_->Scene.modified, 0);
  EXPECT_EQ(CurrentPlantSpecies().speciesPath, good);
}

TEST_F(ObjectCommands, LoadAndImportObjectByIdAndByKey) {
  const std::string raw = "0 0 0 10 0 0 0 10 0\n";
  const std::string path = gui::Home() + "/Objects/rock.raw";
  fs::create_directories(gui::Home() + "/Objects");
  ASSERT_TRUE(WriteFileBytes(path, std::vector<std::uint8_t>(raw.begin(), raw.end())));
  for (int id : {127, 11842}) {
    TMenu* menu = app_.MainFrame()->MenuWith(id);
    ASSERT_TRUE(menu && menu->Item(id) && MessageText(id)) << id;
    EXPECT_EQ(menu->Item(id)->statusTip().toStdString(), MessageText(id)) << id;
  }
  window_->Scene.viewOffset = {-30, 40, 5};

  BrowseByFile(path);
  window_->SendCommand(127);
  ASSERT_EQ(Count(), 1);
  ASSERT_TRUE(SelectedAlone());
  EXPECT_STREQ(SelectedAlone()->name, "Rock");
  const VECTEUR centre = SelectedAlone()->GetCenter();
  EXPECT_NEAR(centre.x, 30, 1e-4);
  EXPECT_NEAR(centre.y, 40, 1e-4);
  EXPECT_NEAR(centre.z, 5, 1e-4);
  BrowseByFile(path);
  gui::Key(frame_, Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(Count(), 2);

  gui::Answers().ExpectFile(path);
  window_->SendCommand(11842);
  EXPECT_EQ(Count(), 3);
  ASSERT_FALSE(gui::Answers().FileDialogs().empty());
  EXPECT_EQ(gui::Answers().FileDialogs().back().title, "Load object");
  EXPECT_EQ(window_->Scene.modified, 1);

  // Cancelled: nothing.
  gui::Answers().ExpectFile(std::nullopt);
  window_->SendCommand(11842);
  CancelBrowser();
  window_->SendCommand(127);
  EXPECT_EQ(Count(), 3);
  EXPECT_TRUE(gui::Answers().Boxes().empty());
}

TEST_F(ObjectCommands, SaveObjectWritesTheSelectionUnderTheTypedName) {
  window_->SendCommand(101);
  BasicObject* sphere = SelectedAlone();
  ASSERT_TRUE(sphere);
  const std::string path = gui::Home() + "/Objects/ball.vob";
  fs::create_directories(gui::Home() + "/Objects");
  std::error_code error;
  fs::remove(path, error);

  gui::Answers().ExpectFile(path);
  gui::Key(frame_, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
  ASSERT_TRUE(fs::is_regular_file(path));
  ASSERT_FALSE(gui::Answers().FileDialogs().empty());
  EXPECT_EQ(gui::Answers().FileDialogs().back().title, "Save object");
  EXPECT_TRUE(gui::Answers().Boxes().empty());
  const std::string walked = WalkObjectFile(path);
  EXPECT_NE(walked.find("kind vob\n"), std::string::npos) << walked;
  EXPECT_NE(walked.find("name " + std::string(sphere->name) + "\n"), std::string::npos) << walked;
  EXPECT_NE(walked.find("body.entries.0.type " + std::to_string(BasicObject::TypeSphere) + "\n"), std::string::npos)
      << walked;
  // It loads back as a sphere of the scene's name.
  BrowseByFile(path);
  window_->SendCommand(127);
  ASSERT_TRUE(SelectedAlone());
  EXPECT_EQ(SelectedAlone()->type, BasicObject::TypeSphere);
  EXPECT_STREQ(SelectedAlone()->name, sphere->name);
  window_->SelectOnly(sphere);

  // An existing file: Cancel keeps it as it was; OK replaces it.
  const std::vector<std::uint8_t> before = ReadFileBytes(path);
  gui::Answers().ExpectFile(path);
  gui::Answers().ExpectBox(kIdCancel);
  window_->SendCommand(128);
  ASSERT_EQ(gui::Answers().Boxes().size(), 1u);
  EXPECT_EQ(gui::Answers().Boxes()[0].text, "File " + path + " already exists. Overwrite?");
  EXPECT_EQ(ReadFileBytes(path), before);

  // A file that cannot be made.
  const std::string nowhere = gui::Home() + "/Objects/no such folder/ball.vob";
  gui::Answers().ExpectFile(nowhere);
  gui::Answers().ExpectBox(kIdOk);
  window_->SendCommand(128);
  ASSERT_EQ(gui::Answers().Boxes().size(), 2u);
  EXPECT_EQ(gui::Answers().Boxes()[1].text, "Unable to create file " + nowhere + ".");
  EXPECT_EQ(gui::Answers().Boxes()[1].flags & kMbIconMask, unsigned{kMbIconError});
  EXPECT_FALSE(fs::exists(nowhere));
}

TEST_F(ObjectCommands, ASavedGroupLoadsBackAsTheSameTreeAtTheCentre) {
  window_->SendCommand(101);
  BasicObject* first = SelectedAlone();
  window_->Scene.viewOffset = {-60, 0, 0};
  window_->SendCommand(103);
  window_->SetObjectSelected(first, true);
  ASSERT_EQ(window_->SelectedObjects->GetItemsInContainer(), 2);
  const std::string path = gui::Home() + "/Objects/pair.vob";
  fs::create_directories(gui::Home() + "/Objects");
  std::error_code error;
  fs::remove(path, error);
  gui::Answers().ExpectBox(kIdOk);  // group them
  gui::Answers().ExpectFile(path);
  window_->SendCommand(128);
  ASSERT_EQ(gui::Answers().Boxes().size(), 1u);
  EXPECT_EQ(gui::Answers().Boxes()[0].text, MessageText(50004));
  ASSERT_TRUE(fs::is_regular_file(path));
  // The walker finds the group of three: the group, then its two children.
  const std::string walked = WalkObjectFile(path);
  EXPECT_NE(walked.find("body.entries.0.children 1 2\n"), std::string::npos) << walked;
  EXPECT_EQ(walked.find("body.entries.3."), std::string::npos) << walked;

  window_->Scene.viewOffset = {10, 20, 30};
  BrowseByFile(path);
  window_->SendCommand(127);
  auto* group = dynamic_cast<TAggregate*>(SelectedAlone());
  ASSERT_TRUE(group);
  ASSERT_EQ(group->children->GetItemsInContainer(), 2);
  EXPECT_EQ(group->children->At(0)->type, BasicObject::TypeCube);  // in selection order
  EXPECT_EQ(group->children->At(1)->type, BasicObject::TypeSphere);
  const VECTEUR centre = group->GetCenter();
  EXPECT_NEAR(centre.x, -10, 1e-3);
  EXPECT_NEAR(centre.y, 20, 1e-3);
  EXPECT_NEAR(centre.z, 30, 1e-3);
}

// The scene of one object of each kind, drawn by a drawing thread of the
// test's own, rendered with F9 into the main view, saved, then rendered by
// the program alone without a display.
class OneOfEachKind : public ObjectCommands {
 protected:
  OneOfEachKind() : saved_(EngineEnvironment()) {}
  ~OneOfEachKind() override {
    EngineEnvironment() = saved_;
    SetDrawThread(nullptr);
  }
  void BeforeTheViewsShow() override { SetDrawThread(&thread_); }  // the app starts none of its own
  // Each at a centre of its own, looked at from above.
  void At(double x, double y, double z = 0) { window_->Scene.viewOffset = {-x, y, z}; }
  void Draw() {
    window_->RedrawViews(false);
    DrawUntilIdle(thread_);
    gui::Pump();
  }
  // Where pictures are kept for a person to look at.
  static std::string Kept(const std::string& name) {
    const char* root = std::getenv("KOR_TEST_OUTPUT");
    const std::string folder = std::string(root && *root ? root : "test-output") + "/one_of_each";
    fs::create_directories(folder);
    return folder + "/" + name;
  }

  TDrawThread thread_{std::make_unique<NoPause>()};  // never started

 private:
  TEnvironment saved_;
};

TEST_F(OneOfEachKind, ComposedDrawnRenderedSavedAndRenderedWithoutADisplay) {
  EngineEnvironment().pointsAtCamera = 0;
  frame_->resize(801, 601);
  // File New on the first start's atmosphere: the ground and the main camera,
  // which stands back so that the whole scene shows.
  BrowseByFile(gui::Home() + "/Atmospheres/Default.atm", QSize(106, 56));
  app_.MainFrame()->SendCommand(10278);
  TCamera* camera = nullptr;
  for (int i = 0; i < Count() && !camera; ++i) camera = dynamic_cast<TCamera*>(window_->Scene.objects->At(i));
  ASSERT_TRUE(camera);
  const int before = Count();
  TDrawInfo info;
  info.scene = &window_->Scene;
  camera->MoveTo(300, -200, 40, &info);
  gui::Pump();
  window_->Scene.viewScale = 0.9f;

  // Four rows of four, 70 apart: the primitives, then the plant and the
  // files; the planes and lights where they go, the lights high.
  const auto cell = [&](int i) { At(-105.0 + 70.0 * (i % 4), -105.0 + 70.0 * (i / 4), 30); };
  const int primitives[] = {101, 102, 103, 104, 105, 11845};
  for (int i = 0; i < 6; ++i) {
    cell(i);
    window_->SendCommand(primitives[i]);
  }
  At(0, 0, 5);
  for (int id : {140, 141, 142}) window_->SendCommand(id);
  At(-40, 40, 90);
  for (int id : {129, 10046, 10047}) window_->SendCommand(id);
  ASSERT_EQ(Count(), before + 12);

  At(-105.0 + 70.0 * 2, -105.0 + 70.0, 0);  // the plant stands on the ground
  BrowseByFile(WriteSpecies("Plants/Birch.veg", "Birch"));
  window_->SendCommand(11844);
  fs::create_directories(gui::Home() + "/Objects");
  const std::string raw = gui::Home() + "/Objects/rock.raw";
  const std::string rock = "0 0 0 30 0 0 0 30 0\n0 0 0 0 30 0 10 10 25\n0 0 0 10 10 25 30 0 0\n30 0 0 10 10 25 0 30 0\n";
  ASSERT_TRUE(WriteFileBytes(raw, std::vector<std::uint8_t>(rock.begin(), rock.end())));
  cell(7);
  BrowseByFile(raw);
  window_->SendCommand(127);
  std::string output;
  ASSERT_EQ(RunProgram({"/usr/bin/python3", SourcePath("app/scene/testdata/dxf_files.py"), "write", gui::Home() + "/Objects"}, &output, true), 0) << output;
  cell(8);
  gui::Answers().ExpectFile(gui::Home() + "/Objects/r12.dxf");
  window_->SendCommand(11842);
  ASSERT_TRUE(SelectedAlone());
  SelectedAlone()->Scale(4, 4, 4, nullptr, false);  // the drawing is a few units wide
  // The sphere saved as an object file, then loaded back.
  for (int i = 0; i < Count(); ++i)
    if (window_->Scene.objects->At(i)->type == BasicObject::TypeSphere) {
      window_->SelectOnly(window_->Scene.objects->At(i));
      break;
    }
  const std::string ball = gui::Home() + "/Objects/ball.vob";
  std::error_code error;
  fs::remove(ball, error);
  gui::Answers().ExpectFile(ball);
  window_->SendCommand(128);
  cell(9);
  BrowseByFile(ball);
  window_->SendCommand(127);
  EXPECT_EQ(Count(), before + 16);
  EXPECT_TRUE(gui::Answers().Boxes().empty());

  At(0, 0, 30);
  Draw();
  for (auto& view : window_->Views) ASSERT_NE(view->Core().ShownPicture(), nullptr) << view->Caption();
  gui::Screenshot(window_->Widget(), "scene_window_one_of_each_kind");

  // F9 into the main view, at preview quality.
  UseQuickRender(EngineEnvironment(), true);
  window_->SendCommand(10344);
  gui::Pump();
  ASSERT_TRUE(window_->Views[0]->RenderPicture().bits);
  gui::Screenshot(window_->Widget(), "scene_window_one_of_each_kind_after_f9");

  const std::string scene = Kept("one_of_each.kor"), picture = Kept("one_of_each_160x120.bmp");
  for (const std::string& path : {scene, picture}) fs::remove(path, error);
  gui::Answers().ExpectFile(scene);
  window_->SendCommand(10161);
  ASSERT_TRUE(fs::is_regular_file(scene));
  EXPECT_EQ(window_->Scene.modified, 0);

  TempFolder home;
  ASSERT_EQ(RunProgram({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                        "KOR2_HOME=" + home.File("kor"), "HOME=" + home.Path(), BuildPath("bin/kor2"), "-r", scene, "-o", picture,
                        "-x", "160", "-y", "120", "-q", "1"},
                       &output, true),
            0)
      << output;
  std::string size;
  ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                        "import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                        "print(im.size, len(set(im.convert('RGB').getdata())) > 16)",
                        picture},
                       &size, true),
            0)
      << size;
  EXPECT_EQ(size, "(160, 120) True\n");  // a picture, not one colour
}

}  // namespace
