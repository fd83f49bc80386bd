// "Open a material" and "Save material": what each reads and writes, the
// preview of the file under the cursor, refusals and failed writes.
#include "app/editors/materials/material_files.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/browser/browser.h"
#include "app/browser/description_dialogs.h"
#include "app/editors/materials/material_picture.h"
#include "app/editors/materials/material_renderer.h"
#include "app/editors/materials/material_test_fixtures.h"
#include "app/platform/answerer.h"
#include "app/platform/ui_context.h"
#include "app/scene/data_stream.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/shell/kind_table.h"
#include "app/test_support/gui_harness.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"

namespace material_files_test {

// A material file of its own, with its rendered preview.
struct StoredMaterial {
  std::string path;
  Texture material = VeinedMaterial(0);
  std::vector<std::uint8_t> kept;  // the preview as the file gives it back

  // The file is read back into a second material and that preview's bytes are kept. Tests compare
  // with these and not with the rendered picture, so whatever a save and a load do to a preview
  // does not count as a difference. The folder is made first because a name such as
  // "Materials/kept.mat" lies in a folder below the home one.
  explicit StoredMaterial(const std::string& name) : path(gui::HomeFile(name)) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    material.SetName("Striped");
    EXPECT_TRUE(RenderMaterialPicture(material));
    std::string description = "A veined cube";
    EXPECT_EQ(SaveKindFile(path, [&](TDataStream& s) { return WriteMaterialFile(material, s, &description); }),
              SaveResult::kSaved);
    Texture read;
    EXPECT_TRUE(ReadKindFile(path, [&](TDataStream& s) { return ReadMaterialFile(read, s, nullptr, nullptr); }));
    kept = PictureBytes(read.preview);
  }
};

