// The visual browser by its controls' ids: the grid for each preview size,
// choosing by double click and by a second click, the collections' New and
// Del, File, scrolling, and a first start with an empty folder.
#include "app/browser/browser.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/browser/browser_kinds.h"
#include "app/browser/preview_cache.h"
#include "app/browser/testdata/item_files.h"
#include "app/picture_display/picture_display.h"
#include "app/platform/ui_context.h"
#include "app/render/load_picture.h"
#include "app/shell/kind_table.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/test_files.h"

namespace {

using browser_test::Pattern;
using browser_test::WriteItem;

// Indices into the kind table. They agree with what BrowserKindOf answers for "kor" and "atm", so
// a change in the table's order must be followed here.
constexpr int kLandscape = 0, kAtmosphere = 1;

// An atmosphere's sky: a gradient from the horizon, tinted by n.
TDib24 Sky(int n, int width, int height) {
  // t runs from 0 at r = 0 to 255 at the last r; the max keeps a picture one pixel high from
  // dividing by zero. Blue stays within 170 to 255 and needs no clamp, while green falls by 8 for
  // each n: for n = 39 it starts at 120 - 312 and is clamped to 0.
  return Pattern(width, height, [n, height](int x, int r) {
    const int t = r * 255 / std::max(height - 1, 1);
    const int blue = 255 - t / 3, green = 120 + t / 2 - 8 * n, red = 40 + (n * 29) % 150 + (x % 7);
    return static_cast<std::uint32_t>(blue) | static_cast<std::uint32_t>(std::clamp(green, 0, 255)) << 8 |
           static_cast<std::uint32_t>(std::clamp(red, 0, 255)) << 16;
  });
}

// Keeps the tests apart although they all work on the one shared kind table: each test starts from
// a freshly filled table, and the destructor puts back the copy taken before. Tests write items to
// disk, hang collections on a kind and then drive a TBrowser from inside its own modal loop
// through Run.
class Browser : public ::testing::Test {
 protected:
  // The copy is taken in the initialiser list, before the body overwrites the shared table.
  Browser() : saved_(KindTable()) {
    FillKindTable(KindTable());
  }
  ~Browser() override { KindTable() = saved_; }

  // count atmospheres "sky NN.atm" in a folder of the program's.
  std::string Atmospheres(const std::string& name, int count, int width = 200, int height = 100) {
    const std::string folder = gui::Home() + "/" + name;
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
      char file[32];
      // Two digits make the name order equal the number order for up to 100 files, so a test can
      // take item 4 to be "sky 04.atm".
      std::snprintf(file, sizeof file, "sky %02d.atm", i);
      char title[32];
      std::snprintf(title, sizeof title, "Sky number %d", i);
      // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
      // cannot stand in a function that returns a string.
      EXPECT_TRUE(WriteItem(folder + "/" + file, "atm", "A generated sky\r\nover the hills", title,
                            Sky(i, width, height)));
    }
    return folder;
  }

  // Answers the kind, not the new collection. The reference points into the shared table, so a
  // test sees through it what the browser writes back, and reaches collections by index, which
  // stays right after further ones are added.
  BrowserKind& AddCollection(int kind, const std::string& folder, const char* name) {
    BrowserKind& k = KindTable()[static_cast<std::size_t>(kind)];
    TFamily family;
    std::strncpy(family.folder, folder.c_str(), sizeof family.folder - 1);
    std::strncpy(family.name, name, sizeof family.name - 1);
    k.collections.push_back(family);
    return k;
  }

  // Runs the browser, drive acting on it inside its modal loop.
  int Run(TBrowser& browser, std::function<void(TBrowser&)> drive) {
    // The hook has to be set before Execute, which does not return until the dialog ends. For the
    // same reason each drive must end the dialog itself, by a command or by choosing an item.
    gui::OnNextModal([&browser, drive = std::move(drive)](QWidget*) { drive(browser); });
    return browser.Execute();
  }

  // The shared table as it was before the test.
  KindTableType saved_;
};

