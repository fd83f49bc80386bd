/*
 * Runs the two save dialogs with scripted answers and checks what is asked, in which folder, and
 * what reaches the caller's variables. Each case queues its answers before the call, because the
 * dialogs run inside it, and compares the results afterwards. The scripted answerer keeps its
 * record across cases, so message boxes are counted from a starting number and the latest file
 * request is taken from the end.
 */
#include "app/render/save_picture_dialog.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/ui_context.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/test_files.h"

namespace {

TEST(SavePictureAsDialog, AsksBeforeAnExistingFileThenTakesTheOptions) {
  TempFolder folder;
  // Three bytes of plain text are enough: the dialogs only ask whether the file exists, and the
  // contents are compared at the end.
  ASSERT_TRUE(WriteFileBytes(folder.File("old.jpg"), {'o', 'l', 'd'}));
  const std::string fresh = folder.File("new.jpg"), old = folder.File("old.jpg");
  // An empty optional means that the step must not come up: a refused overwrite, for example,
  // never reaches the options.
  struct Case {
    const char* what;
    std::optional<std::string> chosen;
    std::optional<int> overwrite;  // the answer to 50104, when it is asked
    std::optional<int> options;    // the button that ends the options dialog, when it runs
    bool result;
  } cases[] = {
      {"file dialog cancelled", std::nullopt, std::nullopt, std::nullopt, false},
      {"new file, OK", fresh, std::nullopt, kIdOk, true},
      {"new file, options cancelled", fresh, std::nullopt, kIdCancel, false},
      {"existing file, overwrite refused", old, kIdCancel, std::nullopt, false},
      {"existing file, overwrite, OK", old, kIdOk, kIdOk, true},
      {"existing file, overwrite, options cancelled", old, kIdOk, kIdCancel, false},
  };
  for (const Case& c : cases) {
    std::string path = "/scenes/out.bmp";
    // Starting values that differ from what a JPEG name yields, format 2 and depth 24, so that a
    // change and its absence can both be seen.
    std::int32_t format = 0, depth = 8, quality = 80;
    std::uint8_t dither = 1;
    gui::Answers().ExpectFile(c.chosen);
    if (c.overwrite) gui::Answers().ExpectBox(*c.overwrite);
    // Boxes from earlier cases are still in the list, so only the increase counts.
    const std::size_t boxes = gui::Answers().Boxes().size();
    bool optionsRan = false;
    if (c.options) {
      // Runs while SavePictureAsDialog is waiting in its options dialog, so the locals captured by
      // reference are still alive.
      gui::OnNextModal([&](QWidget* modal) {
        optionsRan = true;
        EXPECT_EQ(modal->windowTitle().toStdString(), "Picture quality options") << c.what;
        // Buttons are found by object name, which is their command number in decimal.
        gui::Click(modal->findChild<QWidget*>(QString::number(*c.options)));
      });
    }
    EXPECT_EQ(SavePictureAsDialog(nullptr, path, &format, &depth, &quality, &dither), c.result) << c.what;
    EXPECT_EQ(optionsRan, c.options.has_value()) << c.what;
    // Only a confirmed choice changes the caller's name and options.
    EXPECT_EQ(path, c.result ? *c.chosen : std::string("/scenes/out.bmp")) << c.what;
    // Both chosen names end in .jpg, which sets format 2, and OK on a JPEG sets depth 24 in place
    // of the 8 handed in.
    EXPECT_EQ(format, c.result ? 2 : 0) << c.what;
    EXPECT_EQ(depth, c.result ? 24 : 8) << c.what;
    // An ASSERT, since back() below needs the box to be there.
    ASSERT_EQ(gui::Answers().Boxes().size(), boxes + (c.overwrite ? 1 : 0)) << c.what;
    if (c.overwrite) {
      const ScriptedAnswerer::Asked& box = gui::Answers().Boxes().back();
      EXPECT_EQ(box.text, "File " + old + " already exists. Overwrite?") << c.what;
      EXPECT_EQ(box.flags, unsigned(kMbOkCancel | kMbIconQuestion)) << c.what;
    }
    const FileDialogRequest& request = gui::Answers().FileDialogs().back();
    EXPECT_TRUE(request.save);
    EXPECT_FALSE(request.confirmOverwrite) << "the question is the program's own";
    EXPECT_EQ(request.title, "Save picture as");
    EXPECT_EQ(request.folder, gui::Home() + "/Pictures");
    EXPECT_EQ(request.file, "/scenes/out.bmp");
    EXPECT_EQ(request.defaultSuffix, "bmp");
  }
  // Even the confirmed overwrite leaves the old bytes, and the new name never appears in the
  // folder.
  EXPECT_EQ(ReadFileBytes(old), (std::vector<std::uint8_t>{'o', 'l', 'd'})) << "the dialogs write no file";
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"old.jpg"});
}

}  // namespace

namespace {

// The animation's name: the same questions, no options; the path changes
// only when a name was chosen and confirmed.
TEST(SaveAnimationAsDialog, ChoosesANameInTheAnimationsFolderWithoutOptions) {
  TempFolder folder;
  ASSERT_TRUE(WriteFileBytes(folder.File("old.avi"), {'o', 'l', 'd'}));
  // The capital suffix shows that the name comes back exactly as chosen; the .bmp stands for a
  // picture sequence and must not be turned into an .avi.
  const std::string fresh = folder.File("New.AVI"), old = folder.File("old.avi"), frames = folder.File("f.bmp");
  struct Case {
    const char* what;
    std::optional<std::string> chosen;
    std::optional<int> overwrite;
    bool result;
  } cases[] = {
      {"cancelled", std::nullopt, std::nullopt, false},
      {"new file, its case kept", fresh, std::nullopt, true},
      {"a picture sequence", frames, std::nullopt, true},
      {"existing, refused", old, kIdCancel, false},
      {"existing, overwritten", old, kIdOk, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = "/scenes/anim.avi";
    gui::Answers().ExpectFile(c.chosen);
    // Queued only where the chosen file exists; for the other cases the box count below must not
    // rise.
    if (c.overwrite) gui::Answers().ExpectBox(*c.overwrite);
    const std::size_t boxes = gui::Answers().Boxes().size();
    EXPECT_EQ(SaveAnimationAsDialog(nullptr, path), c.result);
    EXPECT_EQ(path, c.result ? *c.chosen : std::string("/scenes/anim.avi"));
    EXPECT_EQ(gui::Answers().Boxes().size(), boxes + (c.overwrite ? 1 : 0));
    const FileDialogRequest& asked = gui::Answers().FileDialogs().back();
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.title, "Save animation as");
    EXPECT_EQ(asked.file, "/scenes/anim.avi");
    EXPECT_EQ(asked.defaultSuffix, "avi");
    EXPECT_FALSE(asked.confirmOverwrite);
    // "/Animations" has 11 characters, so this compares the end of the folder and leaves the
    // program's own folder open.
    EXPECT_EQ(asked.folder.substr(asked.folder.size() - 11), "/Animations");
    // rfind from position 0 can match only at the start, so the result 0 means that the filters
    // begin with this text.
    EXPECT_EQ(asked.filters.rfind("All animation files  (*.avi *.bmp *.gif *.jpg *.tga);;Audio Video Interleaved  (*.avi)", 0), 0u);
  }
}

}  // namespace
