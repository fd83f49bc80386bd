/*
 * Runs the application object end to end: the KorAppStart tests build a TKorApp from a command
 * line, call Start, step IdleAction by hand in place of the message loop, and usually finish with
 * CanClose. What one run hands to the next lies in files of the program folder (settings,
 * counters, a backup, an interrupted render), so tests plant these before Start and read them back
 * after the shutdown. Answers to message boxes and file dialogs are queued before the call that
 * asks. Engine values are process-wide and outlive an application object, so tests give them odd
 * values to tell a loaded setting from a left-over one.
 */
#include "app/shell/kor_app.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSizeGrip>
#include <QSplashScreen>
#include <QStatusBar>
#include <QToolBar>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/platform/gui_thread.h"
#include "app/platform/controls.h"
#include "app/platform/menu.h"
#include "app/platform/render_quality.h"
#include "app/scene/save_file.h"
#include "app/platform/screen_metrics.h"
#include "app/platform/ui_context.h"
#include "app/scenewindow/kor_child.h"
#include "app/editors/terrain/terrain_settings.h"
#include "app/shell/counters_file.h"
#include "app/shell/descriptor_io.h"
#include "app/shell/kind_table.h"
#include "app/shell/settings_file.h"
#include "app/shell/program_pictures.h"
#include "app/shell/preferences_dialog.h"
#include "app/shell/program_setup.h"
#include "app/shell/sdi_frame.h"
#include "app/shell/splash.h"
#include "app/shell/testdata/opened_scene.h"
#include "app/shell/warning_text_gadget.h"
#include "app/scenewindow/scene_deleters.h"
#include "app/views/draw_thread.h"
#include "app/views/kor_wireframe.h"
#include "app/views/purge_materials_pending.h"
#include "app/test_support/gui_harness.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "app/render/display_dialog.h"
#include "app/render/display_picture.h"
#include "app/scene/data_stream.h"
#include "app/scene/dib_preview.h"
#include "app/scene/file_header.h"
#include "app/scene/kind_file_paths.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace {

namespace fs = std::filesystem;

// Each test starts from a program folder without settings, counters or
// leftovers, in the folder it was started in, on a 96 dpi true-colour screen.
class KorAppStart : public testing::Test {
 protected:
  void SetUp() override {
    // Start may change the current folder to the one in the settings file, so TearDown needs this
    // to put it back for the next test.
    startFolder_ = CurrentFolder();
    for (const char* name : {"Environment/kor2.env", "Environment/Ravu.env", "$backup$.kor", "LASTDRAW.$$$"}) {
      std::error_code error;
      // The error_code form reports a failed removal in error instead of throwing, so a file that
      // is not there does not end the set-up.
      fs::remove(gui::HomeFile(name), error);
    }
    OverrideScreenMetrics(&metrics_);
  }
  void TearDown() override {
    // The override points at a member of this fixture, so it has to be dropped before the fixture
    // goes.
    OverrideScreenMetrics(nullptr);
    SetCurrentFolder(startFolder_);
  }
  // Writes the counters as an earlier run would have left them, so call it before Start. The
  // values are the palette warnings, the large-font warnings and the tutorial offers, in that
  // order. {0, 0, 3} therefore means that three offers were made and the first idle asks nothing
  // about the tutorial. The ASSERT leaves only this helper, not the test that called it.
  void SetCounters(StartCounters counters) {
    fs::create_directories(gui::HomeFile("Environment"));
    ASSERT_TRUE(WriteCounters(gui::HomeFile("Environment/Ravu.env"), counters));
  }

  // Default-built for each test; a test that wants another screen changes the fields and calls
  // OverrideScreenMetrics again before Start.
  ScreenMetrics metrics_;
  std::string startFolder_;
};

TEST_F(KorAppStart, TheFrameItsBarsStatusGadgetsAndSplash) {
  TKorApp app{CommandLine()};
  ASSERT_TRUE(app.Start());
  QMainWindow* frame = app.MainFrame()->Frame();
  EXPECT_EQ(frame->windowTitle(), "Korvandelmir 2");
  EXPECT_TRUE(frame->acceptDrops());
  EXPECT_FALSE(frame->windowIcon().isNull());
  EXPECT_TRUE(frame->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(frame->centralWidget(), app.SceneWindowOf()->Widget());
  EXPECT_EQ(ConnectedSceneWindow(), app.SceneWindowOf());
  EXPECT_TRUE(EngineFlagSet());
  ASSERT_TRUE(app.ControlBar && app.ObjectToolbar);
  EXPECT_EQ(frame->dockWidgetArea(app.ControlBar), Qt::TopDockWidgetArea);
  EXPECT_EQ(frame->dockWidgetArea(app.ObjectToolbar), Qt::LeftDockWidgetArea);
  for (Qt::DockWidgetArea area : {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea}) {
    // The side areas own the top corners, so a dock at the left or right reaches the top edge and
    // the Control bar's area fits between them.
    EXPECT_EQ(frame->corner(area == Qt::LeftDockWidgetArea ? Qt::TopLeftCorner : Qt::TopRightCorner), area);
  }
  // Controls carry their number as the Qt object name, which is how the tests find them.
  EXPECT_TRUE(frame->statusBar()->findChild<QSizeGrip*>("30007"));

  // The gadgets in order: id and width in characters.
  const TTextGadget* gadgets[] = {app.ZoomGadget, app.ObjectsGadget, app.PolygonsGadget};
  // The zoom and objects gadgets share the id 10274, so they are told apart by pointer and never
  // by id here.
  const int ids[] = {10274, 10274, 10275}, widths[] = {8, 12, 8};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(gadgets[i]);
    EXPECT_EQ(gadgets[i]->Id(), ids[i]);
    EXPECT_EQ(gadgets[i]->WidthInCharacters(), widths[i]);
    EXPECT_EQ(gadgets[i]->parentWidget(), frame->statusBar());
    // The first gadget has no left neighbour; from the second on, a larger x proves the order on
    // the bar.
    if (i > 0) {
      EXPECT_LT(gadgets[i - 1]->x(), gadgets[i]->x());
    }
  }
  // Twelve characters against eight: the width in characters must reach the real width in pixels.
  EXPECT_GT(app.ObjectsGadget->width(), app.ZoomGadget->width());

  // The program folder and its sub-folders exist.
  for (const char* sub : ProgramSubFolders()) EXPECT_TRUE(fs::is_directory(gui::HomeFile(sub))) << sub;

  ASSERT_TRUE(app.Splash);
  // The 530 by 250 picture plus a border of one pixel on each side.
  EXPECT_EQ(app.Splash->pixmap().size(), QSize(532, 252));
  gui::Screenshot(app.Splash, "kor2_splash");
  app.ObjectsGadget->setText("201 objects - 3 lights");
  app.ObjectsGadget->SetWarning(true);
  app.PolygonsGadget->setText("42 polygons");
  frame->resize(900, 600);
  gui::Screenshot(frame, "kor2_frame");

  // The first idle offers the tutorial, then drops the splash.
  gui::Answers().ExpectBox(kIdNo);
  // SetUp removed the counters file, so no offer has been counted and the box comes. False means
  // that no further idle step is wanted.
  EXPECT_FALSE(app.IdleAction(0));
  ASSERT_EQ(gui::Answers().Boxes().size(), 1u);
  EXPECT_NE(gui::Answers().Boxes()[0].text.find("start the tutorial"), std::string::npos);
  // Splash is a QPointer that turns null when the widget is deleted, so pending events run first
  // to let a deferred deletion happen.
  gui::Pump();
  EXPECT_FALSE(app.Splash);
  EXPECT_FALSE(app.FirstIdle());
  EXPECT_FALSE(app.IdleAction(0));  // once only: no second box

  EXPECT_TRUE(app.CanClose());
  EXPECT_FALSE(frame->isVisible());
  // One No raises the tutorial counter from 0 to 1; the warning counters stay 0 on a 96 dpi
  // true-colour screen.
  EXPECT_EQ(ReadCounters(gui::HomeFile("Environment/Ravu.env")), (StartCounters{0, 0, 1}));
  EXPECT_TRUE(fs::exists(gui::HomeFile("Environment/kor2.env")));  // "Save configuration upon exit" is on
}

