// "Open a function" and "Save function": what each reads and writes, the
// preview of the file under the cursor, and the browser's File for functions.
#include "app/editors/functions/function_files.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/browser/browser.h"
#include "app/browser/description_dialogs.h"
#include "app/editors/functions/function_picture.h"
#include "app/editors/functions/function_test_fixtures.h"
#include "app/platform/answerer.h"
#include "app/scene/data_stream.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/shell/kind_table.h"
#include "app/test_support/gui_harness.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"

namespace {

// Copies the pixel rows out, so that two pictures can be compared as plain vectors. A 100 by 100
// picture has a stride of 300 bytes, which gives 30000 in all.
std::vector<std::uint8_t> Bytes(const TDib24& picture) {
  AccesDib24 pixels(picture);
  return std::vector<std::uint8_t>(pixels.GetBits(), pixels.GetBits() + picture.Stride() * picture.Height());
}

// A function file of its own, with a striped preview and a title.
struct StoredFunction {
  std::string path;
  Fonction3D function = ThreeLayerFractalFunction(2, 0);
  TDib24 picture{100, 100};
  std::vector<std::uint8_t> kept;  // the preview as the file gives it back

  explicit StoredFunction(const std::string& name) : path(gui::HomeFile(name)) {
    // The name may carry a subfolder, as in "Functions/kept.fnc", which has to exist before the
    // file is written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    {
      // The inner block ends this pixel access before the picture is handed to the writer.
      AccesDib24 pixels(picture);
      // A row is 300 bytes, so i / 300 is the row number: rows 0 to 9 get 40, rows 10 to 19 get
      // 220, and the pattern repeats every 20 rows.
      for (int i = 0; i < 30000; ++i) pixels.GetBits()[i] = static_cast<std::uint8_t>((i / 300) % 20 < 10 ? 40 : 220);
    }
    std::string description = "Grey stripes", title = "Striped";
    EXPECT_EQ(SaveKindFile(path, [&](TDataStream& s) { return WriteFunctionFile(function, s, picture, &description, &title); }),
              SaveResult::kSaved);
    // Reading the file straight back gives the bytes that later tests expect, so they compare with
    // what the format returns and not with the stripes as drawn.
    Fonction3D read;
    TDib24 back(100, 100);
    EXPECT_TRUE(ReadKindFile(path, [&](TDataStream& s) { return ReadFunctionFile(read, s, &back, nullptr, nullptr); }));
    kept = Bytes(back);
  }
};

TEST(FunctionFiles, OpenReadsTheConfirmedFileAndLeavesTheFunctionOtherwise) {
  const StoredFunction stored("stripes.fnc");
  const std::string junk = gui::HomeFile("junk.fnc");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // dialog reads it.
  std::ofstream(junk) << "no function";
  struct Case {
    const char* what;
    std::optional<std::string> chosen;
    // An empty optional stands for Cancel. Junk is confirmed like a real file but fails to read,
    // so both ways of returning false are covered.
    bool opened;
  } cases[] = {{"a function file", stored.path, true}, {"junk", junk, false}, {"cancel", std::nullopt, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Differs from the stored function, so an unwanted assignment would show up in the comparison
    // with before.
    Fonction3D function = ThreeLayerFractalFunction(0, 3);
    const Fonction3D before = function;
    TDib24 picture(100, 100);
    picture.Gris();
    std::string path = "unchanged";
    gui::Answers().ExpectFile(c.chosen);
    const std::size_t boxes = gui::Answers().Boxes().size();
    // Only the junk case raises a message box; Cancel must return without one.
    if (c.chosen && !c.opened) gui::Answers().ExpectBox(kIdOk);
    EXPECT_EQ(OpenFunctionDialog(nullptr, function, picture, &path), c.opened);
    ASSERT_FALSE(gui::Answers().FileDialogs().empty());
    EXPECT_EQ(gui::Answers().FileDialogs().back().title, "Open a function");
    EXPECT_EQ(gui::Answers().FileDialogs().back().folder, gui::HomeFile("Functions"));
    if (c.opened) {
      Fonction3D want = stored.function;
      // The function read back is expected to carry 100 preview rows, so the copy is adjusted
      // before the whole comparison.
      want.previewRows = 100;
      EXPECT_TRUE(function == want);
      EXPECT_TRUE(Bytes(picture) == stored.kept);
      EXPECT_EQ(path, stored.path);
      continue;
    }
    EXPECT_TRUE(function == before);
    // Gris filled the picture with 192 in each of its 30000 bytes, and a failed or cancelled open
    // must leave them so.
    EXPECT_EQ(Bytes(picture), std::vector<std::uint8_t>(30000, 192));
    EXPECT_EQ(path, "unchanged");
    if (c.chosen) {
      // One box more than before the call shows that the failure was reported exactly once.
      ASSERT_EQ(gui::Answers().Boxes().size(), boxes + 1);
      EXPECT_NE(gui::Answers().Boxes().back().text.find(junk), std::string::npos);
      EXPECT_EQ(gui::Answers().Boxes().back().flags & kMbIconError, unsigned{kMbIconError});
    }
  }
}

// The file under the cursor shows its stored preview and title while the
// functions' flag is set; the box shows and sets that flag.
TEST(FunctionFiles, TheOpenDialogPreviewsTheFileUnderTheCursor) {
  const StoredFunction stored("stripes.fnc");
  // A reference into the shared environment: the dialog changes this same byte, so its old value
  // is put back at the end for other tests.
  std::uint8_t& flag = EngineEnvironment().BrowsePreview[2];
  const std::uint8_t saved = flag;
  flag = 1;
  Fonction3D function = ThreeLayerFractalFunction(0, 3);
  const Fonction3D before = function;
  TDib24 picture(100, 100);
  // With no answerer installed the real dialog runs instead of a scripted reply. The previous one
  // is kept and reinstalled as soon as the modal is up.
  Answerer* scripted = InstallAnswerer(nullptr);
  // A failed ASSERT inside the callback leaves only the callback, so this flag shows that it ran
  // to its last checks.
  bool checked = false;
  gui::OnNextModal([&](QWidget* modal) {
    auto* dialog = dynamic_cast<DescriptionFileDialog*>(modal);
    InstallAnswerer(scripted);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Open a function");
    ASSERT_NE(dialog->PreviewBox(), nullptr);
    EXPECT_TRUE(dialog->PreviewBox()->isChecked());
    // Stands in for moving the cursor onto the file, which makes the form read it and fill the
    // control.
    dialog->SelectionChanged(QString::fromStdString(stored.path));
    auto* shown = dynamic_cast<TImageFonction3D*>(dialog->PreviewControl());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisibleTo(dialog));
    EXPECT_TRUE(Bytes(shown->PictureDib()) == stored.kept);
    EXPECT_EQ(dialog->TitleLabel()->text().toStdString(), "Striped");
    // Browsing leaves the caller's function alone.
    EXPECT_TRUE(function == before);
    gui::Screenshot(dialog, "open_function_dialog");
    // Clearing the box must both write 0 to the shared flag and hide the control.
    dialog->PreviewBox()->setChecked(false);
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(shown->isVisibleTo(dialog));
    // This path does not read, so setting the box again must not bring back the earlier preview or
    // title.
    dialog->SelectionChanged(QString::fromStdString(gui::HomeFile("none.fnc")));
    dialog->PreviewBox()->setChecked(true);
    EXPECT_FALSE(shown->isVisibleTo(dialog));
    EXPECT_EQ(dialog->TitleLabel()->text().toStdString(), "");
    checked = true;
    dialog->reject();
  });
  EXPECT_FALSE(OpenFunctionDialog(nullptr, function, picture));
  // Repeated here in case the modal never opened and the callback did not restore it.
  InstallAnswerer(scripted);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(function == before);
  flag = saved;
}

