// The open and save dialogs with a description: what the template shows for
// the file under the cursor, what a confirmation keeps, the file-type lists
// as Qt filters, and the calls through the answerer.
#include "app/browser/description_dialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <filesystem>

#include "app/browser/testdata/item_files.h"
#include "app/shell/kind_table.h"
#include "app/test_support/gui_harness.h"

namespace {

using browser_test::Pattern;
using browser_test::WriteItem;

// Creates the folder where the landscape dialogs start when none is given, which the answerer test
// checks through open.folder. An existing folder is left alone, so each test can call this.
std::string Landscapes() {
  const std::string folder = gui::Home() + "/Landscapes";
  std::filesystem::create_directories(folder);
  return folder;
}

// Writes one file for each outcome of reading a header as a landscape: both texts, a 1.2 header
// without a title, another kind's tag, and a damaged file. The ASSERT macros return from the
// function they stand in, so it has to be void.
void WriteScenes(const std::string& folder) {
  // The low byte holds 2x and the next one 2r; both end at 198, so they never run into each other.
  // For x = 10 and r = 3 the value is 20 + 1536 = 0x0614.
  const TDib24 preview = Pattern(100, 100, [](int x, int r) { return static_cast<std::uint32_t>(x * 2 + r * 512); });
  ASSERT_TRUE(WriteItem(folder + "/alps.kor", "psg", "Snow\r\nand peaks", "Alps", preview, 25));
  ASSERT_TRUE(WriteItem(folder + "/old.psg", "psg", "From the old version", "", preview, 12));
  // The extension is the landscapes' own, so only the tag in the header can tell this file apart.
  ASSERT_TRUE(WriteItem(folder + "/sky.kor", "atm", "An atmosphere", "Sky", preview, 20));
  ASSERT_TRUE(WriteItem(folder + "/broken.kor", "psg", "x", "y", preview, 25));
  std::filesystem::resize_file(folder + "/broken.kor", 20);
}

TEST(DescriptionDialogs, BrowsingScenesShowsTheirHeadersAndEmptiesThemOtherwise) {
  const std::string folder = Landscapes();
  WriteScenes(folder);
  DescriptionFileDialog dialog(nullptr, "Select file to load", "kor", 15010, false);
  struct Case {
    const char* file;
    const char* title;
    const char* description;
  } cases[] = {
      {"alps.kor", "Alps", "Snow\nand peaks"},
      {"old.psg", "", "From the old version"},  // a 1.2 header has no title
      {"alps.kor", "Alps", "Snow\nand peaks"},
      {"sky.kor", "", ""},  // another kind
      {"alps.kor", "Alps", "Snow\nand peaks"},
      {"broken.kor", "", ""},
      {"alps.kor", "Alps", "Snow\nand peaks"},
      {"missing.kor", "", ""},
  };
  // alps.kor comes before every other file in the list, so texts left over from it would show
  // where empty ones are expected. The CR LF of its header appears as a single newline.
  for (const Case& c : cases) {
    dialog.SelectionChanged(QString::fromStdString(folder + "/" + c.file));
    EXPECT_EQ(dialog.TitleLabel()->text().toStdString(), c.title) << c.file;
    EXPECT_EQ(dialog.DescriptionLabel()->text().toStdString(), c.description) << c.file;
  }
  dialog.SelectionChanged(QString::fromStdString(folder + "/alps.kor"));
  dialog.show();
  gui::Pump();
  gui::Screenshot(&dialog, "load_description_dialog");
}

TEST(DescriptionDialogs, TheFileTypeListsKeepTheirLabelsAndFilterByEveryPattern) {
  DescriptionFileDialog scenes(nullptr, "Select file to load", "kor", 15010, false);
  // Qt gives this object name to the type list of its own dialog; a native dialog would have no
  // such child to find.
  auto* types = scenes.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(types->count(), 3);
  EXPECT_EQ(types->itemText(0).toStdString(), "Korvandelmir landscape  (*.kor)");
  EXPECT_EQ(types->itemText(1).toStdString(), "Korvandelmir v1.2 landscape (*.psg)");
  EXPECT_EQ(types->itemText(2).toStdString(), "All files  (*.*)");

  // The folder has to exist before the dialog is built, or the dialog could not open in it as the
  // last check expects.
  std::filesystem::create_directories(gui::Home() + "/Objects");
  DescriptionFileDialog objects(nullptr, "Load object", "vob", 15006, false);
  auto* model = objects.findChild<QFileSystemModel*>();
  auto* objectTypes = objects.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_TRUE(model && objectTypes);
  // The patterns of one label must reach the model as separate entries, since a joined string
  // would be matched as a single pattern and hide the object files.
  EXPECT_EQ(model->nameFilters(), (QStringList{"*.vob", "*.dxf", "*.raw"}));
  EXPECT_EQ(model->filter() & QDir::CaseSensitive, 0);
  objectTypes->setCurrentIndex(2);
  EXPECT_EQ(model->nameFilters(), QStringList{"*.dxf"});
  EXPECT_EQ(objects.directory().absolutePath().toStdString(), gui::Home() + "/Objects");
}

TEST(DescriptionDialogs, SavingStartsFromTheHeaderOfAFileOfTheKindAndKeepsWhatIsTyped) {
  const std::string folder = Landscapes();
  WriteScenes(folder);
  DescriptionFileDialog dialog(nullptr, "Save the landscape", "kor", 15010, true);
  EXPECT_EQ(dialog.defaultSuffix().toStdString(), "kor");
  // Qt's own question is off because the caller of the save asks before overwriting; otherwise the
  // user would be asked twice.
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
  dialog.TitleEdit()->setText("Typed");
  dialog.SelectionChanged(QString::fromStdString(folder + "/sky.kor"));  // another kind: kept
  EXPECT_EQ(dialog.TitleEdit()->text().toStdString(), "Typed");
  dialog.SelectionChanged(QString::fromStdString(folder + "/alps.kor"));
  EXPECT_EQ(dialog.TitleEdit()->text().toStdString(), "Alps");
  EXPECT_EQ(dialog.DescriptionEdit()->toPlainText().toStdString(), "Snow\nand peaks");
  dialog.show();
  gui::Pump();
  gui::Screenshot(&dialog, "save_description_dialog");

  struct Case {
    QString title, description;
    std::string storedTitle, storedDescription;
  } cases[] = {
      {"Alps", "Snow\nand peaks", "Alps", "Snow\r\nand peaks"},
      {QString::fromUtf8("Caf\u00e9 \u20ac"), QString::fromUtf8("\u00e9t\u00e9"), "Caf\xe9 ?", "\xe9t\xe9"},
      {QString(30, 'T'), QString(999, 'd'), std::string(23, 'T'), std::string(999, 'd')},
      {"", QString(1200, 'd'), "", std::string(999, 'd')},
      // A line break counts two bytes against the 999.
      {"", QString(998, 'd') + "\nx", "", std::string(998, 'd').append("\r")},
  };
  // Line breaks become CR LF before the cut: 998 d's, CR, LF and x make 1001 bytes, and cutting at
  // 999 leaves a lone CR at the end. The euro sign lies outside Latin-1 and turns into '?', while
  // an accented e is the single byte E9.
  for (const Case& c : cases) {
    dialog.TitleEdit()->setMaxLength(100);  // typed past the edit's own limit, the confirmation cuts
    dialog.TitleEdit()->setText(c.title);
    dialog.DescriptionEdit()->setPlainText(c.description);
    dialog.Confirm();
    EXPECT_EQ(dialog.State().title, c.storedTitle);
    EXPECT_EQ(dialog.State().description, c.storedDescription) << c.description.size();
  }
}

TEST(DescriptionDialogs, TheAnswererChoosesAndASaveAddsTheExtensionAndInvalidatesTheKind) {
  const std::string folder = Landscapes();
  WriteScenes(folder);
  // KindTable() hands out the shared table itself, so the test changes it in place and puts this
  // copy back at its end for the tests that follow.
  KindTableType saved = KindTable();
  FillKindTable(KindTable());
  KindTable()[0].collections.resize(2);
  // Set to 1 beforehand so that clearing by the save can be seen. Entry 0 is the landscape kind,
  // entry 6 the objects.
  for (TFamily& f : KindTable()[0].collections) f.verified = 1;
  KindTable()[6].collections.resize(1);
  KindTable()[6].collections[0].verified = 1;

  std::string file;
  // No value stands for a cancelled dialog, which has to come back as false.
  gui::Answers().ExpectFile(std::nullopt);
  EXPECT_FALSE(OpenFileWithDescription(nullptr, "Select file to load", "kor", 15010, file));
  gui::Answers().ExpectFile(folder + "/alps.kor");
  EXPECT_TRUE(OpenFileWithDescription(nullptr, "Select file to load", "kor", 15010, file));
  EXPECT_EQ(file, folder + "/alps.kor");
  const FileDialogRequest& open = gui::Answers().FileDialogs().back();
  EXPECT_FALSE(open.save);
  EXPECT_EQ(open.title, "Select file to load");
  EXPECT_EQ(open.folder, folder);
  EXPECT_EQ(open.filters, "Korvandelmir landscape  (*.kor);;Korvandelmir v1.2 landscape (*.psg);;All files  (*.*)");

  // Filled on purpose: new.kor does not exist and nothing is typed, so both must be overwritten
  // with empty texts, not left as they were.
  std::string description = "before", title = "before";
  file.clear();
  gui::Answers().ExpectFile(folder + "/new");
  EXPECT_TRUE(SaveFileWithDescription(nullptr, "Save the landscape", "kor", 15010, file, &description, &title));
  EXPECT_EQ(file, folder + "/new.kor");
  EXPECT_FALSE(std::filesystem::exists(file));  // nothing written
  EXPECT_EQ(description, "");
  EXPECT_EQ(title, "");
  for (const TFamily& f : KindTable()[0].collections) EXPECT_EQ(f.verified, 0);
  EXPECT_EQ(KindTable()[6].collections[0].verified, 1);  // objects untouched
  const FileDialogRequest& save = gui::Answers().FileDialogs().back();
  EXPECT_TRUE(save.save);
  EXPECT_EQ(save.defaultSuffix, "kor");
  EXPECT_FALSE(save.confirmOverwrite);

  // An existing landscape is chosen and nothing typed, so the description comes from its header
  // with CR LF intact. The null title shows that an output can be left out.
  gui::Answers().ExpectFile(folder + "/alps.kor");
  EXPECT_TRUE(SaveFileWithDescription(nullptr, "Save the landscape", "kor", 15010, file, &description, nullptr));
  EXPECT_EQ(description, "Snow\r\nand peaks");
  KindTable() = saved;
}

// Without an answerer Qt's dialog runs: the name typed gets the kind's
// extension and the typed texts come out as headers store them.
TEST(DescriptionDialogs, TheRunningSaveDialogKeepsWhatWasTypedAtItsConfirmation) {
  const std::string folder = Landscapes();
  // With an answerer installed no dialog would run. The previous one is kept and put back before
  // the checks.
  Answerer* scripted = InstallAnswerer(nullptr);
  std::string file, description, title;
  // Registered before the save call, which does not return until the dialog closes.
  gui::OnNextModal([](QWidget* modal) {
    auto* dialog = dynamic_cast<DescriptionFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->TitleEdit()->setText("Mine");
    dialog->DescriptionEdit()->setPlainText("two\nlines");
    dialog->selectFile("mine");
    // Confirmation reads the edits, so both texts have to be set before it.
    dialog->accept();
  });
  const bool chosen = SaveFileWithDescription(nullptr, "Save the landscape", "kor", 15010, file, &description, &title);
  InstallAnswerer(scripted);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(file, folder + "/mine.kor");
  EXPECT_EQ(title, "Mine");
  EXPECT_EQ(description, "two\r\nlines");
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