TEST_F(KorAppStart, TheBuiltMenuShowsItsShortcutsAndChecks) {
  TKorApp app{CommandLine()};
  ASSERT_TRUE(app.Start());
  QMenuBar* bar = app.MainFrame()->Frame()->menuBar();
  QStringList titles;
  for (QAction* action : bar->actions()) titles << action->text();
  EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Objects", "&Atmosphere", "&Display", "&Picture", "&Help"}));
  const struct {
    int id;
    const char* text;
    bool checked;
  } items[] = {
      {10278, "&New...\tCtrl+N", false},     {24310, "&Exit\tCtrl+Q", false},
      {5013, "Select by wireframe &color\tCtrl+Shift+W", false},
      {102, "C&ylinder\tShift+C", false},    {10459, "Zoom &into view\tCtrl Num +", false},
      // The scene window's layout marks these from the bars.
      {5019, "Display &control bar", true}, {2001, "Display o&bject tool bar", true},
      {1000, "Display object i&nformation", true}, {130, "Only display main vie&w\tF7", false},
      {10447, "&About Korvandelmir...", false},    {10124, "Camera 1", false},
  };
  // Camera 1 is found because no scene is open yet; once a scene without stored cameras is opened,
  // the entry is gone, as a later test checks.
  for (auto item : items) {
    TMenu* menu = app.MainFrame()->MenuWith(item.id);
    ASSERT_TRUE(menu) << item.id;
    QAction* action = menu->Item(item.id);
    // The action's text keeps the shortcut behind a tab, so label and key are compared in one
    // string.
    EXPECT_EQ(action->text(), QString::fromLatin1(item.text)) << item.id;
    EXPECT_EQ(action->isChecked(), item.checked) << item.id;
  }
  // Nested pop-ups hang from their pop-up: Select by under Edit, Create under Objects.
  QMenu* edit = bar->actions()[1]->menu();
  ASSERT_TRUE(edit);
  // Becomes true only for a pop-up of this title with exactly three entries, so an empty or
  // flattened pop-up fails too.
  bool selectBy = false;
  for (QAction* action : edit->actions())
    if (action->menu() && action->text() == "&Select by") selectBy = action->menu()->actions().size() == 3;
  EXPECT_TRUE(selectBy);
  app.CanClose();
}

// F9 at the frame renders into "Last render", which the application keeps
// from then on and whose picture it hands out; the status bar shows the end.
// (Before the Exit below: an exit without a running loop leaves Qt's quit
// request standing, and every later modal loop of the process ends at once.)
TEST_F(KorAppStart, F9RendersIntoLastRenderWhichTheApplicationKeeps) {
  SetCounters({0, 0, 3});
  // A full copy, since the test changes several fields of the process-wide environment; it is put
  // back as soon as the render has returned.
  const TEnvironment saved = EngineEnvironment();
  TKorApp app{CommandLine()};
  ASSERT_TRUE(app.Start());
  app.IdleAction(0);
  OpenEmptyScene(app);
  TEnvironment& env = EngineEnvironment();
  // The user settings make the render take userQuality, set here to the preview preset; with a
  // picture of 40 by 30 the render stays short.
  env.renderSetting = RenderUserSettings;
  env.userQuality = RenderPresetQuality(RenderPreview);
  env.RenderIntoMainView = 0, env.SavePicture = 0;
  env.OutputWidth = 40, env.OutputHeight = 30;
  QMainWindow* frame = app.MainFrame()->Frame();
  EXPECT_EQ(app.RenderDisplayDialog(), nullptr);
  std::string statusAfter;
  // At the end of the render the user closes "Last render", which closes the pilot.
  QObject watcher;
  // The watcher is the connection's context and is declared after app, so it goes first and cuts
  // the connection before the frame is torn down.
  QObject::connect(frame->statusBar(), &QStatusBar::messageChanged, &watcher, [&](const QString& text) {
    // The render sends other status texts as well; only the closing one may trigger the close.
    if (!text.startsWith("Finished")) return;
    statusAfter = text.toStdString();
    // Posted, so that the window closes from the event loop and not in the middle of the signal
    // that the render's own status text raised.
    PostToGui([&] { app.RenderDisplayDialog()->SendCommand(2); });
  });
  frame->activateWindow();
  // The render's window runs modally inside this call, so the handler above has to be connected
  // first; the call returns once the window is closed.
  gui::Key(frame, Qt::Key_F9);
  env = saved;
  TDisplayDialog* display = app.RenderDisplayDialog();
  ASSERT_TRUE(display);
  // The dialog is reached in two ways, through the shared pointer that keeps it and through its
  // tool window slot, and both must name the same one.
  EXPECT_EQ(app.RenderDisplay, display);
  EXPECT_EQ(app.RenderDisplayPicture(), &display->Picture);
  EXPECT_EQ(display->Picture.Width(), 40);
  EXPECT_EQ(statusAfter, "Finished! - Render time: 0h00'00\"");
  // Closing hides the dialog without deleting it, so its picture can still be read for the preview
  // of a later save.
  EXPECT_FALSE(display->Visible());
  // A modal window left behind would take the input of the tests that follow.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(app.CanClose());
}