TEST(FunctionFiles, SaveWritesTheFunctionWithItsPictureAndKeepsTheOldFileOnRefusal) {
  const StoredFunction old("Functions/kept.fnc");
  // Taken before any save, inside a lambda so that the stream is closed again once the bytes are
  // copied.
  const std::vector<std::uint8_t> oldBytes = [&] {
    std::ifstream in(old.path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }();
  Fonction3D function = ThreeLayerFractalFunction(5, 3);
  TDib24 picture(100, 100);
  picture.Blanc();
  // Refusing to replace writes nothing and answers false.
  gui::Answers().ExpectFile(old.path);
  // Answers the question about replacing the existing file, which comes after the file dialog has
  // given its path.
  gui::Answers().ExpectBox(kIdCancel);
  EXPECT_FALSE(SaveFunctionDialog(nullptr, function, picture));
  std::ifstream in(old.path, std::ios::binary);
  EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), oldBytes);
  // Accepted, the file holds the function.
  gui::Answers().ExpectFile(old.path);
  // The same target is now accepted, so the save goes through to the write.
  gui::Answers().ExpectBox(kIdOk);
  EXPECT_TRUE(SaveFunctionDialog(nullptr, function, picture));
  EXPECT_EQ(gui::Answers().FileDialogs().back().title, "Save function");
  EXPECT_EQ(gui::Answers().FileDialogs().back().folder, gui::HomeFile("Functions"));
  Fonction3D read;
  TDib24 back(100, 100);
  ASSERT_TRUE(ReadKindFile(old.path, [&](TDataStream& s) { return ReadFunctionFile(read, s, &back, nullptr, nullptr); }));
  // Takes previewRows out of the comparison, as the read sets it for itself; all other compared
  // fields must match.
  read.previewRows = function.previewRows;
  EXPECT_TRUE(read == function);
}

TEST(FunctionFiles, TheBrowsersFileOpensFunctionsThroughTheirOwnDialog) {
  const StoredFunction stored("stripes.fnc");
  // The kind table is shared by the whole program, so the test works on a filled one and puts this
  // copy back afterwards.
  const KindTableType saved = KindTable();
  FillKindTable(KindTable());
  RegisterFunctionOpenDialog();
  std::string result;
  TBrowser browser(KindTable()[3], 100, 100, result, nullptr);
  gui::Answers().ExpectFile(stored.path);
  // Queued before Execute, which blocks: once the browser is up, its File command opens the
  // function dialog, and the scripted path becomes the browser's result.
  gui::OnNextModal([&](QWidget*) { browser.SendCommand(TBrowser::kIdFile); });
  EXPECT_EQ(browser.Execute(), kIdOk);
  EXPECT_EQ(result, stored.path);
  ASSERT_FALSE(gui::Answers().FileDialogs().empty());
  EXPECT_EQ(gui::Answers().FileDialogs().back().title, "Open a function");
  // Removes the registered dialog so that later tests do not open functions through it.
  SetKindOpenDialog(3, nullptr);
  KindTable() = saved;
}

}  // namespace
