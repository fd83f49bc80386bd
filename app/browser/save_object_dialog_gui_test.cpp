// Save object's dialog: its look, the name it appends, the title it gives.
#include "app/browser/save_object_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <filesystem>
#include <memory>
#include <string>

#include "app/browser/description_dialogs.h"
#include "app/scene/scene_file.h"
#include "app/test_support/gui_harness.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/sphere.h"

namespace {

namespace fs = std::filesystem;

TEST(SaveObjectDialog, TheDialogOfObjectFilesOnTheObjectsFolder) {
  fs::create_directories(gui::Home() + "/Objects");
  DescriptionFileDialog dialog(nullptr, "Save object", "vob", 15007, true);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Save object");
  EXPECT_EQ(dialog.defaultSuffix().toStdString(), "vob");
  EXPECT_EQ(dialog.directory().absolutePath().toStdString(), gui::Home() + "/Objects");
  dialog.selectFile("Sphere.vob");
  dialog.TitleEdit()->setText("Sphere");
  dialog.show();
  gui::Pump();
  EXPECT_FALSE(gui::Screenshot(&dialog, "save_object_dialog").empty());
}

TEST(SaveObjectDialog, AppendsTheExtensionAndTheFileReadsBackUnderItsName) {
  fs::create_directories(gui::Home() + "/Objects");
  const std::string typed = gui::Home() + "/Objects/pebble";
  std::error_code error;
  fs::remove(typed + ".vob", error);
  TPaysage scene;
  Sph sphere(0);
  sphere.SetName("Pebble");
  gui::Answers().ExpectFile(typed);
  ASSERT_TRUE(SaveObjectDialog(nullptr, scene, sphere));
  ASSERT_TRUE(fs::is_regular_file(typed + ".vob"));
  TPaysage into;
  std::unique_ptr<BasicObject> back;
  ASSERT_TRUE(ImportObjectFile(into, back, typed + ".vob", nullptr, nullptr));
  EXPECT_STREQ(back->name, "Pebble");
  gui::Answers().ExpectFile(std::nullopt);
  EXPECT_FALSE(SaveObjectDialog(nullptr, scene, sphere));  // cancelled
}

}  // namespace
