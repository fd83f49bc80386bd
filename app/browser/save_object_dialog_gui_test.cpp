// Save object's dialog: its look, the name it appends, the title it gives.
#include "app/browser/save_object_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/browser/description_dialogs.h"
#include "app/platform/answerer.h"
#include "app/platform/ui_context.h"
#include "app/scene/scene_file.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/test_files.h"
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

// The path is typed without its extension and answered by script; importing the written file then
// shows which name was stored.
TEST(SaveObjectDialog, AppendsTheExtensionAndTheFileReadsBackUnderItsName) {
  fs::create_directories(gui::Home() + "/Objects");
  const std::string typed = gui::Home() + "/Objects/pebble";
  std::error_code error;
  // A pebble.vob left from an earlier run would raise the overwrite question, and no answer to it
  // is scripted here.
  fs::remove(typed + ".vob", error);
  TPaysage scene;
  Sph sphere(0);
  sphere.SetName("Pebble");
  gui::Answers().ExpectFile(typed);
  ASSERT_TRUE(SaveObjectDialog(nullptr, scene, sphere));
  ASSERT_TRUE(fs::is_regular_file(typed + ".vob"));
  // Read into a second scene, so the name checked comes from the file and not from the sphere in
  // memory.
  TPaysage into;
  std::unique_ptr<BasicObject> back;
  ASSERT_TRUE(ImportObjectFile(into, back, typed + ".vob", nullptr, nullptr));
  EXPECT_STREQ(back->name, "Pebble");
  gui::Answers().ExpectFile(std::nullopt);
  EXPECT_FALSE(SaveObjectDialog(nullptr, scene, sphere));  // cancelled
}

// Qt's dialog runs: its Title starts with the object's name, which the file
// keeps unless another is typed. Over an existing file, Cancel on 50104
// writes nothing (the dialog was still confirmed); OK replaces the file.
TEST(SaveObjectDialog, TheTitleStartsWithTheNameAndCancelOverAFileWritesNothing) {
  fs::create_directories(gui::Home() + "/Objects");
  const std::string path = gui::Home() + "/Objects/pebble.vob";
  // Known bytes, compared one for one after a refused overwrite.
  const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
  struct Case {
    const char* what;
    bool exists;
    std::optional<int> overwrite;  // the answer to 50104
    const char* typed;              // the title typed, none: as it starts
    bool written;
    const char* name;               // the object's name in the file
  } cases[] = {
      {"new file, the title as it starts", false, std::nullopt, nullptr, true, "Pebble"},
      {"new file, another title", false, std::nullopt, "Boulder", true, "Boulder"},
      {"existing file, overwrite refused", true, kIdCancel, nullptr, false, nullptr},
      {"existing file, overwritten", true, kIdOk, nullptr, true, "Pebble"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code error;
    // All cases share one path, so the file left by the previous case goes first; otherwise a "new
    // file" case would meet the overwrite question.
    fs::remove(path, error);
    if (c.exists) {
      ASSERT_TRUE(WriteFileBytes(path, old));
    }
    TPaysage scene;
    Sph sphere(0);
    sphere.SetName("Pebble");
    // The list of boxes carries over from case to case, so only its growth is checked: one more
    // when an overwrite answer is set, none otherwise.
    const std::size_t boxes = gui::Answers().Boxes().size();
    // With no answerer installed the real Qt dialog runs; the pointer kept here is what puts the
    // scripted one back.
    Answerer* scripted = InstallAnswerer(nullptr);
    if (c.overwrite) gui::Answers().ExpectBox(*c.overwrite);
    std::string startTitle;
    // Registered before the call, because SaveObjectDialog returns only after the modal dialog has
    // closed.
    gui::OnNextModal([&](QWidget* modal) {
      auto* dialog = dynamic_cast<DescriptionFileDialog*>(modal);
      InstallAnswerer(scripted);  // the question after the dialog is scripted
      // A failed ASSERT inside the lambda leaves the lambda alone, not the test body.
      ASSERT_NE(dialog, nullptr);
      // Read before any typing, so this is the title the dialog itself started with.
      startTitle = dialog->TitleEdit()->text().toStdString();
      if (c.typed) dialog->TitleEdit()->setText(c.typed);
      if (!c.typed && !c.exists) gui::Screenshot(dialog, "save_object_dialog_named");
      dialog->selectFile(QString::fromStdString(path));
      dialog->accept();
    });
    const bool saved = SaveObjectDialog(nullptr, scene, sphere);
    // Installed once more in case no dialog opened and the callback never ran; later tests would
    // otherwise start without the scripted answers.
    InstallAnswerer(scripted);
    EXPECT_TRUE(saved);
    EXPECT_EQ(startTitle, "Pebble");
    EXPECT_EQ(gui::Answers().Boxes().size(), boxes + (c.overwrite ? 1 : 0));
    // A refused overwrite leaves the three old bytes, which are compared as they are instead of
    // being imported.
    if (!c.written) {
      EXPECT_EQ(ReadFileBytes(path), old);
      continue;
    }
    TPaysage into;
    std::unique_ptr<BasicObject> back;
    ASSERT_TRUE(ImportObjectFile(into, back, path, nullptr, nullptr));
    EXPECT_STREQ(back->name, c.name);
  }
}

}  // namespace