TEST_F(KorAppStart, KeysGoThroughTheAcceleratorTable) {
  fs::create_directories(gui::HomeFile("help"));
  // Page 1152 is planted so that F1 has a file to open; it is removed at the end to leave the help
  // folder as other tests expect it.
  std::ofstream(gui::HomeFile("help/1152.html")) << "<p>Overview</p>";
  TKorApp app{CommandLine()};
  ASSERT_TRUE(app.Start());
  QMainWindow* frame = app.MainFrame()->Frame();
  frame->activateWindow();
  gui::Key(frame, Qt::Key_F1);
  ASSERT_EQ(gui::HelpPagesOpened().size(), 1u);
  EXPECT_NE(gui::HelpPagesOpened()[0].find("1152.html"), std::string::npos);
  // Ctrl+Q is Exit: the shutdown runs and hides the frame.
  gui::Key(frame, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(frame->isVisible());
  EXPECT_TRUE(fs::exists(gui::HomeFile("Environment/Ravu.env")));
  fs::remove(gui::HomeFile("help/1152.html"));
}

// Counts its destructions.
class CountedSphere final : public Sph {
 public:
  explicit CountedSphere(int& destroyed) : Sph(0), destroyed_(destroyed) {}
  ~CountedSphere() override { ++destroyed_; }

 private:
  // A reference, so the count can be read after the sphere is gone; the counter has to outlive a
  // deletion that is still queued.
  int& destroyed_;
};

TEST_F(KorAppStart, TheViewsStartOneDrawingThreadThatTheCloseStops) {
  SetCounters({0, 0, 3});
  TKorApp app{CommandLine()};
  ASSERT_TRUE(app.Start());
  TKorChild& window = *app.SceneWindowOf();
  EXPECT_EQ(DrawThread(), nullptr);
  // An idle step alone must not start the thread: it waits until the views show, which needs a
  // scene.
  app.IdleAction(0);
  EXPECT_EQ(DrawThread(), nullptr) << "no thread before a scene is made or opened";
  OpenEmptyScene(app);
  TDrawThread* thread = DrawThread();
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(thread->Running());
  // Later idle steps find the thread already there; the pointer compared below would differ if a
  // second one replaced it.
  app.IdleAction(0);
  EXPECT_EQ(DrawThread(), thread) << "one thread for the run";

  // The idle purge takes the one flag the thread sets, and runs parked.
  std::size_t materials = 0;
  {
    // The drawing thread reads the scene, so it is parked while the list changes. The scope ends
    // before the idle steps, so the suspension counted below can only come from them.
    TEnableDrawMainThread parked;
    window.Scene.materials->Add(new Texture);
    window.Scene.materials->Add(new Texture);
    materials = static_cast<std::size_t>(window.Scene.materials->GetItemsInContainer());
  }
  // Read before the purge: a higher number afterwards proves that the idle step parked the thread
  // while it removed materials.
  const std::uint64_t suspensions = thread->SuspensionsTaken();
  PurgeMaterialsPending() = true;
  app.IdleAction(0);
  app.IdleAction(0);  // the purge's own change asks once more, and finds nothing
  EXPECT_FALSE(PurgeMaterialsPending());
  // Nothing uses the two new textures, so the list must shrink; the check asks for fewer and not
  // for an exact number.
  EXPECT_LT(static_cast<std::size_t>(window.Scene.materials->GetItemsInContainer()), materials);
  EXPECT_GT(thread->SuspensionsTaken(), suspensions);

  // An object deleted while the thread exists waits for it; the close stops
  // the thread, with a scope still held, and deletes what is still queued.
  int destroyed = 0;
  // Held through a pointer, so that the scope can be ended by hand after the thread has been
  // stopped.
  auto held = std::make_unique<TEnableDrawMainThread>();
  DeleteObjectDeferred(new CountedSphere(destroyed));
  // The thread might still be drawing the object, so the call queues it and returns without
  // deleting.
  EXPECT_EQ(destroyed, 0);
  EXPECT_TRUE(app.CanClose());
  EXPECT_EQ(DrawThread(), nullptr);
  // CanClose empties the queue after stopping the thread, and deletes the sphere exactly once.
  EXPECT_EQ(destroyed, 1);
  held.reset();  // a scope ending after the stop does nothing
  // The flag is process-wide and would start a purge in the first idle step of a later test.
  PurgeMaterialsPending() = false;
}

TEST_F(KorAppStart, TheSceneWindowShowsItsViewsAndSavesThroughTheFrame) {
  SetCounters({0, 0, 3});
  TKorApp app{CommandLine()};
  ASSERT_TRUE(app.Start());
  QMainWindow* frame = app.MainFrame()->Frame();
  TKorChild& window = *app.SceneWindowOf();
  EXPECT_FALSE(window.MainViewShown());
  EXPECT_EQ(app.RenderDisplayPicture(), nullptr);  // no display window yet
  EXPECT_FALSE(app.IdleAction(0));
  // The views wait for the first scene made or opened, and so do the commands that need them.
  EXPECT_FALSE(window.MainViewShown());
  // The scene window decides whether command 10344 is live, so the enabler is handed to it
  // directly and the answer read back.
  TCommandEnabler render(10344);
  window.EnableCommand(render);
  EXPECT_FALSE(render.Enabled());
  OpenEmptyScene(app);
  EXPECT_TRUE(window.MainViewShown());
  EXPECT_EQ(app.MainFrame()->MenuWith(10124), nullptr);  // no stored camera
  EXPECT_EQ(app.ObjectsGadget->text(), "");
  {
    TEnableDrawMainThread parked;  // the views' thread runs from the first idle on
    window.AddObject(new Sph(0), -1, -1);
    // The idle step turns the scale into per cent, so 2 becomes "Zoom: 200%" in the gadget.
    window.Scene.viewScale = 2;
  }
  app.IdleAction(0);
  // Counts of 0 and 1 both take the singular. The text is empty until an idle step writes it,
  // which is why it was checked before as well.
  EXPECT_EQ(app.ObjectsGadget->text(), "1 object - 0 light");
  EXPECT_EQ(app.ZoomGadget->text(), "Zoom: 200%");

  // Ctrl+S asks the scene window first: an unmodified scene is not saved.
  frame->activateWindow();
  gui::Key(frame, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(gui::Answers().FileDialogs().empty());
  // Marking the scene modified is what turns the same Ctrl+S from a command that does nothing into
  // a save.
  window.Scene.modified = 1;
  // The preview comes from the display picture the application hands out.
  DisplayPicture picture;
  ASSERT_TRUE(picture.SetPictureSize(40, 30, true));
  picture.WindowWidth = picture.WindowHeight = 50;
  // Bytes of 0xff make every pixel white. The temporary lock lasts until the end of the statement,
  // so the block stays locked for the whole fill.
  std::memset(BlockLock(picture.Block()).Bytes(), 0xff, picture.Block().Size());
  app.SetRenderDisplayPicture(&picture);
  // Only this field is saved and restored, because the test changes nothing else in the
  // environment.
  const std::uint8_t withPreview = EngineEnvironment().SaveRenderPreview;
  EngineEnvironment().SaveRenderPreview = 1;
  // The opened scene saves to its own file, asking nothing.
  const std::string path = gui::HomeFile("Landscapes/empty.kor");
  // A .bak left by an earlier save would make the check below pass without this save having kept
  // the old file.
  fs::remove(gui::HomeFile("Landscapes/empty.bak"));
  gui::Key(frame, Qt::Key_S, Qt::ControlModifier);
  EngineEnvironment().SaveRenderPreview = withPreview;
  // The picture is a local of this test, so the application must let go of it before it is
  // destroyed.
  app.SetRenderDisplayPicture(nullptr);
  EXPECT_TRUE(gui::Answers().FileDialogs().empty());
  EXPECT_TRUE(fs::exists(gui::HomeFile("Landscapes/empty.bak")));
  // The 1 by 1 size is a placeholder; a width of 160 afterwards proves that the preview was read
  // from the file.
  TDib24 stored(1, 1);
  // The preview follows the file header, so the header is read first; a header that does not
  // answer 25 ends the read before the preview.
  ASSERT_TRUE(ReadKindFile(path, [&](TDataStream& stream) {
    return ReadFileHeader(stream, "psg", nullptr, nullptr) == 25 && ReadDibPreview(stored, stream);
  }));
  ASSERT_EQ(stored.Width(), 160);
  // Row 60 is reached through the stride, since rows may be padded, and column 80 of 160 lies 80 *
  // 3 bytes into it.
  EXPECT_NE(AccesDib24(stored).GetBits()[(60 * stored.Stride()) + 80 * 3], 0);  // the centre is the white picture
  EXPECT_EQ(frame->windowTitle(), "Korvandelmir 2 - empty.kor");
  EXPECT_EQ(window.Scene.modified, 0);

  // A key asks as its menu item: Save object with nothing selected stays
  // off, Delete is live with a selection; Display material summary, which
  // nothing carries out yet, stays off.
  TCommandEnabler save(128);
  // The question goes to the frame, as it does for a key, and the frame has to pass it on to the
  // scene window.
  app.MainFrame()->EnableCommand(save);
  EXPECT_FALSE(save.Enabled());
  // Object 0 is the sphere added above; selecting it is the only change between the two questions
  // about command 128.
  window.SetObjectSelected(window.Scene.objects->At(0), true);
  TCommandEnabler again(128);
  app.MainFrame()->EnableCommand(again);
  EXPECT_TRUE(again.Enabled());
  TCommandEnabler del(1005, TCommandEnabler::kNonSender);
  app.MainFrame()->EnableCommand(del);
  EXPECT_TRUE(del.Enabled());
  TCommandEnabler summary(10001);
  app.MainFrame()->EnableCommand(summary);
  EXPECT_TRUE(summary.Enabled());

  window.Scene.modified = 1;
  // No lets the close go on without saving; the count of one below also shows that the saves
  // before it raised no box.
  gui::Answers().ExpectBox(kIdNo);  // save before closing?
  EXPECT_TRUE(app.CanClose());
  EXPECT_EQ(gui::Answers().Boxes().size(), 1u);
}

TEST_F(KorAppStart, TheCloseBoxRunsTheShutdownOnce) {
  TKorApp app{CommandLine()};
  ASSERT_TRUE(app.Start());
  QMainWindow* frame = app.MainFrame()->Frame();
  EXPECT_TRUE(frame->close());
  EXPECT_TRUE(fs::exists(gui::HomeFile("Environment/Ravu.env")));
  // With the file gone, a second run of the shutdown would write it again, so its absence
  // afterwards proves that the shutdown ran once.
  fs::remove(gui::HomeFile("Environment/Ravu.env"));
  // A program that has already closed still answers true, so a caller may ask again.
  EXPECT_TRUE(app.CanClose());
  EXPECT_FALSE(fs::exists(gui::HomeFile("Environment/Ravu.env")));
}

// A scene window that refuses to close until told otherwise.
class StubbornChild final : public TKorChild {
 public:
  // Public, because the test turns it off through its own pointer after the application has taken
  // the window.
  bool refuse = true;
  bool CanClose() override { return !refuse; }
};

TEST_F(KorAppStart, AClosureTheSceneWindowRefusesLeavesTheProgramAsItWas) {
  auto child = std::make_unique<StubbornChild>();
  // Taken before the move, which empties child; the application owns the window from then on.
  StubbornChild* stubborn = child.get();
  TKorApp app{CommandLine(), std::move(child)};
  ASSERT_TRUE(app.Start());
  QMainWindow* frame = app.MainFrame()->Frame();
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(frame->isVisible());
  // The exit command meets the same refusal as the close box, so both ways out ask the scene
  // window.
  app.CmExit();
  EXPECT_TRUE(frame->isVisible());
  // No counters file means that the scene window is asked before anything is saved or torn down.
  EXPECT_FALSE(fs::exists(gui::HomeFile("Environment/Ravu.env")));
  stubborn->refuse = false;
  EXPECT_TRUE(frame->close());
  EXPECT_FALSE(frame->isVisible());
  EXPECT_TRUE(fs::exists(gui::HomeFile("Environment/Ravu.env")));
}

// A scene window that counts its views' redraws.
class CountingChild final : public TKorChild {
 public:
  int redraws = 0;
  void RedrawViews(bool skipMainView) override {
    ++redraws;
    // The base still redraws, so the count is taken without changing what the views do.
    TKorChild::RedrawViews(skipMainView);
  }
};

// A tool window that counts its paints.
class PaintCounter final : public QWidget {
 public:
  int paints = 0;

 protected:
  // Paints nothing and only counts, so a repaint asked of the tool window shows up as a number.
  void paintEvent(QPaintEvent*) override { ++paints; }
};
class CountedToolWindow final : public TWindow {
 public:
  // The cast holds because MakeWidget makes no other kind of widget; call it after Create.
  PaintCounter* Painted() const { return static_cast<PaintCounter*>(Widget()); }

 protected:
  QWidget* MakeWidget(QWidget*) override { return new PaintCounter; }
};

TEST_F(KorAppStart, OptionsAndAboutAreLiveItemsThatOpenTheirDialogs) {
  TKorApp app{CommandLine()};
  ASSERT_TRUE(app.Start());
  const struct {
    int id;
    const char* title;
    int closeWith;
  } items[] = {{10323, "Options", 2}, {10447, "KorVersion", 1}};
  for (auto item : items) {
    TMenu* menu = app.MainFrame()->MenuWith(item.id);
    ASSERT_TRUE(menu) << item.id;
    // Brings the items' enabled state up to date; a disabled action would ignore the trigger
    // below.
    menu->EnableItems();
    QAction* action = menu->Item(item.id);
    EXPECT_TRUE(action->isEnabled()) << item.id;
    bool opened = false;
    // Set before the trigger, which blocks in the dialog's loop until the button is clicked. An
    // ASSERT in here leaves only the handler, so opened is checked afterwards.
    gui::OnNextModal([&](QWidget* modal) {
      opened = true;
      EXPECT_EQ(modal->windowTitle().toStdString(), item.title);
      EXPECT_EQ(modal->parentWidget(), app.MainFrame()->Widget());
      auto* button = modal->findChild<QAbstractButton*>(QString::number(item.closeWith));
      ASSERT_TRUE(button) << item.id;
      button->click();
    });
    action->trigger();
    EXPECT_TRUE(opened) << item.id;
  }
  app.CanClose();
}

TEST_F(KorAppStart, OptionsOkRefreshesTheToolWindowsAndTheViewsAndCancelNothing) {
  auto child = std::make_unique<CountingChild>();
  CountingChild* scene = child.get();
  TKorApp app{CommandLine(), std::move(child)};
  ASSERT_TRUE(app.Start());
  auto* tool = new CountedToolWindow;  // the application deletes its tool windows
  ASSERT_TRUE(tool->Create());
  // In its slot the window belongs to those that UpdateToolWindows repaints, and the application
  // deletes it at the end.
  app.SkyAndCloudsWindow = tool;
  const struct {
    const char* name;
    int button;
    bool sceneShown;
    int redraws;
    // True for both OK rows: the tool windows repaint even when the scene window is hidden, while
    // the views are redrawn only when it shows.
    bool refreshed;
  } cases[] = {{"cancel", 2, true, 0, false}, {"ok", 1, true, 1, true}, {"ok, scene window hidden", 1, false, 0, true}};
  for (auto c : cases) {
    scene->Widget()->setVisible(c.sceneShown);
    {
      TEnableDrawMainThread parked;
      // The value 9 comes neither from the application's options (4 and 1) nor from the slider
      // (10), so a view still at 9 was left alone.
      for (auto& view : scene->Views) view->Core().SetQualities(9, 9);
    }
    app.instantDrawQuality = 4;
    app.backgroundDrawQuality = 1;
    // Paints still pending from the set-up are run before the count goes back to 0, or the cancel
    // case would count them.
    gui::Pump();
    tool->Painted()->paints = 0;
    scene->redraws = 0;
    gui::OnNextModal([&](QWidget* modal) {
      // One step right of the far left: quality 10.
      auto* slider = modal->findChild<THSlider*>(QString::number(TPreferences::kIdInstantSlider));
      ASSERT_TRUE(slider);
      slider->setSliderPosition(1);
      // Moving the slider in code raises no action signal; this sends the one that a user's drag
      // would.
      slider->triggerAction(QAbstractSlider::SliderMove);
      modal->findChild<QAbstractButton*>(QString::number(c.button))->click();
    });
    app.MainFrame()->SendCommand(10323);
    EXPECT_EQ(scene->redraws, c.redraws) << c.name;
    const bool ok = c.button == 1;
    EXPECT_EQ(app.instantDrawQuality, ok ? 10 : 4) << c.name;
    EXPECT_EQ(app.backgroundDrawQuality, 1) << c.name;
    for (auto& view : scene->Views) {
      EXPECT_EQ(view->Core().InstantQuality(), ok ? 10 : 9) << c.name;
      // OK hands both qualities to the views, so the background one goes from 9 to 1 although its
      // slider was not touched.
      EXPECT_EQ(view->Core().BackgroundQuality(), ok ? 1 : 9) << c.name;
    }
    // Repaints are queued, so they have to run before the count is read.
    gui::Pump();
    EXPECT_EQ(tool->Painted()->paints > 0, c.refreshed) << c.name;
  }
  scene->Widget()->show();
  app.CanClose();
}

TEST_F(KorAppStart, TheTutorialOfferEndsAfterAYesOrThreeNos) {
  struct Case {
    std::uint32_t before;
    std::optional<int> answer;  // nothing: no offer
    std::uint32_t after;
    bool helpOpened;
  };
  // A No adds one, so 2 becomes 3, and at 3 the offer stops. A Yes stores 65001, which also lies
  // past the limit, so the next start asks nothing.
  const Case cases[] = {{0, kIdNo, 1, false}, {2, kIdNo, 3, false}, {3, std::nullopt, 3, false},
                        {0, kIdYes, 65001, true}, {65001, std::nullopt, 65001, false}};
  fs::create_directories(gui::HomeFile("help"));
  std::ofstream(gui::HomeFile("help/1073.html")) << "<p>Kick start</p>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    SetCounters({0, 0, c.before});
    // The lists of pages and boxes grow from case to case, so each case compares with the sizes at
    // its own start.
    const std::size_t pages = gui::HelpPagesOpened().size();
    TKorApp app{CommandLine()};
    ASSERT_TRUE(app.Start());
    const std::size_t boxes = gui::Answers().Boxes().size();
    if (c.answer) gui::Answers().ExpectBox(*c.answer);
    app.IdleAction(0);
    EXPECT_EQ(gui::Answers().Boxes().size(), boxes + (c.answer ? 1 : 0));
    EXPECT_EQ(app.Counters().tutorialOffers, c.after);
    EXPECT_EQ(gui::HelpPagesOpened().size(), pages + (c.helpOpened ? 1 : 0));
    app.CanClose();
  }
  fs::remove(gui::HomeFile("help/1073.html"));
}

TEST_F(KorAppStart, ABackupIsOfferedAfterTheTutorialAndDeletedWhateverTheAnswer) {
  for (int answer : {int{kIdNo}, int{kIdYes}}) {
    SetCounters({0, 0, 0});
    // Planted anew on each pass, since either answer deletes it.
    ASSERT_TRUE(WriteFileBytes(gui::HomeFile("$backup$.kor"), {1, 2, 3}));
    TKorApp app{CommandLine()};
    ASSERT_TRUE(app.Start());
    // Answers are used in the order in which they are queued, so this order is also the order of
    // questions that the test demands.
    gui::Answers().ExpectBox(kIdNo);    // the tutorial
    gui::Answers().ExpectBox(answer);   // the backup
    if (answer == kIdYes) gui::Answers().ExpectBox(kIdOk);  // three bytes are no scene
    const std::size_t boxes = gui::Answers().Boxes().size();
    app.IdleAction(0);
    const auto& asked = gui::Answers().Boxes();
    // A Yes adds a third box, the message that the file cannot be read; a No ends after the two
    // questions.
    ASSERT_EQ(asked.size(), boxes + (answer == kIdYes ? 3 : 2));
    EXPECT_NE(asked[boxes].text.find("tutorial"), std::string::npos);
    EXPECT_EQ(asked[boxes + 1].text, "A backup file has been encountered. Would you like to restore it?");
    if (answer == kIdYes) {
      EXPECT_EQ(asked[boxes + 2].text, "Unable to read file " + gui::HomeFile("$backup$.kor") + ".");
      EXPECT_FALSE(app.SceneWindowOf()->MainViewShown());  // a cleared scene shows no views
    }
    EXPECT_FALSE(fs::exists(gui::HomeFile("$backup$.kor")));
    app.CanClose();
  }
}

// A work file of width x height whose row r (from the bottom) is all of
// colour r (blue, green, red bytes), and a companion beside it.
void PlantInterruptedRender(std::int32_t width, std::int32_t height, const std::vector<std::array<std::uint8_t, 3>>& rows) {
  // Rows are padded to a multiple of four bytes. A width of 4 gives 96 bits and 12 bytes; a width
  // of 3 gives 72 bits, rounded up to 96, so again 12 bytes with 3 of padding.
  const std::int32_t rowSize = ((width * 24 + 31) & ~31) / 8;
  // Eight bytes for width and height come before the rows, so a work file of 4 by 3 has 8 + 3 * 12
  // = 44 bytes.
  std::vector<std::uint8_t> bytes(8 + static_cast<std::size_t>(rowSize) * height, 0);
  std::memcpy(bytes.data(), &width, 4);
  std::memcpy(bytes.data() + 4, &height, 4);
  for (std::int32_t r = 0; r < height; ++r)
    for (std::int32_t x = 0; x < width; ++x)
      std::memcpy(bytes.data() + 8 + static_cast<std::size_t>(r) * rowSize + 3 * x, rows[r].data(), 3);
  ASSERT_TRUE(WriteFileBytes(gui::HomeFile("LASTDRAW.$$$"), bytes));
  // The companion's content is not a readable job; the cases look only at whether the file is kept
  // or deleted.
  ASSERT_TRUE(WriteFileBytes(gui::HomeFile("LASTDRAW.job"), {'n', 'o', 't', ' ', 'r', 'e', 'a', 'd'}));
}

// Drives the first modal dialog titled title, however many event pumps the
// start-up runs before it opens (a bounded chain of queued calls).
void OnModalTitled(const std::string& title, std::function<void(QWidget*)> drive, int tries = 20000) {
  // Each queued call looks once at the active modal window and, when it is not the wanted one,
  // queues the next look with one try fewer, so events go on being handled in between.
  QMetaObject::invokeMethod(
      qApp,
      [title, drive = std::move(drive), tries]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->windowTitle().toStdString() == title) return drive(modal);
        // The handler is moved into the next call, which is why the lambda is mutable.
        if (tries > 0) return OnModalTitled(title, std::move(drive), tries - 1);
        ADD_FAILURE() << "no dialog " << title;
      },
      Qt::QueuedConnection);
}

