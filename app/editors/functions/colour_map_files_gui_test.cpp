// "Open a color map" and "Save color map": what each reads and writes, the
// map under the cursor drawn in the preview, and the browser's File for
// colour maps.
#include "app/editors/functions/colour_map_files.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/browser/browser.h"
#include "app/browser/description_dialogs.h"
#include "app/editors/functions/colour_map_picture.h"
#include "app/platform/answerer.h"
#include "app/platform/message_box.h"
#include "app/scene/data_stream.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/kind_files.h"
#include "app/shell/kind_table.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/test_files.h"
#include "app/test_support/test_paths.h"
#include "engine/foundation/colour_map.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/materials/colour_map_lookup.h"

namespace {

// Flush runs before the first Add, so that keys a new map may start with do not stay beside the
// given ones. Positions are narrowed to 16 bits: x must lie within -32768 to 32767.
TableDeCouleurs MapOf(const std::vector<std::pair<int, CLR>>& keys) {
  TableDeCouleurs map;
  map.Flush();
  for (const auto& [x, c] : keys) {
    VALCLR key;
    key.position = static_cast<std::int16_t>(x);
    key.colour = c;
    map.Add(key);
  }
  return map;
}

TableDeCouleurs Sunset() { return MapOf({{3000, {20, 40, 200}}, {6000, {200, 100, 10}}, {10000, {250, 250, 250}}}); }
TableDeCouleurs Moss() { return MapOf({{5000, {10, 160, 30}}, {10000, {0, 60, 0}}}); }

// Writes the map with a fixed description and title, whichever map it is, so a file holding Moss
// is titled "Sunset" too. The parent folder is made first because a name may include one, as
// "Color maps/kept.clr" does.
std::string StoreMap(const std::string& name, const TableDeCouleurs& map) {
  const std::string path = gui::HomeFile(name);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::string description = "Evening", title = "Sunset";
  EXPECT_EQ(SaveKindFile(path, [&](TDataStream& s) { return WriteColorMapFile(map, s, &description, &title); }),
            SaveResult::kSaved);
  return path;
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Runs one dialog per row: a readable file, an unreadable one and a cancel, the last given as no
// file name.
TEST(ColourMapFiles, OpenReadsTheConfirmedFileAndLeavesTheMapOtherwise) {
  const TableDeCouleurs stored = Sunset();
  const std::string path = StoreMap("sunset.clr", stored);
  const std::string junk = gui::HomeFile("junk.clr");
  std::ofstream(junk) << "no colour map";
  struct Case {
    const char* what;
    std::optional<std::string> chosen;
    bool opened;
  } cases[] = {{"a colour-map file", path, true}, {"junk", junk, false}, {"cancel", std::nullopt, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableDeCouleurs map = Moss();
    // A marker that a failed or cancelled dialog must leave in place; a path written before the
    // file is known to read would overwrite it.
    std::string chosen = "unchanged";
    gui::Answers().ExpectFile(c.chosen);
    const std::size_t boxes = gui::Answers().Boxes().size();
    // The answer is queued before the dialog runs, and just for the unreadable file, the one row
    // that raises a box.
    if (c.chosen && !c.opened) gui::Answers().ExpectBox(kIdOk);
    EXPECT_EQ(OpenColorMapDialog(nullptr, map, &chosen), c.opened);
    ASSERT_FALSE(gui::Answers().FileDialogs().empty());
    EXPECT_EQ(gui::Answers().FileDialogs().back().title, "Open a color map");
    EXPECT_EQ(gui::Answers().FileDialogs().back().folder, gui::HomeFile("Color maps"));
    EXPECT_TRUE(map == (c.opened ? stored : Moss()));
    EXPECT_EQ(chosen, c.opened ? path : "unchanged");
    if (c.chosen && !c.opened) {
      ASSERT_EQ(gui::Answers().Boxes().size(), boxes + 1);
      EXPECT_NE(gui::Answers().Boxes().back().text.find(junk), std::string::npos);
      EXPECT_EQ(gui::Answers().Boxes().back().flags & kMbIconError, unsigned{kMbIconError});
    }
  }
}

// Each file under the cursor is drawn while the colour maps' flag is set;
// Cancel after browsing leaves the caller's map exactly as it was.
TEST(ColourMapFiles, TheOpenDialogDrawsEachFileUnderTheCursor) {
  const std::string sunset = StoreMap("sunset.clr", Sunset());
  const std::string moss = StoreMap("moss.clr", Moss());
  // A reference into the shared environment, so setting it changes what the dialog sees; the saved
  // value goes back at the end.
  std::uint8_t& flag = EngineEnvironment().BrowsePreview[0];
  const std::uint8_t saved = flag;
  flag = 1;
  TableDeCouleurs map = MapOf({{10000, {1, 2, 3}}});
  const TableDeCouleurs before = map;
  // With the scripted answerer taken out, the real dialog is shown and reaches the callback below.
  // The callback puts the scripted one back as its first act.
  Answerer* scripted = InstallAnswerer(nullptr);
  bool checked = false;
  gui::OnNextModal([&](QWidget* modal) {
    auto* dialog = dynamic_cast<DescriptionFileDialog*>(modal);
    InstallAnswerer(scripted);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Open a color map");
    const struct {
      const std::string& path;
      // Two different maps in turn, so the second pass shows that the same preview is redrawn and
      // not just filled once.
      TableDeCouleurs map;
    } files[] = {{moss, Moss()}, {sunset, Sunset()}};
    for (const auto& f : files) {
      dialog->SelectionChanged(QString::fromStdString(f.path));
      auto* shown = dynamic_cast<TImageTableDeCouleurs*>(dialog->PreviewControl());
      ASSERT_NE(shown, nullptr);
      EXPECT_TRUE(shown->isVisibleTo(dialog));
      // The browser's band of the stored map, pixel for pixel, inside the frame.
      TableDeCouleurs copy = f.map;
      // Drawn straight from the stored map at the preview's own size, so frame and scale agree and
      // the two pictures can be compared whole.
      TImageTableDeCouleurs reference(&copy, 0, 0, shown->width(), shown->height(), nullptr, 0);
      EXPECT_EQ(shown->Picture(), reference.Picture());
      const QImage picture = shown->Picture();
      CLR left;
      ExtraireCouleur(0, &copy, left);
      const QRect area = shown->GetPictureRect();
      // The colour at position 0 is looked up apart from the drawing and compared with a pixel one
      // step in from the picture's left edge, at mid-height.
      EXPECT_EQ(picture.pixelColor(area.left() + 1, area.center().y()), QColor(left.r, left.g, left.b));
      EXPECT_TRUE(map == before);
    }
    // StoreMap gives both files this title, so this shows that a title was read, not which file is
    // selected.
    EXPECT_EQ(dialog->TitleLabel()->text().toStdString(), "Sunset");
    gui::Screenshot(dialog, "open_colour_map_dialog");
    checked = true;
    dialog->reject();
  });
  EXPECT_FALSE(OpenColorMapDialog(nullptr, map));
  // Repeated after the call in case the callback did not run and the answerer is still out.
  InstallAnswerer(scripted);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(map == before);
  flag = saved;
}

TEST(ColourMapFiles, SaveWritesAFileTheWalkerReadsAndKeepsTheOldFileOnRefusal) {
  const std::string path = StoreMap("Color maps/kept.clr", Moss());
  const std::vector<std::uint8_t> old = FileBytes(path);
  const TableDeCouleurs map = Sunset();
  gui::Answers().ExpectFile(path);
  // The first attempt chooses an existing file and refuses to replace it; the second, below,
  // cancels the file dialog itself. Both must leave the old bytes as they were before the third
  // attempt replaces them.
  gui::Answers().ExpectBox(kIdCancel);
  EXPECT_FALSE(SaveColorMapDialog(nullptr, map));
  EXPECT_EQ(FileBytes(path), old);
  gui::Answers().ExpectFile(std::nullopt);
  EXPECT_FALSE(SaveColorMapDialog(nullptr, map));
  EXPECT_EQ(FileBytes(path), old);
  gui::Answers().ExpectFile(path);
  gui::Answers().ExpectBox(kIdOk);
  EXPECT_TRUE(SaveColorMapDialog(nullptr, map));
  EXPECT_EQ(gui::Answers().FileDialogs().back().title, "Save color map");
  EXPECT_EQ(gui::Answers().FileDialogs().back().folder, gui::HomeFile("Color maps"));
  TableDeCouleurs read;
  ASSERT_TRUE(ReadColorMapPath(path, read));
  EXPECT_TRUE(read == map);
  std::string lines;
  ASSERT_EQ(RunProgram({"/usr/bin/python3", SourcePath("app/scene/testdata/kind_files.py"), "walk", path}, &lines, true),
            0)
      << lines;
  // In these lines body.K.0 is the position of key K and the next numbers are its colour values.
  // Sunset's first key, 3000 with {20, 40, 200}, thus gives body.0.0 3000 and body.0.3 200.
  for (const char* line : {"kind clr\n", "name Sunset\n", "body.0.0 3000\n", "body.0.3 200\n", "body.1.0 6000\n",
                           "body.2.0 10000\n", "body.2.1 250\n"})
    EXPECT_NE(lines.find(line), std::string::npos) << line << lines;
  // Three keys are numbered 0 to 2, so a body.3 entry would mean an extra key in the file.
  EXPECT_EQ(lines.find("body.3."), std::string::npos) << lines;
}

TEST(ColourMapFiles, TheBrowsersFileOpensColourMapsThroughTheirOwnDialog) {
  const std::string path = StoreMap("sunset.clr", Sunset());
  // The kind table and the registered dialog are shared by the whole program; the end of the test
  // restores the table and clears the dialog for kind 5.
  const KindTableType saved = KindTable();
  FillKindTable(KindTable());
  RegisterColorMapOpenDialog();
  std::string result;
  TBrowser browser(KindTable()[5], 200, 80, result, nullptr);
  gui::Answers().ExpectFile(path);
  // Execute blocks until the browser closes, so the File command is sent from the modal callback,
  // with the file answer already queued.
  gui::OnNextModal([&](QWidget*) { browser.SendCommand(TBrowser::kIdFile); });
  EXPECT_EQ(browser.Execute(), kIdOk);
  EXPECT_EQ(result, path);
  ASSERT_FALSE(gui::Answers().FileDialogs().empty());
  EXPECT_EQ(gui::Answers().FileDialogs().back().title, "Open a color map");
  SetKindOpenDialog(5, nullptr);
  KindTable() = saved;
}

}  // namespace