// Binary mode keeps line endings as they are stored, so two results are equal only when the files
// are, byte for byte. A file that cannot be opened gives an empty vector.
std::vector<char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Runs three outcomes through one body, with nullopt standing for Cancel. Both failures must leave
// the material and the path untouched, but only the junk file brings up an error box.
TEST(MaterialFiles, OpenReadsTheConfirmedFileAndLeavesTheMaterialOtherwise) {
  const StoredMaterial stored("veined.mat");
  const std::string junk = gui::HomeFile("junk.mat");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // dialog reads the file.
  std::ofstream(junk) << "no material";
  struct Case {
    const char* what;
    std::optional<std::string> chosen;
    bool opened;
  } cases[] = {{"a material file", stored.path, true}, {"junk", junk, false}, {"cancel", std::nullopt, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Texture material = VeinedMaterial(3);
    const Texture before = material;
    std::string path = "unchanged";
    gui::Answers().ExpectFile(c.chosen);
    // The list of boxes carries over from case to case, so the count taken here is what shows that
    // exactly one box came from this case.
    const std::size_t boxes = gui::Answers().Boxes().size();
    // Answers are queued before the call, because the dialog and its box run inside it.
    if (c.chosen && !c.opened) gui::Answers().ExpectBox(kIdOk);
    EXPECT_EQ(OpenMaterialDialog(nullptr, material, &path), c.opened);
    ASSERT_FALSE(gui::Answers().FileDialogs().empty());
    EXPECT_EQ(gui::Answers().FileDialogs().back().title, "Open a material");
    EXPECT_EQ(gui::Answers().FileDialogs().back().folder, gui::HomeFile("Materials"));
    if (c.opened) {
      EXPECT_EQ(std::string(material.name), "Striped");
      EXPECT_TRUE(PictureBytes(material.preview) == stored.kept);
      EXPECT_EQ(path, stored.path);
      continue;
    }
    EXPECT_TRUE(material == before);
    EXPECT_EQ(path, "unchanged");
    if (c.chosen) {
      ASSERT_EQ(gui::Answers().Boxes().size(), boxes + 1);
      EXPECT_NE(gui::Answers().Boxes().back().text.find(junk), std::string::npos);
      // Masking and then comparing with the whole constant fails a box that carries only some of
      // the icon's bits.
      EXPECT_EQ(gui::Answers().Boxes().back().flags & kMbIconError, unsigned{kMbIconError});
    }
  }
}

// The file under the cursor shows its stored preview and title while the
// materials' flag is set.
TEST(MaterialFiles, TheOpenDialogPreviewsTheFileUnderTheCursor) {
  const StoredMaterial stored("veined.mat");
  // A reference into the global environment, so the checks below see what the preview box writes
  // there. The old value goes back at the end of the test, as other tests share it.
  std::uint8_t& flag = EngineEnvironment().BrowsePreview[3];
  const std::uint8_t saved = flag;
  flag = 1;
  Texture material = VeinedMaterial(3);
  const Texture before = material;
  // With no answerer installed the real dialog opens, and the callback below drives it. The
  // scripted one is kept so that it can be put back.
  Answerer* scripted = InstallAnswerer(nullptr);
  bool checked = false;
  // Runs while OpenMaterialDialog is still waiting on its dialog, so it has to be set before that
  // call. The locals it captures by reference are alive for the same reason.
  gui::OnNextModal([&](QWidget* modal) {
    auto* dialog = dynamic_cast<DescriptionFileDialog*>(modal);
    // Put back before the first ASSERT, since a failing one returns at once. That return leaves
    // only the lambda, which is why checked is set near its end and tested outside.
    InstallAnswerer(scripted);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Open a material");
    ASSERT_NE(dialog->PreviewBox(), nullptr);
    EXPECT_TRUE(dialog->PreviewBox()->isChecked());
    dialog->SelectionChanged(QString::fromStdString(stored.path));
    auto* shown = dynamic_cast<TImageTexture*>(dialog->PreviewControl());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisibleTo(dialog));
    ASSERT_NE(shown->GetTexture(), nullptr);
    EXPECT_TRUE(PictureBytes(shown->GetTexture()->preview) == stored.kept);
    EXPECT_EQ(dialog->TitleLabel()->text().toStdString(), "Striped");
    // The preview was read into a temporary, so looking at a file must not touch the caller's
    // material.
    EXPECT_TRUE(material == before);
    gui::Screenshot(dialog, "open_material_dialog");
    dialog->PreviewBox()->setChecked(false);
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(shown->isVisibleTo(dialog));
    checked = true;
    // Rejecting ends the modal loop as Cancel does, which makes the call below answer false.
    dialog->reject();
  });
  EXPECT_FALSE(OpenMaterialDialog(nullptr, material));
  // Needed when no dialog came up and the callback never ran; otherwise it installs the same
  // answerer again.
  InstallAnswerer(scripted);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(material == before);
  flag = saved;
}

// Three saves of one material in turn: refused, accepted and failing. The old file's bytes are
// taken before the first, so the refusal can be checked against them.
TEST(MaterialFiles, SaveAsksBeforeReplacingAndKeepsTheOldFileOnRefusal) {
  const StoredMaterial old("Materials/kept.mat");
  const std::vector<char> oldBytes = FileBytes(old.path);
  Texture material = VeinedMaterial(5);
  material.SetName("Marble");
  // Refusing to replace writes nothing, keeps the name and answers false.
  gui::Answers().ExpectFile(old.path);
  gui::Answers().ExpectBox(kIdCancel);
  EXPECT_FALSE(SaveMaterialDialog(nullptr, material));
  EXPECT_EQ(FileBytes(old.path), oldBytes);
  EXPECT_EQ(std::string(material.name), "Marble");
  // Accepted, the file holds the material.
  gui::Answers().ExpectFile(old.path);
  gui::Answers().ExpectBox(kIdOk);
  EXPECT_TRUE(SaveMaterialDialog(nullptr, material));
  EXPECT_EQ(gui::Answers().FileDialogs().back().title, "Save material");
  EXPECT_EQ(gui::Answers().FileDialogs().back().folder, gui::HomeFile("Materials"));
  Texture read;
  ASSERT_TRUE(ReadKindFile(old.path, [&](TDataStream& s) { return ReadMaterialFile(read, s, nullptr, nullptr); }));
  // The rows are copied across first, so the comparison below is about the rest of the material
  // and not about its picture.
  read.previewRows = material.previewRows;
  EXPECT_TRUE(read == material);
  // An unwritable place: 50101 with the path, nothing written, false.
  const std::string blocked = gui::HomeFile("Materials/no such folder/x.mat");
  // The folder does not exist, so the write fails. There is no file to replace either, so the one
  // box expected is the error's.
  gui::Answers().ExpectFile(blocked);
  gui::Answers().ExpectBox(kIdOk);
  EXPECT_FALSE(SaveMaterialDialog(nullptr, material));
  EXPECT_NE(gui::Answers().Boxes().back().text.find(blocked), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(blocked));
}

