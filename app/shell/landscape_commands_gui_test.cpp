/*
 * Runs the real program against the test home folder and checks what New, Open, the recent
 * entries, dropped files, a restored backup, a command-line scene and the help commands leave in
 * the scene, the menus, the titles and on disk. Helpers write scenes and atmospheres as files and
 * queue answers for browsers, file dialogs and message boxes. An answer has to be queued before
 * its command is sent, because the modal dialog runs inside that call. The fixture clears
 * leftovers and starts a new program for each test; some tests end that program and start a second
 * one to check what survives a restart.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/browser/browser.h"
#include "app/browser/description_dialogs.h"
#include "app/platform/menu.h"
#include "app/platform/ui_context.h"
#include "app/platform/screen_metrics.h"
#include "app/platform/window.h"
#include "app/render/load_picture.h"
#include "app/scene/atmosphere_file.h"
#include "app/scene/kind_file_paths.h"
#include "app/scene/scene_file.h"
#include "app/scenewindow/new_landscape.h"
#include "app/shell/command_line.h"
#include "app/shell/testdata/opened_scene.h"
#include "app/shell/counters_file.h"
#include "app/shell/kind_table.h"
#include "app/shell/kor_app.h"
#include "app/shell/program_setup.h"
#include "app/shell/sdi_frame.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/test_files.h"
#include "app/views/kor_wireframe.h"
#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace {

namespace fs = std::filesystem;

// A scene with one sphere and two stored cameras, the active one given.
void WriteScene(const std::string& path, int activeCamera = 1) {
  TPaysage scene;
  auto* sphere = new Sph(0);
  scene.objects->Add(sphere);
  // Entries 1 to 8 all become 1, the number of objects in the list; entry 0 is left as the
  // constructor set it.
  scene.layerStart[1] = scene.layerStart[2] = scene.layerStart[3] = scene.layerStart[4] = 1;
  scene.layerStart[5] = scene.layerStart[6] = scene.layerStart[7] = scene.layerStart[8] = 1;
  scene.materials->Add(new Texture);
  for (const char* name : {"Near", "Top camera"}) {
    TCamera camera;
    camera.SetName(name);
    scene.storedCameras->Add(camera);
  }
  // Index 0 is "Near" and 1 is "Top camera". The index is stored unchecked, so a test can pass 7
  // to get a file that points past its two cameras.
  scene.activeStoredCamera = activeCamera;
  std::strcpy(scene.sceneFileName, path.c_str());
  // SetUp deletes the Landscapes folder, so it has to be made again before the save. For a folder
  // that exists this does nothing.
  fs::create_directories(fs::path(path).parent_path());
  // The same 160 x 120 that CmFileOpen asks of the landscape browser.
  const TDib24 preview(160, 120);
  // A failed ASSERT returns from this helper only; the calling test goes on and fails later on the
  // scene it cannot open.
  ASSERT_EQ(SaveKindFile(path, [&](TDataStream& stream) { return WriteSceneFile(scene, preview, stream, nullptr, nullptr); }),
            SaveResult::kSaved);
}

// The test atmosphere: every value of the atmosphere body differs from a new scene's.
TPaysage& TestAtmosphere() {
  // Built on the first call and then shared: the file writer and the comparisons use this one
  // object, so a test that changed it would change what later tests expect.
  static TPaysage scene;
  static bool made = false;
  if (made) return scene;
  made = true;
  std::uint8_t block[TPaysage::kAtmosphereSize];
  scene.AtmosphereToBytes(block);
  // The mask runs from 1 to 7 and is never 0, so no byte keeps its default. Offset 0 is flipped
  // with 1, offset 6 with 7, and offset 7 with 1 again; a byte 0x32 at offset 2 becomes 0x31.
  for (std::size_t at = 0; at < sizeof block; ++at) block[at] = static_cast<std::uint8_t>(block[at] ^ (at % 7 + 1));
  scene.AtmosphereFromBytes(block);
  scene.AltitudeFogFalloff = 0.5f;  // stored three times over: a value that comes back whole
  scene.SkyMapHeight = 1.0e6f;
  // The colour maps and the cloud layer are filled apart from the byte block, so a test has to
  // compare them separately from the bytes.
  scene.SunColorMap.Add(VALCLR{3000, CLR{1, 2, 3}});
  scene.SkyColorMap.Add(VALCLR{4000, CLR{4, 5, 6}});
  scene.cloudLayers->Add(new CloudLayer);
  return scene;
}

std::string WriteTestAtmosphere(const std::string& name) {
  const std::string path = gui::HomeFile("Atmospheres/" + name);
  // The same 200 x 100 that CmFileNew asks of the atmosphere browser, whose cells show it at half
  // size.
  const TDib24 preview(200, 100);
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value; the path comes back even when the save failed.
  EXPECT_EQ(SaveKindFile(path,
                         [&](TDataStream& stream) {
                           return WriteAtmosphereFile(TestAtmosphere(), nullptr, stream, preview, nullptr, nullptr);
                         }),
            SaveResult::kSaved);
  return path;
}

// The index counts separators too, so with recent files listed the first of them is at 7, after
// four commands, a separator, Options and another separator. Past the end the result is null; a
// negative index is not checked.
QAction* FileMenuAction(TKorApp& app, int index) {
  QMenu* file = app.MainFrame()->Frame()->menuBar()->actions()[0]->menu();
  return index < file->actions().size() ? file->actions()[index] : nullptr;
}

QStringList FileMenuTexts(TKorApp& app) {
  QStringList texts;
  QMenu* file = app.MainFrame()->Frame()->menuBar()->actions()[0]->menu();
  for (QAction* action : file->actions()) texts << (action->isSeparator() ? QString("-") : action->text());
  return texts;
}

// Plays a drag entering the widget and then the drop. sendEvent returns only after the event is
// handled, so the mime data and both events can live on the stack.
void Drop(QWidget* target, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Answers the next browser, New's on atmospheres or Open's on landscapes,
// through its File button, the open dialog choosing path.
void BrowseByFile(const std::string& path) {
  // Only the ending ".atm" means New's browser; every other path is taken to be for Open.
  const std::string caption = path.ends_with(".atm") ? "Please select an atmosphere" : "Please select a landscape";
  // The lambda runs after this function has returned, so it holds its own copy of the caption.
  gui::OnNextModal([caption](QWidget* browser) {
    EXPECT_EQ(browser->windowTitle().toStdString(), caption);
    gui::Click(browser->findChild<QAbstractButton*>(QString::number(TBrowser::kIdFile)));
  });
  // The File button clicked above opens a file dialog inside the browser; this queued path is what
  // that dialog returns.
  gui::Answers().ExpectFile(path);
}

// Cancels the next browser.
void CancelBrowser() {
  gui::OnNextModal([](QWidget* browser) { gui::Click(browser->findChild<QAbstractButton*>(QString::number(kIdCancel))); });
}

// A program past its start, the tutorial offered three times already, the
// recent-files list and the test's scenes gone.
class LandscapeCommands : public testing::Test {
 protected:
  // The order matters: old files go first, then the screen metrics and the counters are put in
  // place, and only then is the program made and started, so that it meets all of them as
  // prepared.
  void SetUp() override {
    for (const char* name : {"Environment/kor2.env", "$backup$.kor", "Landscapes", "Atmospheres"}) {
      std::error_code error;
      // The overload with an error code does not throw, so a file or folder that cannot be removed
      // does not end the test here.
      fs::remove_all(gui::HomeFile(name), error);
    }
    std::error_code error;
    fs::remove(RecentFilesIniPath(), error);
    OverrideScreenMetrics(&metrics_);
    fs::create_directories(gui::HomeFile("Environment"));
    ASSERT_TRUE(WriteCounters(gui::HomeFile("Environment/Ravu.env"), {0, 0, 3}));
    app_.emplace(CommandLine());
    ASSERT_TRUE(app_->Start());
    // One idle pass belongs to getting past the start: the restored-backup test meets its question
    // in this call, not in Start.
    app_->IdleAction(0);
  }
  void TearDown() override {
    // app_ may be empty here, when a test has ended its program and an assertion failed before the
    // next one was made.
    if (app_) app_->CanClose();
    app_.reset();
    // The override holds the address of metrics_, which dies with the fixture, so it is withdrawn
    // once the program is gone.
    OverrideScreenMetrics(nullptr);
  }
  TKorApp& App() { return *app_; }
  // Looked up on each call, so after a restart it gives the new program's window. A reference kept
  // from before the restart would dangle.
  TKorChild& Window() { return *app_->SceneWindowOf(); }
  std::string MainViewTitle() { return Window().Views[0]->Caption(); }
  std::string FrameTitle() { return App().MainFrame()->Frame()->windowTitle().toStdString(); }

  ScreenMetrics metrics_;
  // Optional so that a test can destroy the program and make another in its place. Declared after
  // metrics_, it is also destroyed before it.
  std::optional<TKorApp> app_;
};

TEST_F(LandscapeCommands, FileNewBuildsTheSceneOnTheChosenAtmosphere) {
  const std::string atmosphere = WriteTestAtmosphere("test.atm");
  TEnvironment& environment = EngineEnvironment();
  // Makes CmFileNew call ResetRenderSettingsForNewScene. The settings below are first moved away
  // from the values expected at the end, for example RenderWhat to 0 where 3 must come back, so
  // that a skipped reset shows.
  environment.ResetRenderOnNew = 1;
  environment.SetRenderSetting(RenderUltra);
  environment.RenderWhat = 0;
  environment.FullScreen = environment.RenderIntoMainView = environment.AlwaysRenderLights = 0;
  environment.SavePicture = 1;
  // An object of the old scene: if New added to the scene without clearing it, the count below
  // would be 3, not 2.
  Window().AddObject(new Sph(0), -1, -1);

  BrowseByFile(atmosphere);
  QMainWindow* frame = App().MainFrame()->Frame();
  // The Ctrl+N shortcut only fires in the active window.
  frame->activateWindow();
  gui::Key(frame, Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(gui::Answers().FileDialogs().size(), 1u);
  EXPECT_EQ(gui::Answers().FileDialogs()[0].title, "Select file to load");
  EXPECT_EQ(gui::Answers().FileDialogs()[0].folder, gui::HomeFile("Atmospheres"));
  EXPECT_EQ(gui::Answers().FileDialogs()[0].filters, QtFilterList(15004).toStdString());
  EXPECT_FALSE(gui::Answers().FileDialogs()[0].save);
  EXPECT_TRUE(gui::Answers().Boxes().empty());
  EXPECT_EQ(LastBrowserItemFile(), atmosphere);

  TPaysage& scene = Window().Scene;
  ASSERT_EQ(scene.objects->GetItemsInContainer(), 2);
  EXPECT_STREQ(scene.objects->At(0)->name, "Ground");
  EXPECT_EQ(scene.objects->At(0)->type, 1);
  EXPECT_STREQ(scene.objects->At(1)->name, "Main camera");
  EXPECT_EQ(scene.objects->At(1)->type, 19);
  ASSERT_EQ(scene.storedCameras->Count(), 2);
  EXPECT_STREQ((*scene.storedCameras)[1].name, "Top camera");

  // The atmosphere body's fields come from the file; every other field is
  // the new scene's (the reset's reference scene, centred at 50).
  TPaysage reference;
  SetNewLandscapeDefaults(reference, gui::Home());
  reference.viewOffset.z = 50;
  std::uint8_t got[TPaysage::kAtmosphereSize], file[TPaysage::kAtmosphereSize], fresh[TPaysage::kAtmosphereSize];
  scene.AtmosphereToBytes(got);
  TestAtmosphere().AtmosphereToBytes(file);
  reference.AtmosphereToBytes(fresh);
  // The ranges are half-open and cover 20 + 66 + 4 + 8 = 98 bytes. Offset 20, for example, must
  // come from the new scene, while 19 and 21 must come from the file.
  const auto inBody = [](std::size_t at) {
    return at < 20 || (at >= 21 && at < 87) || (at >= 137 && at < 141) || (at >= 155 && at < 163);
  };
  // Compared byte by byte so that a failure names the offset, and with it the field that came from
  // the wrong side.
  for (std::size_t at = 0; at < sizeof got; ++at) {
    EXPECT_EQ(got[at], inBody(at) ? file[at] : fresh[at]) << "offset " << at;
  }
  EXPECT_TRUE(scene.SunColorMap == TestAtmosphere().SunColorMap);
  EXPECT_TRUE(scene.SkyColorMap == TestAtmosphere().SkyColorMap);
  EXPECT_EQ(scene.cloudLayers->Count(), 1);
  // The scene's own name is all lower case, while the frame's title, a separate text in
  // ResetLandscape, says "Noname.kor".
  EXPECT_STREQ(scene.sceneFileName, "noname.kor");
  EXPECT_EQ(std::string(scene.outputPicturePath), gui::HomeFile("Pictures/noname.bmp"));
  EXPECT_EQ(scene.modified, 0);
  EXPECT_FALSE(Window().UndoAvailable);
  EXPECT_EQ(FrameTitle(), "Korvandelmir 2 - Noname.kor");
  EXPECT_TRUE(Window().MainViewShown());
  EXPECT_EQ(MainViewTitle(), "Main camera view");
  EXPECT_TRUE(App().MainFrame()->MenuWith(10224));  // the second stored camera's item

  EXPECT_EQ(environment.renderSetting, RenderPreview);
  EXPECT_EQ(environment.RenderWhat, 3);
  EXPECT_EQ(environment.FullScreen, 1);
  EXPECT_EQ(environment.RenderIntoMainView, 1);
  EXPECT_EQ(environment.SavePicture, 0);
  EXPECT_EQ(environment.AlwaysRenderLights, 1);
  // The second New further down therefore leaves the render settings alone.
  environment.ResetRenderOnNew = 0;

  frame->resize(900, 600);
  App().IdleAction(0);  // the status bar's counts
  gui::Screenshot(frame, "kor2_after_file_new");

  // A main view named after another stored camera is named again by New.
  scene.activeStoredCamera = 1;
  // Setting the index by hand renames nothing, so the caption is refreshed and checked first;
  // otherwise the last check would pass on a title that had never changed.
  Window().UpdateMainViewCaption();
  EXPECT_EQ(MainViewTitle(), "Top camera view");
  BrowseByFile(atmosphere);
  // New once more, by its command id instead of the shortcut.
  App().MainFrame()->SendCommand(10278);
  EXPECT_EQ(MainViewTitle(), "Main camera view");
}

// New through the browser itself: the atmospheres of the first start's
// collection as half-size cells, a double click on one building the scene on it.
TEST_F(LandscapeCommands, FileNewThroughTheBrowserOnGeneratedAtmospheres) {
  fs::create_directories(gui::HomeFile("Atmospheres"));
  constexpr int kSkies = 7;
  for (int i = 0; i < kSkies; ++i) {
    TPaysage sky;
    // Marks each sky so that the loaded one can be told apart: sky 0 has 1000, sky 5 has 6000.
    sky.SkyMapHeight = 1000.0f * static_cast<float>(i + 1);
    TDib24 preview(200, 100);
    AccesDib24 pixels(preview);
    for (int r = 0; r < 100; ++r)
      for (int x = 0; x < 200; ++x) {
        // Rows are stepped by Stride() and not by 3 * 200, since a row may be longer than its
        // pixels.
        std::uint8_t* p = pixels.GetBits() + r * preview.Stride() + 3 * x;
        p[0] = static_cast<std::uint8_t>(255 - r / 2);             // blue, lighter towards the top
        p[1] = static_cast<std::uint8_t>(60 + r + 12 * i);         // green
        // The largest value is 30 + 180 + 24 = 234, for sky 6. An eighth sky would reach 264 and
        // wrap round in the byte.
        p[2] = static_cast<std::uint8_t>(30 + 30 * i + (x % 25));  // red, by sky
      }
    std::string description = "A generated sky, number " + std::to_string(i);
    const std::string name = "Sky " + std::to_string(i);
    ASSERT_EQ(SaveKindFile(gui::HomeFile("Atmospheres/sky " + std::to_string(i) + ".atm"),
                           [&](TDataStream& stream) {
                             return WriteAtmosphereFile(sky, nullptr, stream, preview, &description, &name);
                           }),
              SaveResult::kSaved);
  }
  // Entry 1 is the kind that CmFileNew passes to RunKindBrowser. The lines below put its first
  // collection in a known state, unscrolled and with nothing selected (-1), before the browser
  // shows it.
  BrowserKind& atmospheres = KindTable()[1];
  ASSERT_FALSE(atmospheres.collections.empty());
  EXPECT_EQ(std::string(atmospheres.collections[0].folder), gui::HomeFile("Atmospheres"));
  atmospheres.currentCollection = 0;
  atmospheres.collections[0].firstVisible = 0;
  atmospheres.collections[0].selected = -1;
  atmospheres.collections[0].verified = 0;

  // The start's own "Default.atm" comes first by name, then the skies.
  constexpr int kChosen = 5, kItems = kSkies + 1;
  gui::OnNextModal([](QWidget* browser) {
    EXPECT_EQ(browser->windowTitle(), "Please select an atmosphere");
    // 200 x 100 previews: cells of 100 x 50, three to a row.
    for (int i = 0; i < kItems; ++i) {
      QWidget* cell = browser->findChild<QWidget*>(QString::number(TBrowser::kIdFirstCell + i));
      ASSERT_NE(cell, nullptr) << i;
      // Half of 200 x 100 is 100 x 50, and the cell widget is 6 larger each way.
      EXPECT_EQ(cell->size(), QSize(106, 56));
    }
    gui::Pump();
    gui::Screenshot(browser, "kor2_browser_file_new");
    // "Default.atm" takes the first cell, hence the extra 1: sky 5 is in the seventh cell.
    QTest::mouseDClick(browser->findChild<QWidget*>(QString::number(TBrowser::kIdFirstCell + 1 + kChosen)), Qt::LeftButton,
                       {}, QPoint(20, 20));
  });
  App().MainFrame()->SendCommand(10278);
  // The choice was made in the cells, so no file dialog may have opened.
  EXPECT_TRUE(gui::Answers().FileDialogs().empty());
  EXPECT_TRUE(gui::Answers().Boxes().empty());
  const std::string chosen = gui::HomeFile("Atmospheres/sky " + std::to_string(kChosen) + ".atm");
  EXPECT_EQ(LastBrowserItemFile(), chosen);
  EXPECT_EQ(Window().Scene.SkyMapHeight, 1000.0f * (kChosen + 1));
  EXPECT_EQ(Window().Scene.objects->GetItemsInContainer(), 2);
  EXPECT_TRUE(Window().MainViewShown());
  EXPECT_EQ(atmospheres.collections[0].itemCount, kItems);
  EXPECT_TRUE(fs::exists(gui::HomeFile("Atmospheres/atmosphere.prv")));
}

TEST_F(LandscapeCommands, CancelledBrowserOrUnreadableAtmosphere) {
  Window().AddObject(new Sph(0), -1, -1);
  Window().Scene.modified = 1;
  // Cancelled: nothing asked, nothing changed.
  CancelBrowser();
  // CmFileNew returns as soon as the browser gives no choice, before ResetLandscape. That is why a
  // modified scene brings up no save question here.
  App().MainFrame()->SendCommand(10278);
  EXPECT_TRUE(gui::Answers().Boxes().empty());
  EXPECT_EQ(Window().Scene.objects->GetItemsInContainer(), 1);
  EXPECT_EQ(Window().Scene.modified, 1);

  // An atmosphere that does not read: 50100, a cleared scene, hidden views.
  Window().Scene.modified = 0;
  // Outside the collection, which would report it as it builds its cache.
  TempFolder elsewhere;
  const std::string bad = elsewhere.File("bad.atm");
  ASSERT_TRUE(WriteFileBytes(bad, {1, 2, 3}));
  BrowseByFile(bad);
  gui::Answers().ExpectBox(kIdOk);
  App().MainFrame()->SendCommand(10278);
  ASSERT_EQ(gui::Answers().Boxes().size(), 1u);
  EXPECT_EQ(gui::Answers().Boxes()[0].text, "Unable to read file " + bad + ".");
  // The load fails after the reset and after the new scene's objects were added, so 0 shows that
  // ClearLandscape removed those too: neither the old sphere nor the new ground and camera remain.
  EXPECT_EQ(Window().Scene.objects->GetItemsInContainer(), 0);
  EXPECT_FALSE(Window().MainViewShown());
}

// Cancel at "save the changes?" keeps the scene: New, Open and Exit alike.
TEST_F(LandscapeCommands, CancelAtTheSaveQuestionKeepsTheScene) {
  const std::string atmosphere = WriteTestAtmosphere("a.atm");
  WriteScene(gui::HomeFile("Landscapes/one.kor"));
  // New, Open and Exit; Exit shows no browser, so it has no file to choose.
  const struct {
    int command;
    std::optional<std::string> chosen;
  } cases[] = {{10278, atmosphere}, {24332, gui::HomeFile("Landscapes/one.kor")}, {24310, std::nullopt}};
  OpenEmptyScene(App());
  Window().AddObject(new Sph(0), -1, -1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Window().Scene.modified = 1;
    if (c.chosen) BrowseByFile(*c.chosen);
    gui::Answers().ExpectBox(kIdCancel);
    // The list of boxes grows through the loop, so each turn checks for exactly one more.
    const std::size_t boxes = gui::Answers().Boxes().size();
    App().MainFrame()->SendCommand(c.command);
    ASSERT_EQ(gui::Answers().Boxes().size(), boxes + 1);
    EXPECT_NE(gui::Answers().Boxes().back().text.find("modified"), std::string::npos);
    // Cancel makes CanClose fail, so ResetLandscape returns false before it touches the scene.
    EXPECT_EQ(Window().Scene.objects->GetItemsInContainer(), 1);
    EXPECT_EQ(Window().Scene.modified, 1);
    EXPECT_TRUE(App().MainFrame()->Frame()->isVisible());
  }
  // Otherwise TearDown's CanClose would ask the save question again, with no answer queued.
  Window().Scene.modified = 0;
}

TEST_F(LandscapeCommands, OpenFindsTheSceneNamesItAndListsIt) {
  WriteScene(gui::HomeFile("Landscapes/bare.kor"), 1);
  TempFolder outside;
  // Lies outside the home folder, so its recent entry keeps the full path, where "bare.kor" is
  // listed as "Landscapes/bare.kor".
  const std::string far = outside.File("far.kor");
  WriteScene(far, 7);  // an active camera the file cannot have
  WriteScene(gui::HomeFile("$backup$.kor"), 0);
  fs::create_directories(gui::HomeFile("Landscapes"));
  // This file opens but does not read, while "missing.kor" does not open at all. ReadLandscapeAt
  // tells the two apart, yet both must end in the same message and a cleared scene.
  ASSERT_TRUE(WriteFileBytes(gui::HomeFile("Landscapes/broken.kor"), {'K', 'o', 'r'}));
  const struct {
    const char* name;
    bool read;
    std::string scenePath, caption, recent, mainView;
  } cases[] = {
      {"bare.kor", true, gui::HomeFile("Landscapes/bare.kor"), "Korvandelmir 2 - bare.kor", "Landscapes/bare.kor",
       "Top camera view"},
      {"$backup$.kor", true, "noname.kor", "Korvandelmir 2 - $backup$.kor", "$backup$.kor", "Near view"},
      {"", true, far, "Korvandelmir 2 - far.kor", far, "Main camera view"},
      {"missing.kor", false, "", "", "", ""},
      {"broken.kor", false, "", "", "", ""},
  };
  for (const auto& c : cases) {
    const std::string name = *c.name ? c.name : far;
    SCOPED_TRACE(name);
    // A copy, since a successful open changes the list in place.
    const std::vector<std::string> recentBefore = App().RecentFiles().Entries();
    if (!c.read) gui::Answers().ExpectBox(kIdOk);
    EXPECT_EQ(App().OpenLandscape(name), c.read);
    if (!c.read) {
      ASSERT_FALSE(gui::Answers().Boxes().empty());
      EXPECT_EQ(gui::Answers().Boxes().back().text, "Unable to read file " + name + ".");
      EXPECT_EQ(gui::Answers().Boxes().back().flags & kMbIconMask, unsigned{kMbIconError});
      EXPECT_EQ(Window().Scene.objects->GetItemsInContainer(), 0);
      EXPECT_FALSE(Window().MainViewShown());
      // A file that failed to open must not enter the list; AddRecentFile is reached only after a
      // good read.
      EXPECT_EQ(App().RecentFiles().Entries(), recentBefore);
      continue;
    }
    EXPECT_EQ(Window().Scene.objects->GetItemsInContainer(), 1);
    // For the backup this is "noname.kor", although the title and the recent entry both show
    // "$backup$.kor".
    EXPECT_EQ(std::string(Window().Scene.sceneFileName), c.scenePath);
    EXPECT_EQ(FrameTitle(), c.caption);
    EXPECT_EQ(App().RecentFiles().Entries().front(), c.recent);
    // The stored index decides: 1 gives "Top camera", 0 gives "Near", and 7, which fits neither
    // camera, falls back to "Main camera".
    EXPECT_EQ(MainViewTitle(), c.mainView);
    EXPECT_TRUE(Window().MainViewShown());
    EXPECT_EQ(Window().Scene.modified, 0);
    EXPECT_TRUE(App().MainFrame()->MenuWith(10224));
  }
}

TEST_F(LandscapeCommands, TheRecentEntriesStandAboveExitAndOpenTheirScene) {
  EXPECT_EQ(FileMenuTexts(App()).filter("&1").size(), 0);  // nothing while the list is empty
  for (const char* name : {"one", "two", "three"}) WriteScene(gui::HomeFile(std::string("Landscapes/") + name + ".kor"));
  // Opened in this order, the newest ends on top: three, two, one.
  for (const char* name : {"one", "two", "three"}) {
    BrowseByFile(gui::HomeFile(std::string("Landscapes/") + name + ".kor"));
    App().MainFrame()->SendCommand(24332);
  }
  ASSERT_EQ(gui::Answers().FileDialogs().size(), 3u);
  EXPECT_EQ(gui::Answers().FileDialogs()[0].folder, gui::HomeFile("Landscapes"));
  EXPECT_EQ(gui::Answers().FileDialogs()[0].filters, QtFilterList(15010).toStdString());
  // The separator before the entries is there even with an empty list. The one after them is
  // recentSeparator_, which UpdateRecentFilesMenu puts in front of Exit together with the entries.
  const QStringList expected = {"&New...\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S", "Save &as...", "-",
                                "O&ptions...", "-", "&1 Landscapes/three.kor", "&2 Landscapes/two.kor",
                                "&3 Landscapes/one.kor", "-", "&Exit\tCtrl+Q"};
  EXPECT_EQ(FileMenuTexts(App()), expected);
  QMenu* file = App().MainFrame()->Frame()->menuBar()->actions()[0]->menu();
  // popup returns at once, unlike exec, so the menu can be painted, captured and hidden from here.
  file->popup(QPoint(10, 10));
  gui::Pump();
  gui::Screenshot(file, "kor2_file_menu_recent");
  file->hide();

  // The second entry opens its scene and moves to the top.
  App().MainFrame()->SendCommand(24402);
  // The entry holds a path relative to the home folder; CmRecentFile makes it absolute before
  // opening.
  EXPECT_EQ(std::string(Window().Scene.sceneFileName), gui::HomeFile("Landscapes/two.kor"));
  EXPECT_EQ(FileMenuAction(App(), 7)->text(), "&1 Landscapes/two.kor");
  // The entry moved and was not added twice: three.kor slips from first to second place.
  EXPECT_EQ(FileMenuAction(App(), 8)->text(), "&2 Landscapes/three.kor");

  // Save as joins the list too, and the next run finds it.
  gui::Answers().ExpectFile(gui::HomeFile("Landscapes/saved.kor"));
  EXPECT_TRUE(Window().CmSaveAs());
  EXPECT_EQ(App().RecentFiles().Entries().front(), "Landscapes/saved.kor");
  // Ends the program the way TearDown does, so that the one made next has to get the list from
  // disk.
  App().CanClose();
  app_.reset();
  app_.emplace(CommandLine());
  ASSERT_TRUE(app_->Start());
  EXPECT_EQ(FileMenuAction(App(), 7)->text(), "&1 Landscapes/saved.kor");
  // One entry more and still a single separator after the entries: 13 items instead of 12.
  EXPECT_EQ(FileMenuTexts(App()).size(), expected.size() + 1);
}

// Only the first local file counts, and only when its extension is "kor" exactly.
TEST_F(LandscapeCommands, ADroppedSceneOpens) {
  WriteScene(gui::HomeFile("Landscapes/dropped.kor"));
  WriteScene(gui::HomeFile("Landscapes/CAPS.KOR"));
  WriteScene(gui::HomeFile("Landscapes/second.kor"));
  QWidget* frame = App().MainFrame()->Frame();
  const auto local = [](const char* name) { return QUrl::fromLocalFile(QString::fromStdString(gui::HomeFile(name))); };

  // EvDropFiles looks at the first file only. Its extension is in capitals, so the drop is refused
  // and second.kor is not tried in its place.
  Drop(frame, {local("Landscapes/CAPS.KOR"), local("Landscapes/second.kor")});
  EXPECT_STREQ(Window().Scene.sceneFileName, "");  // nothing opened: still the start's scene
  EXPECT_TRUE(gui::Answers().Boxes().empty());

  // The web address is no local file and is left out of the list; if it counted as the first,
  // nothing would open.
  Drop(frame, {QUrl("https://example.org/remote.kor"), local("Landscapes/dropped.kor"), local("Landscapes/second.kor")});
  EXPECT_EQ(std::string(Window().Scene.sceneFileName), gui::HomeFile("Landscapes/dropped.kor"));
  // Exactly one entry, so neither the refused drop nor second.kor was opened.
  EXPECT_EQ(App().RecentFiles().Entries(), std::vector<std::string>{"Landscapes/dropped.kor"});
}

TEST_F(LandscapeCommands, TheRestoredBackupIsOpenedByTheRealOpen) {
  // The fixture's program has to end first, so that the backup is already there when the next one
  // starts.
  App().CanClose();
  app_.reset();
  WriteScene(gui::HomeFile("$backup$.kor"));
  // Written again so that the second start also finds the tutorial offered three times, and the
  // backup question is the only box.
  ASSERT_TRUE(WriteCounters(gui::HomeFile("Environment/Ravu.env"), {0, 0, 3}));
  app_.emplace(CommandLine());
  ASSERT_TRUE(app_->Start());
  gui::Answers().ExpectBox(kIdYes);
  App().IdleAction(0);
  EXPECT_EQ(Window().Scene.objects->GetItemsInContainer(), 1);
  // OpenLandscape gives a restored backup the new scene's name and not the backup's path.
  EXPECT_STREQ(Window().Scene.sceneFileName, "noname.kor");
  EXPECT_FALSE(fs::exists(gui::HomeFile("$backup$.kor")));
}

// The command line's scene, by a name in another case than the file's, and
// a name found in "Landscapes": the scene path is the file's own.
TEST_F(LandscapeCommands, TheCommandLineSceneIsOpenedByTheRealOpen) {
  WriteScene(gui::HomeFile("Landscapes/Valley.kor"));
  App().CanClose();
  app_.reset();
  ASSERT_TRUE(WriteCounters(gui::HomeFile("Environment/Ravu.env"), {0, 0, 3}));
  // Both folder and file differ in case from those on disk; ResolvePathCase puts the real spelling
  // into the path that becomes the scene's name.
  app_.emplace(ParseCommandLine({"landscapes/valley.kor"}, gui::Home()));
  ASSERT_TRUE(app_->Start());
  App().IdleAction(0);
  EXPECT_TRUE(gui::Answers().Boxes().empty());
  EXPECT_EQ(Window().Scene.objects->GetItemsInContainer(), 1);
  EXPECT_EQ(std::string(Window().Scene.sceneFileName), gui::HomeFile("Landscapes/Valley.kor"));
  EXPECT_EQ(FrameTitle(), "Korvandelmir 2 - Valley.kor");
  EXPECT_TRUE(Window().MainViewShown());
  // A bare name, found through the candidates that LandscapeCandidates builds from the program
  // folder.
  EXPECT_TRUE(App().OpenLandscape("valley.kor"));
  EXPECT_EQ(std::string(Window().Scene.sceneFileName), gui::HomeFile("Landscapes/Valley.kor"));
}

TEST_F(LandscapeCommands, HelpContextsByCommand) {
  fs::create_directories(gui::HomeFile("help"));
  const struct {
    int command, context;
  } cases[] = {{10234, 1152}, {10113, 1073}, {10361, 1121}, {10327, 1183}, {10478, 1031}, {10221, 1152}};
  // All pages are written before the first command is sent. Context 1152 occurs twice, so its page
  // is simply written again.
  for (auto c : cases) std::ofstream(gui::HomeFile("help/" + std::to_string(c.context) + ".html")) << "<p>help</p>";
  for (auto c : cases) App().MainFrame()->SendCommand(c.command);
  // One page per command, in the order sent: the second request for 1152 counts as a page of its
  // own, which makes six.
  ASSERT_EQ(gui::HelpPagesOpened().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(gui::HelpPagesOpened()[i], gui::HomeFile("help/" + std::to_string(cases[i].context) + ".html"));
  }
  // SetUp does not clear this folder, so the test removes it itself.
  fs::remove_all(gui::HomeFile("help"));
}

}  // namespace
