// The plant and object file commands in the program: by id and by key on
// the frame, through the browser and the answerer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMainWindow>
#include <QWidget>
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
#include "app/shell/counters_file.h"
#include "app/shell/kor_app.h"
#include "app/shell/sdi_frame.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/aggregate.h"
#include "engine/materials/texture.h"

namespace {

// Our file as the independent walker reads it from the format's tables
// ("path value" lines), its preview decoded by Pillow.
std::string WalkObjectFile(const std::string& path) {
  const std::string gif = path + ".preview.gif";
  std::string lines, decoded;
  EXPECT_EQ(RunProgram({"/usr/bin/python3", KOR_KIND_FILES_SCRIPT, "walk", path, gif}, &lines, true), 0) << lines;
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
    for (const char* name : {"Environment/kor2.env", "Environment/Ravu.env", "$backup$.kor", "LASTDRAW.$$$"}) {
      std::error_code error;
      fs::remove(gui::Home() + "/" + name, error);
    }
    fs::create_directories(gui::Home() + "/Environment");
    ASSERT_TRUE(WriteCounters(gui::Home() + "/Environment/Ravu.env", {0, 0, 3}));  // no tutorial offer
    ASSERT_TRUE(app_.Start());
    frame_ = app_.MainFrame()->Frame();
    window_ = app_.SceneWindowOf();
    EXPECT_FALSE(app_.IdleAction(0));
    ASSERT_TRUE(window_->MainViewShown());
    frame_->activateWindow();
  }
  void TearDown() override {
    window_->Scene.modified = 0;  // closes without the save question
    EXPECT_TRUE(app_.CanClose());
  }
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
// choosing path; the browser's cells are half of a 100 x 100 preview.
void BrowseByFile(const std::string& path) {
  gui::OnNextModal([](QWidget* browser) {
    QWidget* cell = browser->findChild<QWidget*>(QString::number(TBrowser::kIdFirstCell));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->width(), 56);  // the picture and its frame
    EXPECT_EQ(cell->height(), 56);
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

}  // namespace