TEST_F(Browser, TheGridFillsRect1ForEveryPreviewSize) {
  const std::string folder = Atmospheres("Forty", 40, 100, 100);
  // A cell is half the preview in each direction and takes 5 pixels more as a gap. In the 330 x
  // 220 area a 160 x 120 preview gives cells of 80 x 60, so 330 / 85 = 3 columns and 220 / 65 = 3
  // rows. At 800 x 800 not even one cell fits, and the grid still has one.
  struct Case {
    int width, height;
    int columns, rows;
  } cases[] = {{100, 100, 6, 4}, {200, 100, 3, 4}, {160, 120, 3, 3}, {800, 800, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    // Refilled for each case, so that the selection and scroll position left by the case before do
    // not decide what this one shows.
    FillKindTable(KindTable());
    BrowserKind& kind = AddCollection(kAtmosphere, folder, "Atmospheres");
    // A value that must vanish: the constructor empties the result, so a cancelled browser cannot
    // hand back an earlier path.
    std::string result = "stale";
    TBrowser browser(kind, c.width, c.height, result, nullptr);
    EXPECT_EQ(result, "");
    const int code = Run(browser, [&](TBrowser& b) {
      EXPECT_EQ(b.Widget()->windowTitle().toStdString(), "Please select an atmosphere");
      EXPECT_EQ(gui::Find<QGroupBox>(b, TBrowser::kIdGroup)->title().toStdString(), "Selected atmosphere");
      EXPECT_EQ(gui::Find<QLabel>(b, TBrowser::kIdRect1)->text().toStdString(), "Rect1");
      for (int id : {TBrowser::kIdList, TBrowser::kIdNew, TBrowser::kIdDel, TBrowser::kIdFile, 1, 2, 9,
                     TBrowser::kIdName, TBrowser::kIdDescription, TBrowser::kIdPath, TBrowser::kIdScrollBar})
        EXPECT_NE(gui::Find(b, id), nullptr) << id;
      EXPECT_EQ(b.Grid().columns, c.columns);
      EXPECT_EQ(b.Grid().rows, c.rows);
      const int cells = c.columns * c.rows;
      for (int i = 0; i < cells; ++i) {
        QWidget* cell = gui::Find(b, TBrowser::kIdFirstCell + i);
        ASSERT_NE(cell, nullptr);
        // The picture at the cell's place, the frame 3 pixels around it.
        EXPECT_EQ(cell->geometry(), QRect(b.Grid().CellLeft(i % c.columns) - 3, b.Grid().CellTop(i / c.columns) - 3,
                                          c.width / 2 + 6, c.height / 2 + 6));
      }
      // The ids end with the last cell, so the grid has exactly columns x rows of them and no
      // spare ones.
      EXPECT_EQ(b.Control(TBrowser::kIdFirstCell + cells), nullptr);
      auto* scroll = gui::Find<QScrollBar>(b, TBrowser::kIdScrollBar);
      EXPECT_TRUE(scroll->isVisibleTo(b.Widget()));
      // For 6 columns and 4 rows this is 39 / 6 - 4 + 1 = 3. At position 3 the grid starts with
      // item 18 and has room up to item 41, which takes in the last one, 39.
      EXPECT_EQ(scroll->maximum(), (40 - 1) / c.columns - c.rows + 1);
      EXPECT_EQ(b.ZoomedIcon()->size(), QSize(c.width + 6, c.height + 6));
      // A new collection: a random visible item is selected.
      EXPECT_GE(b.SelectedItem(), 0);
      // Forty items fill even the largest grid here, 24 cells, so the random draw is bounded by
      // the cells and not by the item count.
      EXPECT_LT(b.SelectedItem(), cells);
      EXPECT_TRUE(gui::Find(b, 1)->isEnabled());
      b.SendCommand(2);
    });
    EXPECT_EQ(code, 2);
    EXPECT_EQ(result, "");
  }
}

TEST_F(Browser, AsFileNewShowsItOnGeneratedAtmospheres) {
  const std::string folder = Atmospheres("Fifteen", 15);
  BrowserKind& kind = AddCollection(kAtmosphere, folder, "Atmospheres");
  AddCollection(kAtmosphere, folder, "Other skies");
  // A stored selection switches off the random draw, which makes the texts and the path below
  // predictable.
  kind.collections[0].selected = 4;
  std::string result;
  TBrowser browser(kind, 200, 100, result, nullptr);
  const int code = Run(browser, [&](TBrowser& b) {
    EXPECT_EQ(b.SelectedItem(), 4);
    EXPECT_EQ(gui::Find<QLabel>(b, TBrowser::kIdName)->text().toStdString(), "Sky number 4");
    EXPECT_EQ(gui::Find<QLabel>(b, TBrowser::kIdDescription)->text().toStdString(), "A generated sky\nover the hills");
    const std::string path = gui::Find<QLabel>(b, TBrowser::kIdPath)->text().toStdString();
    // The label holds a shortened path, but the cut must spare the end: the last 10 characters are
    // the whole file name.
    EXPECT_LE(path.size(), 44u);
    EXPECT_EQ(path.substr(path.size() - 10), "sky 04.atm");
    EXPECT_EQ(gui::Find<QListWidget>(b, TBrowser::kIdList)->count(), 2);
    EXPECT_TRUE(b.Cell(4)->Selected());
    EXPECT_FALSE(b.Cell(3)->Selected());
    gui::Pump();
    gui::Screenshot(b.Widget(), "browser_new_atmospheres");
    std::filesystem::create_directories(gui::Home() + "/help");
    WriteFileBytes(gui::Home() + "/help/1198.html", {'<', 'p', '>'});
    // Counted first because the list of opened pages may already hold entries; only the growth by
    // one belongs to this command.
    const std::size_t pages = gui::HelpPagesOpened().size();
    b.SendCommand(TDialogKor::kIdHelp);
    ASSERT_EQ(gui::HelpPagesOpened().size(), pages + 1);
    EXPECT_EQ(gui::HelpPagesOpened().back(), gui::Home() + "/help/1198.html");
    std::filesystem::remove(gui::Home() + "/help/1198.html");  // the home is the whole run's
    b.SendCommand(1);
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(result, folder + "/sky 04.atm");
  // OK also records the chosen path outside the dialog, where it can be asked for after the
  // browser has closed.
  EXPECT_EQ(LastBrowserItemFile(), result);
  EXPECT_EQ(kind.collections[0].selected, 4);
}

TEST_F(Browser, ADoubleClickOrASecondClickInTimeChoosesTheItemUnderTheMouse) {
  const std::string folder = Atmospheres("Nine", 9, 100, 100);
  // Taken from the platform instead of a fixed number, so the two waits below lie one millisecond
  // on either side of the real limit.
  const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  struct Case {
    const char* how;
    int cell;
    int waitMs;  // between two single clicks; -1: a double click
    bool chosen;
  } cases[] = {{"double click", 7, -1, true},
               {"second click in time", 2, interval - 1, true},
               {"second click too late", 2, interval + 1, false},
               {"double click on an empty cell", 12, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    FillKindTable(KindTable());
    BrowserKind& kind = AddCollection(kAtmosphere, folder, "Atmospheres");
    std::string result;
    TBrowser browser(kind, 100, 100, result, nullptr);
    const int code = Run(browser, [&](TBrowser& b) {
      TAffichageImageNotify* cell = b.Cell(c.cell);
      // Relative to the cell widget, which is 56 x 56 here: the 50 x 50 picture and 3 pixels of
      // frame on each side.
      const QPoint inside(20, 25);
      if (c.waitMs < 0) {
        QTest::mouseDClick(cell, Qt::LeftButton, {}, inside);
      } else {
        QTest::mouseClick(cell, Qt::LeftButton, {}, inside);
        // The first click only selects. The dialog must still be open, or the second click would
        // have nothing to act on.
        EXPECT_EQ(b.SelectedItem(), c.cell);
        // Moves the test's clock instead of sleeping, so the outcome does not depend on how fast
        // the machine is.
        gui::Clock().Advance(c.waitMs);
        QTest::mouseClick(cell, Qt::LeftButton, {}, inside);
      }
      // Where nothing is chosen the dialog is still open, and without this Cancel the modal loop
      // would not end. Cell 12 is such a case, since nine items fill only cells 0 to 8.
      if (!c.chosen) b.SendCommand(2);
    });
    EXPECT_EQ(code, c.chosen ? 1 : 2);
    if (c.chosen) {
      char name[32];
      std::snprintf(name, sizeof name, "/sky %02d.atm", c.cell);
      EXPECT_EQ(result, folder + name);
    }
  }
}

TEST_F(Browser, ScrollingRedrawsTheGridFromTheNewRow) {
  const std::string folder = Atmospheres("TwentySeven", 27, 100, 100);
  BrowserKind& kind = AddCollection(kAtmosphere, folder, "Atmospheres");
  kind.collections[0].firstVisible = 600;  // from damaged settings: reset
  kind.collections[0].selected = 900;
  std::string result;
  TBrowser browser(kind, 100, 100, result, nullptr);
  const int code = Run(browser, [&](TBrowser& b) {
    EXPECT_EQ(b.FirstVisible(), 0);
    auto* scroll = gui::Find<QScrollBar>(b, TBrowser::kIdScrollBar);
    EXPECT_EQ(scroll->maximum(), 1);  // 27 items in 5 rows of 6, 4 rows shown
    // One step is one row of 6, so position 1 makes item 6 the first visible one. The browser also
    // writes this into the collection, which is how the place survives closing it.
    scroll->setValue(1);
    EXPECT_EQ(b.FirstVisible(), 6);
    EXPECT_EQ(kind.collections[0].firstVisible, 6);
    // The last cells hold no item; a double click there does nothing.
    QTest::mouseDClick(b.Cell(23), Qt::LeftButton, {}, QPoint(10, 10));
    // With item 6 first, cell 17 holds item 6 + 17 = 23, hence the expected path. Cell 23 would
    // hold item 29, past the last one, 26.
    QTest::mouseDClick(b.Cell(17), Qt::LeftButton, {}, QPoint(10, 10));
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(result, folder + "/sky 23.atm");
}

TEST_F(Browser, NewAsksForAFolderAndANameAndDelAsksBeforeRemoving) {
  const std::string first = Atmospheres("Three", 3, 100, 100);
  const std::string second = Atmospheres("A folder with a rather long name", 2, 100, 100);
  BrowserKind& kind = AddCollection(kAtmosphere, first, "Atmospheres");
  // A second collection behind the current one tells inserting from appending: the new one must
  // land at index 1, between the two, and not at the end.
  AddCollection(kAtmosphere, first, "Last");
  std::string result;
  TBrowser browser(kind, 100, 100, result, nullptr);
  gui::Answers().ExpectFolder(second);
  gui::Answers().ExpectInput("Long skies");
  // The boxes are answered in the order they are queued: the first Del gets No and must change
  // nothing, the second gets Yes.
  gui::Answers().ExpectBox(kIdNo);
  gui::Answers().ExpectBox(kIdYes);
  const int code = Run(browser, [&](TBrowser& b) {
    b.SendCommand(TBrowser::kIdNew);
    ASSERT_EQ(gui::Answers().FolderRequests().size(), 1u);
    EXPECT_EQ(gui::Answers().FolderRequests()[0].title, "Select new family directory");
    EXPECT_EQ(gui::Answers().FolderRequests()[0].start, gui::Home());
    const InputRequest& asked = gui::Answers().InputRequests().at(0);
    EXPECT_EQ(asked.caption, "New collection");
    EXPECT_EQ(asked.prompt,
              "Please indicate the name of this new collection. \n\nThis is the name that will be displayed on the "
              "list of available collections inside the visual browser:");
    EXPECT_EQ(asked.initial, "A folder with a rather ");  // 23 characters
    EXPECT_EQ(asked.maxLength, 23);
    ASSERT_EQ(kind.collections.size(), 3u);
    EXPECT_STREQ(kind.collections[1].name, "Long skies");
    EXPECT_EQ(kind.currentCollection, 1);
    EXPECT_EQ(b.FirstVisible(), 0);
    EXPECT_GE(b.SelectedItem(), 0);
    // The new folder holds two items, so the random choice can only be 0 or 1 although the grid
    // has 24 cells.
    EXPECT_LT(b.SelectedItem(), 2);
    auto* list = gui::Find<QListWidget>(b, TBrowser::kIdList);
    EXPECT_EQ(list->item(1)->text().toStdString(), "Long skies");
    EXPECT_EQ(list->currentRow(), 1);

    b.SendCommand(TBrowser::kIdDel);  // No
    EXPECT_EQ(kind.collections.size(), 3u);
    b.SendCommand(TBrowser::kIdDel);  // Yes
    EXPECT_EQ(gui::Answers().Boxes().back().text, "Are you sure you want to delete browser collection Long skies?");
    EXPECT_EQ(gui::Answers().Boxes().back().flags, static_cast<unsigned>(kMbYesNo | kMbIconQuestion));
    ASSERT_EQ(kind.collections.size(), 2u);
    EXPECT_EQ(kind.currentCollection, 0);  // the previous one
    EXPECT_EQ(list->count(), 2);
    b.SendCommand(2);
  });
  EXPECT_EQ(code, 2);
}

// A program folder of its own: other tests fill the shared one's Landscapes.
class FreshProgramFolder {
 public:
  // The folder that ProgramFolder answers while this object lives.
  const std::string& Path() const { return folder_.Path(); }

 private:
  TempFolder folder_;
  // Declared after folder_ because it needs the path at construction. Members are destroyed in
  // reverse order, so the override ends before the folder object does.
  ProgramFolderOverride home_{folder_.Path()};
};

TEST_F(Browser, AFirstStartShowsAnEmptyGridAndFileStillOpensAScene) {  // and later lists a scene copied in
  FreshProgramFolder home;
  std::filesystem::create_directories(home.Path() + "/Landscapes");  // as a first start makes it
  FillKindTable(KindTable());
  // Called after the override is in place, since the default collections store full paths built
  // from the program folder at the time of the call.
  AddDefaultCollections(KindTable());
  BrowserKind& kind = KindTable()[kLandscape];
  std::string result;
  TBrowser browser(kind, 160, 120, result, nullptr);
  const std::string scene = gui::Home() + "/elsewhere/a.kor";
  // Queued before the first run but used by the second one, the first to send the File command.
  gui::Answers().ExpectFile(scene);
  const int code = Run(browser, [&](TBrowser& b) {
    EXPECT_EQ(b.Widget()->windowTitle().toStdString(), "Please select a landscape");
    EXPECT_EQ(gui::Find<QListWidget>(b, TBrowser::kIdList)->item(0)->text().toStdString(), "Landscapes");
    EXPECT_EQ(b.SelectedItem(), -1);
    EXPECT_FALSE(gui::Find(b, 1)->isEnabled());
    EXPECT_FALSE(gui::Find<QScrollBar>(b, TBrowser::kIdScrollBar)->isVisibleTo(b.Widget()));
    b.SendCommand(1);  // OK without a selection is Cancel...
  });
  EXPECT_EQ(code, 2);
  TBrowser again(kind, 160, 120, result, nullptr);
  // File needs no OK afterwards: once a path is answered, the browser closes with code 1 and that
  // path as its result.
  const int opened = Run(again, [&](TBrowser& b) { b.SendCommand(TBrowser::kIdFile); });
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(result, scene);
  const FileDialogRequest& asked = gui::Answers().FileDialogs().back();
  EXPECT_EQ(asked.title, "Select file to load");
  EXPECT_EQ(asked.folder, home.Path() + "/Landscapes");

  // A scene copied into the folder later in the run: the next showing lists
  // it, and choosing it answers its path.
  EXPECT_TRUE(std::filesystem::exists(home.Path() + "/Landscapes/landscape.prv"));  // an empty cache
  const std::string valley = home.Path() + "/Landscapes/valley.kor";
  ASSERT_TRUE(WriteItem(valley, "psg", "A green valley", "Valley", Sky(3, 160, 120)));
  TBrowser later(kind, 160, 120, result, nullptr);
  const int chosen = Run(later, [&](TBrowser& b) {
    // The draw has one visible item to choose from, so item 0 is certain here and not a matter of
    // chance.
    EXPECT_EQ(b.SelectedItem(), 0);
    EXPECT_EQ(gui::Find<QLabel>(b, TBrowser::kIdName)->text().toStdString(), "Valley");
    gui::Pump();
    gui::Screenshot(b.Widget(), "browser_scene_copied_in");
    b.SendCommand(1);
  });
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(result, valley);
  // The count is written back into the collection, which shows that the folder was listed again
  // and the earlier empty list not reused.
  EXPECT_EQ(kind.collections[0].itemCount, 1);
}

TEST_F(Browser, SwitchingCollectionsKeepsEachOnesSelection) {
  const std::string first = Atmospheres("Five", 5, 100, 100);
  const std::string second = Atmospheres("More", 3, 100, 100);
  BrowserKind& kind = AddCollection(kAtmosphere, first, "Atmospheres");
  AddCollection(kAtmosphere, second, "More");
  kind.collections[0].selected = 3;
  // Differs from the item clicked below, 2, which exists in both collections. A selection carried
  // over from the first collection would therefore show up as 2 instead of 1.
  kind.collections[1].selected = 1;
  std::string result;
  TBrowser browser(kind, 100, 100, result, nullptr);
  const int code = Run(browser, [&](TBrowser& b) {
    QTest::mouseClick(b.Cell(2), Qt::LeftButton, {}, QPoint(5, 5));
    auto* list = gui::Find<QListWidget>(b, TBrowser::kIdList);
    list->setCurrentRow(1);
    // The notice is sent explicitly, so the switch does not rest on the list passing on its own
    // row change.
    b.SendCommand(TBrowser::kIdList, kLbnSelChange);
    EXPECT_EQ(kind.collections[0].selected, 2);
    EXPECT_EQ(b.SelectedItem(), 1);
    b.SendCommand(1);
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(result, second + "/sky 01.atm");
  EXPECT_EQ(kind.currentCollection, 1);
}

}  // namespace