// The start-up question on a planted work file: No deletes it and its
// companion; Yes with the save dialog cancelled keeps both; Yes with a name
// writes the picture from the work file's rows (the top row first in the
// file PIL reads) and deletes both; a short work file is refused (50100)
// and kept. A work file another process holds locked is not asked about.
TEST_F(KorAppStart, AnInterruptedRenderIsRecoveredDeletedOrLeftAlone) {
  const std::string picture = gui::HomeFile("recovered.bmp");
  // Listed from the bottom row up, with colours that differ in each channel, so a flipped picture
  // or swapped channels would show.
  const std::vector<std::array<std::uint8_t, 3>> rows = {{10, 20, 30}, {200, 100, 50}, {0, 0, 255}};
  enum Planted { kRows, kShort, kLocked };
  struct Case {
    const char* what;
    Planted planted;
    std::optional<int> answer;  // the question's answer, when it is asked
    // Empty both when the dialog does not run and when it is cancelled; the answer tells the two
    // apart, since a file answer is queued only after a Yes.
    std::optional<std::string> chosen;  // the save dialog's, when it runs
    bool kept, written;
  } cases[] = {
      {"No", kRows, kIdNo, std::nullopt, false, false},
      {"Yes, save cancelled", kRows, kIdYes, std::optional<std::string>{}, true, false},
      {"Yes, saved", kRows, kIdYes, picture, false, true},
      {"Yes on a short file", kShort, kIdYes, picture, true, false},
      {"locked", kLocked, std::nullopt, std::nullopt, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code error;
    fs::remove(picture, error);
    if (c.planted == kShort) {
      ASSERT_TRUE(WriteFileBytes(gui::HomeFile("LASTDRAW.$$$"), {0, 0, 0, 0}));
      ASSERT_TRUE(WriteFileBytes(gui::HomeFile("LASTDRAW.job"), {0}));
    } else {
      PlantInterruptedRender(4, 3, rows);
    }
    int lock = -1;
    if (c.planted == kLocked) {
      // A flock lock belongs to the open file and not to the process, so the application's own
      // opening of the file meets it as it would meet another process's lock.
      lock = open(gui::HomeFile("LASTDRAW.$$$").c_str(), O_RDWR);
      ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    }
    // Start itself asks about the render, before any idle step, so the answers must be queued
    // before the application is built.
    if (c.answer) gui::Answers().ExpectBox(*c.answer);
    if (c.answer == kIdYes) {
      gui::Answers().ExpectFile(c.chosen);
      // The quality dialog follows only when a name was chosen; a cancelled save never reaches it.
      if (c.chosen)
        OnModalTitled("Picture quality options", [](QWidget* modal) { gui::Click(modal->findChild<QWidget*>("1")); });
    }
    if (c.planted == kShort) gui::Answers().ExpectBox(kIdOk);
    const std::size_t boxes = gui::Answers().Boxes().size();
    TKorApp app{CommandLine()};
    ASSERT_TRUE(app.Start());
    const auto& asked = gui::Answers().Boxes();
    bool questioned = false;
    // Only boxes added by this case are searched, and by text, because the short file raises a
    // second box.
    for (std::size_t i = boxes; i < asked.size(); ++i)
      questioned = questioned || asked[i].text.find("abnormally interrupted render") != std::string::npos;
    EXPECT_EQ(questioned, c.answer.has_value());
    EXPECT_EQ(fs::exists(gui::HomeFile("LASTDRAW.$$$")), c.kept);
    EXPECT_EQ(fs::exists(gui::HomeFile("LASTDRAW.job")), c.kept);
    EXPECT_EQ(fs::exists(picture), c.written);
    if (c.written) {
      const QImage image(QString::fromStdString(picture));
      ASSERT_EQ(image.width(), 4);
      ASSERT_EQ(image.height(), 3);
      for (int r = 0; r < 3; ++r) {
        // Row r counts from the bottom and the image's y from the top, so with three rows r = 0 is
        // y = 2 and r = 2 is y = 0.
        const QRgb p = image.pixel(2, 2 - r);
        // The bytes are stored as blue, green, red, so index 2 is the red one: row 2, {0, 0, 255},
        // must read as pure red.
        EXPECT_EQ(qRed(p), rows[r][2]) << r;
        EXPECT_EQ(qGreen(p), rows[r][1]) << r;
        EXPECT_EQ(qBlue(p), rows[r][0]) << r;
      }
    }
    // Closing the descriptor releases the lock, so it stays held through Start and the checks.
    if (lock >= 0) close(lock);
    SetCounters({0, 0, 3});
    app.CanClose();
    // The cases that keep the files would otherwise have the next one start with them.
    fs::remove(gui::HomeFile("LASTDRAW.$$$"), error);
    fs::remove(gui::HomeFile("LASTDRAW.job"), error);
  }
}

TEST_F(KorAppStart, DisplayWarningsComeThreeTimesAtMost) {
  struct Case {
    int dpi;
    bool palette;
    StartCounters before;
    int boxes;
    StartCounters after;
  };
  // A warning comes while its counter is below 3, so {0, 2, 3} at 120 dpi shows one box and
  // becomes {0, 3, 3}, after which none comes. The last row has both causes and raises both
  // counters.
  const Case cases[] = {
      {120, false, {0, 0, 3}, 1, {0, 1, 3}},  {120, false, {0, 2, 3}, 1, {0, 3, 3}}, {120, false, {0, 3, 3}, 0, {0, 3, 3}},
      {96, false, {0, 0, 3}, 0, {0, 0, 3}},   {96, true, {0, 0, 3}, 1, {1, 0, 3}},   {96, true, {3, 0, 3}, 0, {3, 0, 3}},
      {144, true, {0, 0, 3}, 2, {1, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    metrics_.logicalDpi = c.dpi;
    metrics_.paletteDisplay = c.palette;
    OverrideScreenMetrics(&metrics_);
    SetCounters(c.before);
    for (int i = 0; i < c.boxes; ++i) gui::Answers().ExpectBox(kIdOk);
    const std::size_t boxes = gui::Answers().Boxes().size();
    TKorApp app{CommandLine()};
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(app.LargeFonts(), c.dpi > 96);
    ASSERT_EQ(gui::Answers().Boxes().size(), boxes + c.boxes);
    if (c.dpi > 96 && c.boxes > 0) {
      // With two boxes the large-font warning is the first and the palette warning the last, hence
      // the first new box here and the last one below.
      EXPECT_NE(gui::Answers().Boxes()[boxes].text.find("\"Configuration pannel\""), std::string::npos);
    }
    if (c.palette && c.boxes > 0) {
      EXPECT_NE(gui::Answers().Boxes().back().text.find("will ot work"), std::string::npos);
    }
    EXPECT_EQ(app.Counters(), c.after);
    app.CanClose();
  }
  // Cancel on the large-font warning ends the program; the counter still rises.
  metrics_ = ScreenMetrics();
  metrics_.logicalDpi = 120;
  OverrideScreenMetrics(&metrics_);
  SetCounters({0, 0, 3});
  gui::Answers().ExpectBox(kIdCancel);
  TKorApp app{CommandLine()};
  EXPECT_FALSE(app.Start());
  EXPECT_EQ(app.Counters().largeFontWarnings, 1u);
  // CanClose has not run, so the file shows that the raised counter was written during Start, even
  // though the program stops.
  EXPECT_EQ(ReadCounters(gui::HomeFile("Environment/Ravu.env")), (StartCounters{0, 1, 3}));
}

TEST_F(KorAppStart, TheStoredCurrentFolderIsTakenWhenTheSettingsStopEarly) {
  // A settings file that ends after its first two fields: the folder is taken, the rest keeps its defaults.
  std::vector<std::uint8_t> bytes(261, 0);
  // The folder's name starts at byte 0 and the zeros behind it end the text; byte 260 is the
  // second field and also the end of the file.
  const std::string stored = "Landscapes";
  std::copy(stored.begin(), stored.end(), bytes.begin());
  bytes[260] = 1;
  fs::create_directories(gui::HomeFile("Environment"));
  ASSERT_TRUE(WriteFileBytes(gui::HomeFile("Environment/kor2.env"), bytes));
  SetCounters({0, 0, 3});
  const TEnvironment before = EngineEnvironment();
  TKorApp app{CommandLine()};
  ASSERT_TRUE(app.Start());
  // The stored name is relative and is taken from the program folder; canonical paths make the
  // comparison ignore how the folder is spelled.
  EXPECT_EQ(fs::canonical(CurrentFolder()), fs::canonical(gui::HomeFile("Landscapes")));
  EXPECT_EQ(EngineEnvironment().OutputWidth, before.OutputWidth);
  EXPECT_TRUE(app.MainFrame()->Frame()->windowState() & Qt::WindowMaximized);
  app.CanClose();
}

TEST_F(KorAppStart, TheCommandLineSceneAndItsPictureOptions) {
  SetCounters({0, 0, 3});
  struct Case {
    std::vector<std::string> args;
    std::int32_t preset, width, height;
    std::string picture;
  };
  // A client size unlike the sizes on the command lines, so a fallback to the screen is plain to
  // see.
  metrics_.clientWidth = 1111;
  metrics_.clientHeight = 777;
  OverrideScreenMetrics(&metrics_);
  // The first row's preset and size are taken. In the second, -q7 leaves the preset alone and both
  // sizes give way to the client area. In the third, -f brings the client area in although 800 and
  // 600 would do.
  const Case cases[] = {
      {{"-q3", "-x800", "-y600", "scene"}, 3, 800, 600, ""},
      {{"-q7", "-x0", "-y32000", "scene"}, -1, 1111, 777, ""},
      {{"-x800", "-y600", "-f", "-o", "Out.BMP", "scene"}, -1, 1111, 777, "/start/Out.BMP"},
  };
  for (const Case& c : cases) {
    fs::remove(gui::HomeFile("Environment/kor2.env"));  // each case from the defaults
    // The setting is process-wide, so the preset of one case would otherwise pass for the
    // unchanged value of the next; -1 in the table stands for unchanged.
    EngineEnvironment().renderSetting = RenderPreview;
    // Relative names are completed from "/start", so scene becomes /start/scene.kor and Out.BMP
    // becomes /start/Out.BMP.
    TKorApp app{ParseCommandLine(c.args, "/start")};
    ASSERT_TRUE(app.Start());
    gui::Answers().ExpectBox(kIdOk);  // /start/scene.kor cannot be read
    app.IdleAction(0);
    EXPECT_NE(gui::Answers().Boxes().back().text.find("/start/scene.kor"), std::string::npos);
    EXPECT_EQ(EngineEnvironment().renderSetting, c.preset < 0 ? RenderPreview : c.preset);
    EXPECT_EQ(EngineEnvironment().OutputWidth, c.width);
    EXPECT_EQ(EngineEnvironment().OutputHeight, c.height);
    // -o names the picture that the scene's renders and Save last render take.
    if (!c.picture.empty()) {
      EXPECT_EQ(std::string(app.SceneWindowOf()->Scene.outputPicturePath), c.picture);
    }
    EXPECT_TRUE(app.Line().scene.empty());  // opened once
    app.CanClose();
  }
}

TEST_F(KorAppStart, TheSettingsOfOneRunAreThoseOfTheNext) {
  SetCounters({0, 0, 3});
  const std::string folder = gui::HomeFile("Objects");
  {
    TKorApp app{CommandLine()};
    ASSERT_TRUE(app.Start());
    QMainWindow* frame = app.MainFrame()->Frame();
    // The frame starts maximised; it must be normal before the geometry is set, or the placement
    // saved would not be this rectangle.
    frame->showNormal();
    frame->setGeometry(120, 90, 640, 480);
    app.instantDrawQuality = 9;
    app.SetMainViewOnly(true);
    SetCurrentFolder(folder);
    TFamily family;
    std::snprintf(family.folder, sizeof family.folder, "%s", gui::HomeFile("Materials/Stone").c_str());
    std::snprintf(family.name, sizeof family.name, "Stone");
    KindTable()[2].collections = {family};
    EngineEnvironment().OutputWidth = 1601;
    NoiseDistributionFilter().smooth = 1;
    ASSERT_TRUE(app.CanClose());
  }
  // The next run starts elsewhere and from other values.
  SetCurrentFolder(startFolder_);
  // These values live on after the first application, so they are changed here; the earlier ones
  // can then come back only from the file.
  EngineEnvironment().OutputWidth = 77;
  KindTable()[2].collections.clear();
  NoiseDistributionFilter().smooth = 0;
  TKorApp app{CommandLine()};
  ASSERT_TRUE(app.Start());
  QMainWindow* frame = app.MainFrame()->Frame();
  EXPECT_FALSE(frame->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(frame->geometry(), QRect(120, 90, 640, 480));
  EXPECT_EQ(fs::canonical(CurrentFolder()), fs::canonical(folder));
  EXPECT_EQ(app.instantDrawQuality, 9);
  EXPECT_TRUE(app.MainViewOnly());
  ASSERT_EQ(KindTable()[2].collections.size(), 1u);
  EXPECT_STREQ(KindTable()[2].collections[0].folder, gui::HomeFile("Materials/Stone").c_str());
  EXPECT_EQ(EngineEnvironment().OutputWidth, 1601);
  EXPECT_EQ(NoiseDistributionFilter().smooth, 1);
  NoiseDistributionFilter().smooth = 0;
  app.CanClose();
}

TEST_F(KorAppStart, WithSaveConfigurationClearedTheOlderSettingsStay) {
  SetCounters({0, 0, 3});
  {
    TKorApp first{CommandLine()};
    ASSERT_TRUE(first.Start());
    EngineEnvironment().OutputWidth = 1402;
    ASSERT_TRUE(first.CanClose());
  }
  // The whole file as the first run left it, kept to compare byte by byte after the second run.
  const std::vector<std::uint8_t> saved = ReadFileBytes(gui::HomeFile("Environment/kor2.env"));
  {
    TKorApp second{CommandLine()};
    ASSERT_TRUE(second.Start());
    EXPECT_EQ(EngineEnvironment().OutputWidth, 1402);
    EngineEnvironment().OutputWidth = 999;
    // This clears the preference only in memory: as the shutdown then writes no settings, the file
    // goes on holding it as set.
    EngineEnvironment().SaveConfigurationOnExit = 0;
    ASSERT_TRUE(second.CanClose());
  }
  EXPECT_EQ(ReadFileBytes(gui::HomeFile("Environment/kor2.env")), saved);
  TKorApp third{CommandLine()};
  ASSERT_TRUE(third.Start());
  // The value is 1402 and not 999, so it was read from the first run's file and not left over in
  // memory from the second.
  EXPECT_EQ(EngineEnvironment().OutputWidth, 1402);
  EXPECT_EQ(EngineEnvironment().SaveConfigurationOnExit, 1);  // the preference as the older file holds it
  third.CanClose();
}

TEST_F(KorAppStart, AFramePlacementOnNoScreenIsIgnored) {
  SetCounters({0, 0, 3});
  SettingsRecord r;
  // The record starts with the program's own kinds, so that only the frame's placement is unusual
  // in it.
  FillKindTable(r.collections);
  r.frame.showCommand = FramePlacement::kShowNormal;
  // Left, top, right and bottom: a window of 1000 by 500 with a proper size, far outside any
  // screen.
  r.frame.normal = {-60000, -60000, -59000, -59500};
  fs::create_directories(gui::HomeFile("Environment"));
  ASSERT_EQ(SaveFile(gui::HomeFile("Environment/kor2.env"),
                     [&](TDataStream&, int file) { return WriteSettings(file, r, ProgramSettingsCodecs()); }),
            SaveResult::kSaved);
  TKorApp app{CommandLine()};
  ASSERT_TRUE(app.Start());
  const QRect geometry = app.MainFrame()->Frame()->geometry();
  // The bound leaves room for small shifts by the window system but rules out the stored -60000.
  EXPECT_GT(geometry.x(), -1000);
  EXPECT_GT(geometry.y(), -1000);
  app.CanClose();
}

TEST_F(KorAppStart, TheDefaultQualityBlockIsInForceOnceTheDrawQualitiesAreRead) {
  SetCounters({0, 0, 3});
  // Fields 1 to 8 and no more: the render settings (22) are never reached.
  const std::string path = gui::HomeFile("Environment/kor2.env");
  ASSERT_EQ(SaveFile(path,
                     [](TDataStream& stream, int file) {
                       // The fields are written by hand in file order: 261 bytes for the first
                       // two, two option blocks, then 1 + 4 + 4 + 188 = 197 bytes, after which the
                       // file ends.
                       std::vector<std::uint8_t> head(261, 0);
                       if (!WriteAll(file, head.data(), head.size())) return false;
                       const SettingsCodecs& codecs = ProgramSettingsCodecs();
                       Options function, material;
                       if (!codecs.writeOptions(stream, function) || !codecs.writeOptions(stream, material)) return false;
                       std::vector<std::uint8_t> rest(1 + 4 + 4 + 188, 0);
                       // Byte 0 is a field of its own, so byte 1 is the low byte of the four-byte
                       // draw quality that follows.
                       rest[1] = 6;  // instant draw quality 6
                       return WriteAll(file, rest.data(), rest.size());
                     }),
            SaveResult::kSaved);
  EngineEnvironment().quality = RenderPresetQuality(RenderUltra);
  // Makes sure that the planted block differs from the default; if they were equal, the last check
  // would pass whatever Start did.
  ASSERT_FALSE(EngineEnvironment().quality == DefaultQualityBlock());
  TKorApp app{CommandLine()};
  ASSERT_TRUE(app.Start());
  EXPECT_EQ(app.instantDrawQuality, 6);
  // The file ends before its render settings, so the default block cannot have come from them; it
  // is put in force on the way there.
  EXPECT_TRUE(EngineEnvironment().quality == DefaultQualityBlock());
  app.CanClose();
}

TEST(KorAppPictures, TheSplashPaintsItsBorderVersionAndBadge) {
  EXPECT_EQ(KorPicture().size(), QSize(530, 250));
  EXPECT_EQ(TravoTitlePicture().size(), QSize(120, 40));
  const QImage splash = TInfo::Picture().toImage();
  ASSERT_EQ(splash.size(), QSize(532, 252));
  for (QPoint p : {QPoint(0, 0), QPoint(531, 0), QPoint(0, 251), QPoint(531, 251), QPoint(266, 0)})
    EXPECT_EQ(splash.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();
  const QImage kor = KorPicture().toImage();
  // The border shifts the picture by one pixel, so the splash's (10, 10) is the picture's (9, 9).
  EXPECT_EQ(splash.pixelColor(10, 10), kor.pixelColor(9, 9));
  const QImage travo = TravoTitlePicture().toImage();
  // The title picture's corner lies at (385, 27), so its pixel (60, 5) is the splash's (445, 32).
  EXPECT_EQ(splash.pixelColor(385 + 60, 27 + 5), travo.pixelColor(60, 5));
  // The version text ends at x = 522: its rightmost dark pixel lies just left of it,
  // and its width is the font's measure of "v2.56".
  QFont font("DejaVu Sans");
  font.setPixelSize(16);
  font.setBold(true);
  const int width = QFontMetrics(font).horizontalAdvance("v2.56");
  // Starting values outside the searched area: the first dark pixel sets both, and with none found
  // right stays -1 and the check below fails.
  int left = 532, right = -1;
  for (int y = 182; y < 182 + 20; ++y)
    for (int x = 300; x < 531; ++x)
      if (qGray(splash.pixel(x, y)) < 60) left = std::min(left, x), right = std::max(right, x);
  EXPECT_GE(right, 517);
  EXPECT_LT(right, 522);
  // Three pixels are allowed because the advance width includes the small gaps beside the letters,
  // which the dark pixels do not fill.
  EXPECT_NEAR(left, 522 - width, 3);
}

}  // namespace
