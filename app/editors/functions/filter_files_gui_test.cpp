// "Open a filter" and "Save filter": what each reads and writes, the curve
// under the cursor drawn in the preview, and the browser's File for filters.
#include "app/editors/functions/filter_files.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/browser/browser.h"
#include "app/browser/description_dialogs.h"
#include "app/browser/element_pictures.h"
#include "app/editors/functions/filter_curve_edit.h"
#include "app/editors/functions/filter_picture.h"
#include "app/platform/answerer.h"
#include "app/scene/data_stream.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/shell/kind_table.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/test_files.h"
#include "app/test_support/test_paths.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/filter.h"

namespace {

// A valley with its keys in rising x: y falls from 8000 to 1000 and climbs back to 6000. The
// segments are worked out last, once the keys and the identity flag are set; a test that moves a
// key must call InitSegments again, as the preview test does.
FiltreNumerique ThreeKeys() {
  FiltreNumerique f;
  f.Flush();
  const int xs[] = {3000, 6000, 10000}, ys[] = {8000, 1000, 6000};
  for (int i = 0; i < 3; ++i) {
    FILTRE key{};
    key.point = {static_cast<std::int16_t>(xs[i]), static_cast<std::int16_t>(ys[i])};
    f.Add(key);
  }
  f.identity = 0;
  InitSegments(f);
  return f;
}

// Writes through the same codec as the save dialog. The title "Valley" is what later tests look
// for in the dialog's label and in the saved file. The parent folder is made first because a name
// may hold one, as "Filters/kept.flt" does.
std::string StoreFilter(const std::string& name, const FiltreNumerique& filter) {
  const std::string path = gui::HomeFile(name);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::string description = "Three keys", title = "Valley";
  EXPECT_EQ(SaveKindFile(path, [&](TDataStream& s) { return WriteFilterFile(filter, s, &description, &title); }),
            SaveResult::kSaved);
  return path;
}

// The whole file as raw bytes, so that a refused save can be shown to have changed none of them.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Three ways out of the dialog share one loop: a good file, a file that does not decode, and
// Cancel, which is an empty optional. The curve and the path string both start from known values,
// so an unwanted write to either shows up.
TEST(FilterFiles, OpenReadsTheConfirmedFileAndLeavesTheCurveOtherwise) {
  const FiltreNumerique stored = ThreeKeys();
  const std::string path = StoreFilter("valley.flt", stored);
  const std::string junk = gui::HomeFile("junk.flt");
  std::ofstream(junk) << "no filter";
  struct Case {
    const char* what;
    std::optional<std::string> chosen;
    bool opened;
  } cases[] = {{"a filter file", path, true}, {"junk", junk, false}, {"cancel", std::nullopt, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FiltreNumerique filter;
    const FiltreNumerique before = filter;
    std::string chosen = "unchanged";
    gui::Answers().ExpectFile(c.chosen);
    // Counted before the dialog runs, since the answerer's list may already hold boxes from
    // earlier cases; the junk case must then add exactly one.
    const std::size_t boxes = gui::Answers().Boxes().size();
    // Just the junk case expects a box: the good file has opened set, and Cancel has no chosen
    // file.
    if (c.chosen && !c.opened) gui::Answers().ExpectBox(kIdOk);
    EXPECT_EQ(OpenFilterDialog(nullptr, filter, &chosen), c.opened);
    ASSERT_FALSE(gui::Answers().FileDialogs().empty());
    EXPECT_EQ(gui::Answers().FileDialogs().back().title, "Open a filter");
    EXPECT_EQ(gui::Answers().FileDialogs().back().folder, gui::HomeFile("Filters"));
    if (c.opened) {
      EXPECT_TRUE(filter == stored);
      EXPECT_EQ(chosen, path);
      continue;
    }
    EXPECT_TRUE(filter == before);
    EXPECT_EQ(chosen, "unchanged");
    if (c.chosen) {
      ASSERT_EQ(gui::Answers().Boxes().size(), boxes + 1);
      // The box must name the file that failed, not merely report an error.
      EXPECT_NE(gui::Answers().Boxes().back().text.find(junk), std::string::npos);
      EXPECT_EQ(gui::Answers().Boxes().back().flags & kMbIconError, unsigned{kMbIconError});
    }
  }
}

// The file under the cursor is drawn while the filters' flag is set; the
// caller's curve stays as it was.
TEST(FilterFiles, TheOpenDialogDrawsTheFileUnderTheCursor) {
  const FiltreNumerique stored = ThreeKeys();
  const std::string path = StoreFilter("valley.flt", stored);
  // A reference into the engine's shared environment, so setting it changes what the dialog sees.
  // The old value is put back at the end of the test for those that follow.
  std::uint8_t& flag = EngineEnvironment().BrowsePreview[1];
  const std::uint8_t saved = flag;
  flag = 1;
  FiltreNumerique filter = ThreeKeys();
  // The middle key goes from 1000 to 9000, so the caller's curve differs from the stored one.
  // Without this, a preview that overwrote the caller's curve would go unnoticed.
  filter[1].point.y = 9000;
  InitSegments(filter);
  const FiltreNumerique before = filter;
  // With no answerer installed the real dialog opens instead of a scripted reply. The former
  // answerer is kept and goes back in as soon as the modal callback starts.
  Answerer* scripted = InstallAnswerer(nullptr);
  bool checked = false;
  gui::OnNextModal([&](QWidget* modal) {
    auto* dialog = dynamic_cast<DescriptionFileDialog*>(modal);
    InstallAnswerer(scripted);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Open a filter");
    // Stands for the cursor landing on the file: called directly, it needs no real selection in
    // the file list.
    dialog->SelectionChanged(QString::fromStdString(path));
    auto* shown = dynamic_cast<TImageFiltreNumerique*>(dialog->PreviewControl());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisibleTo(dialog));
    // The browser's drawing of the stored curve, pixel for pixel.
    FiltreNumerique copy = stored;
    TDib24 want(shown->Picture().width(), shown->Picture().height());
    {
      AccesDib24 pixels(want);
      DrawCurve(&copy, pixels.Buffer());
    }
    TImageFiltreNumerique reference(&copy, 0, 0, shown->width(), shown->height(), nullptr, 0);
    EXPECT_EQ(shown->Picture(), reference.Picture());
    EXPECT_EQ(dialog->TitleLabel()->text().toStdString(), "Valley");
    EXPECT_TRUE(filter == before);
    gui::Screenshot(dialog, "open_filter_dialog");
    // Reached only when the ASSERT checks above passed, because a failed ASSERT leaves the lambda
    // and not the test. The EXPECT on checked after the dialog therefore also catches a callback
    // that never ran.
    checked = true;
    // Ends the modal loop as a cancel, which is why OpenFilterDialog is expected to return false.
    dialog->reject();
  });
  EXPECT_FALSE(OpenFilterDialog(nullptr, filter));
  // Repeated in case the callback never ran and so did not restore the answerer.
  InstallAnswerer(scripted);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(filter == before);
  flag = saved;
}

// Saves twice over a file holding a default curve. Cancel in the replace box must return false and
// keep the old bytes; OK must put the three keys there, checked once with ReadFilterPath and once
// with the Python walker, which does not depend on the C++ reader.
TEST(FilterFiles, SaveWritesAFileTheWalkerReadsAndKeepsTheOldFileOnRefusal) {
  const std::string path = StoreFilter("Filters/kept.flt", FiltreNumerique());
  const std::vector<std::uint8_t> old = FileBytes(path);
  const FiltreNumerique filter = ThreeKeys();
  gui::Answers().ExpectFile(path);
  gui::Answers().ExpectBox(kIdCancel);
  EXPECT_FALSE(SaveFilterDialog(nullptr, filter));
  EXPECT_EQ(FileBytes(path), old);
  gui::Answers().ExpectFile(path);
  gui::Answers().ExpectBox(kIdOk);
  EXPECT_TRUE(SaveFilterDialog(nullptr, filter));
  EXPECT_EQ(gui::Answers().FileDialogs().back().title, "Save filter");
  EXPECT_EQ(gui::Answers().FileDialogs().back().folder, gui::HomeFile("Filters"));
  FiltreNumerique read;
  ASSERT_TRUE(ReadFilterPath(path, read));
  EXPECT_TRUE(read == filter);
  std::string lines;
  ASSERT_EQ(RunProgram({"/usr/bin/python3", SourcePath("app/scene/testdata/kind_files.py"), "walk", path}, &lines, true),
            0)
      << lines;
  // The title the dialog started from (the replaced file's) and each key.
  for (const char* line : {"kind flt\n", "name Valley\n", "body.smooth 0\n", "body.points.0.x 3000\n",
                           "body.points.1.y 1000\n", "body.points.2.x 10000\n", "body.points.2.y 6000\n"})
    EXPECT_NE(lines.find(line), std::string::npos) << line << lines;
  // The keys are numbered from 0, so three keys end at points.2 and a points.3 line would mean a
  // surplus one.
  EXPECT_EQ(lines.find("body.points.3."), std::string::npos) << lines;
}

TEST(FilterFiles, TheBrowsersFileOpensFiltersThroughTheirOwnDialog) {
  const std::string path = StoreFilter("valley.flt", ThreeKeys());
  // The kind table is global: a copy is kept here and put back at the end, so the filled table
  // does not leak into other tests.
  const KindTableType saved = KindTable();
  FillKindTable(KindTable());
  RegisterFilterOpenDialog();
  std::string result;
  TBrowser browser(KindTable()[4], 120, 80, result, nullptr);
  gui::Answers().ExpectFile(path);
  // Runs once the browser is modal. Its File command calls the registered handler, whose dialog
  // takes the scripted path; the browser then closes with OK and leaves that path in result.
  gui::OnNextModal([&](QWidget*) { browser.SendCommand(TBrowser::kIdFile); });
  EXPECT_EQ(browser.Execute(), kIdOk);
  EXPECT_EQ(result, path);
  ASSERT_FALSE(gui::Answers().FileDialogs().empty());
  EXPECT_EQ(gui::Answers().FileDialogs().back().title, "Open a filter");
  // Clears the handler registered above for kind 4, which restoring the table is not relied on to
  // do.
  SetKindOpenDialog(4, nullptr);
  KindTable() = saved;
}

}  // namespace