// The dialog itself: its caption, the name as the title's start; a title
// typed there names both the file's material and the shown one.
TEST(MaterialFiles, TheSaveDialogStartsWithTheNameAndTakesTheTypedTitle) {
  const std::string path = gui::HomeFile("Materials/ledge.mat");
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // A file left by an earlier run would bring up the question about replacing, for which no answer
  // is queued here.
  std::filesystem::remove(path);
  Texture material = VeinedMaterial(2);
  material.SetName("Cliff face");
  ASSERT_TRUE(RenderMaterialPicture(material));
  Answerer* scripted = InstallAnswerer(nullptr);
  std::string caption, startTitle;
  // The caption and the first title are copied out as strings, because they are checked after the
  // dialog has ended.
  gui::OnNextModal([&](QWidget* modal) {
    auto* dialog = dynamic_cast<DescriptionFileDialog*>(modal);
    InstallAnswerer(scripted);
    ASSERT_NE(dialog, nullptr);
    caption = dialog->windowTitle().toStdString();
    startTitle = dialog->TitleEdit()->text().toStdString();
    dialog->DescriptionEdit()->setPlainText("Grey rock in layers");
    gui::Screenshot(dialog, "save_material_dialog");
    // The starting title was read above, before this overwrites it. The new one differs from
    // "Cliff face", so a save that ignored the typed title would show.
    dialog->TitleEdit()->setText("Cliff");
    dialog->selectFile(QString::fromStdString(path));
    dialog->accept();
  });
  const bool saved = SaveMaterialDialog(nullptr, material);
  InstallAnswerer(scripted);
  EXPECT_TRUE(saved);
  EXPECT_EQ(caption, "Save material");
  EXPECT_EQ(startTitle, "Cliff face");
  EXPECT_EQ(std::string(material.name), "Cliff");
  Texture read;
  std::string description;
  ASSERT_TRUE(
      ReadKindFile(path, [&](TDataStream& s) { return ReadMaterialFile(read, s, &description, nullptr); }));
  EXPECT_EQ(std::string(read.name), "Cliff");
  EXPECT_EQ(description, "Grey rock in layers");
}

TEST(MaterialFiles, TheBrowsersFileOpensMaterialsThroughTheirOwnDialog) {
  const StoredMaterial stored("veined.mat");
  // The table is global, so a copy is kept and put back at the end.
  const KindTableType saved = KindTable();
  FillKindTable(KindTable());
  RegisterMaterialOpenDialog();
  std::string result;
  TBrowser browser(KindTable()[2], 100, 100, result, nullptr);
  gui::Answers().ExpectFile(stored.path);
  // Fires for the browser's own window once Execute shows it. The File command then opens the
  // material dialog, which takes the queued answer, and the chosen file ends the browser with OK.
  gui::OnNextModal([&](QWidget*) { browser.SendCommand(TBrowser::kIdFile); });
  EXPECT_EQ(browser.Execute(), kIdOk);
  EXPECT_EQ(result, stored.path);
  ASSERT_FALSE(gui::Answers().FileDialogs().empty());
  EXPECT_EQ(gui::Answers().FileDialogs().back().title, "Open a material");
  // The registered dialog is taken out separately from restoring the table, under the same index 2
  // the browser was opened with.
  SetKindOpenDialog(2, nullptr);
  KindTable() = saved;
}

}  // namespace material_files_test
