/*
 * Carries the program from its main window to its shutdown. Start builds the frame, harbour, bars
 * and status bar, then lays the stored settings over them; Run enters the Qt event loop, whose
 * idle calls do the deferred work: material purge, first questions, the command line's scene and
 * refreshes. Closing goes through CanClose, which saves the settings before it stops the draw
 * thread and takes windows down. The frame, harbour, bars and draw thread are owned through smart
 * pointers, while tool windows and panels are raw pointers deleted by hand. A batch render runs
 * inside one idle call and leaves its result in exitCode_.
 */
#include "app/shell/kor_app.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSizeGrip>
#include <QSplashScreen>
#include <QStatusBar>
#include <QThread>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "app/animation/fly_over_button.h"
#include "app/animation/time_line.h"
#include "app/animation/travo_wizard.h"
#include "app/browser/browser_kinds.h"
#include "app/editors/materials/fog_and_haze.h"
#include "app/editors/materials/sky_and_clouds.h"
#include "app/editors/materials/sun_and_light.h"
#include "app/editors/materials/textures_service.h"
#include "app/panels/attributes.h"
#include "app/panels/list_of_objects.h"
#include "app/platform/harbor.h"
#include "app/platform/clock.h"
#include "app/scene/save_file.h"
#include "app/scene/saved_options.h"
#include "app/platform/help.h"
#include "app/platform/idle.h"
#include "app/platform/message_box.h"
#include "app/platform/program_folder.h"
#include "app/platform/render_quality.h"
#include "app/platform/screen_metrics.h"
#include "app/render/display_dialog.h"
#include "app/render/last_render_state.h"
#include "app/render/render_companion.h"
#include "app/render/render_file_writer.h"
#include "app/render/render_recovery.h"
#include "app/render/save_picture_dialog.h"
#include "app/render/save_last_render.h"
#include "app/render/save_picture_options.h"
#include "app/render/load_picture.h"
#include "engine/foundation/image.h"
#include "app/scenewindow/default_plane_materials.h"
#include "app/scenewindow/kor_child.h"
#include "app/shell/about_box.h"
#include "app/shell/app_defaults.h"
#include "app/shell/default_content.h"
#include "app/shell/dockable_control_bar.h"
#include "app/shell/file_association.h"
#include "app/shell/kind_table.h"
#include "app/shell/material_purge.h"
#include "app/shell/preferences_dialog.h"
#include "app/shell/program_pictures.h"
#include "app/platform/tool_cursors.h"
#include "app/shell/program_setup.h"
#include "app/shell/sdi_frame.h"
#include "app/shell/settings_file.h"
#include "app/shell/splash.h"
#include "app/shell/warning_text_gadget.h"
#include "app/scenewindow/status_texts.h"
#include "app/views/draw_thread.h"
#include "app/views/kor_wireframe.h"
#include "app/editors/functions/colour_map_files.h"
#include "app/browser/browser.h"
#include "app/editors/functions/filter_files.h"
#include "app/editors/functions/function_files.h"
#include "app/editors/materials/material_button.h"
#include "app/editors/materials/material_files.h"
#include "app/platform/status_hint.h"
#include "app/editors/terrain/terrain_settings.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paths.h"
#include "engine/foundation/wireframe_pens.h"
#include "engine/materials/material_options.h"
#include "engine/materials/noise_tables.h"
#include "travo/avi_options.h"

namespace {

// Set by the constructor; the destructor clears it only if it still names the same object, so a
// newer instance keeps its place.
TKorApp* theApp = nullptr;

// Linux's /proc link names the running executable. A link that cannot be read gives an empty path
// instead of an exception.
std::string ProgramFilePath() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

// The splash stays at least this long; only the real clock waits (a test's
// clock stands still until the test moves it).
void StayAtLeast(std::int64_t since, std::int64_t ms) {
  while (SystemClockInstalled() && Now() - since < ms) {
    // Pending events run so that the splash can paint, but user input stays queued, as the frame
    // behind it is not ready. If start-up took 400 of 1000 ms, the loop waits for about 600 more.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    QThread::msleep(10);
  }
}

// Right and bottom lie one past the last pixel, unlike QRect's own right() and bottom(): a QRect
// with left 10 and width 5 gives right 15, where r.right() is 14. QRectOf relies on the same rule
// to get the width back.
ScreenRect RectOf(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
QRect QRectOf(const ScreenRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// A dock of the harbour that shows (or would, once the frame shows).
bool Shown(const THarbor* harbor, const QDockWidget* dock) {
  return harbor && dock && harbor->Contains(dock) && !dock->isHidden();
}

// One shared pixel is enough to count. An empty or reversed rectangle is on no screen, so callers
// fall back to a default place for it.
bool OnSomeScreen(const QRect& rect) {
  if (rect.width() <= 0 || rect.height() <= 0) return false;
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->geometry().intersects(rect)) return true;
  return false;
}

BarPlacement PlacementOf(const THarbor& harbor, const TDoubleDockableControlBar* bar) {
  BarPlacement p;
  if (!bar || !bar->Dock()) return p;  // a bar that does not exist: not visible, no edge, an empty rectangle
  QDockWidget* dock = bar->Dock();
  p.visible = Shown(&harbor, dock) ? 1 : 0;
  p.location = harbor.Location(dock);
  // A hidden bar out of the harbour keeps a rectangle, unlike a file written
  // before the bars existed.
  const QSize size = dock->size().isEmpty() ? dock->sizeHint() : dock->size();
  p.rect = RectOf(QRect(dock->mapToGlobal(QPoint(0, 0)), size));
  return p;
}

// A shown bar docks at its edge (at its default one for an edge it does
// not dock on) or floats at its rectangle (on no screen: docked at its
// default edge); a hidden one leaves the harbour. A placement written
// before the bars existed (all zero) leaves the bar as it is.
void PlaceBar(THarbor& harbor, TDoubleDockableControlBar& bar, const BarPlacement& p) {
  QDockWidget* dock = bar.Dock();
  if (!dock || p == BarPlacement{}) return;
  if (!p.visible) {
    harbor.Remove(dock);
    dock->hide();
    return;
  }
  const QRect rect = QRectOf(p.rect);
  if (p.location == kDockNone && OnSomeScreen(rect)) {
    harbor.Move(dock, kSiteFloating, rect.topLeft());
    dock->resize(rect.size());
    return;
  }
  harbor.Move(dock, bar.DocksAt(p.location) ? p.location : bar.DefaultEdge(), rect.topLeft());
}

// The panel window a panel's placement describes: the one it hosts.
const QWidget* PanelWindow(const TDockableDialog& panel) {
  // Without a dialog, or with a dialog that has no widget yet, the dock itself stands in, so that
  // the caller still has a size to read.
  return panel.Dialog() && panel.Dialog()->Widget() ? panel.Dialog()->Widget() : panel.Dock();
}

PanelPlacement PlacementOf(const THarbor& harbor, const TDockableDialog* panel, std::int32_t tab) {
  PanelPlacement p;
  p.tab = tab;
  // The tab is set before this return, so a panel without a window still records it; the other
  // fields keep the defaults of PanelPlacement.
  if (!panel || !panel->HasWindow()) return p;
  p.visible = Shown(&harbor, panel->Dock()) ? 1 : 0;
  p.location = harbor.Location(panel->Dock());
  // The panel's size at the corner of its dock, where the harbour puts
  // it back: the dock's caption and frame are the platform's.
  const QDockWidget* dock = panel->Dock();
  // A floating dock is a window of its own, so the corner of its platform frame counts; a docked
  // one is a child widget, whose origin has to be mapped to the screen.
  const QPoint corner = dock->isWindow() ? dock->frameGeometry().topLeft() : dock->mapToGlobal(QPoint(0, 0));
  const QSize size = PanelWindow(*panel)->size();
  p.rect = {corner.x(), corner.y(), corner.x() + size.width(), corner.y() + size.height()};
  return p;
}

// Makes the panel's window and docks it as placed: a floating one with its
// size, at its point (none when it is (0, 0)); with below, under it at a
// side. A panel placed hidden stays out of the harbour: docked and taken
// out at once, a floating one would flash and keep the keyboard focus.
void PlacePanel(THarbor& harbor, TDockableDialog& panel, const PanelPlacement& p, TDockableDialog* below) {
  if (!panel.MakeDock()) return;
  const PanelSize size{p.rect.right - p.rect.left, p.rect.bottom - p.rect.top};
  // The size is handed over before the panel is inserted below. A rectangle of 0 by 0 carries no
  // size, and the panel then keeps the one it has.
  if (p.location == kSiteFloating && (size.width != 0 || size.height != 0)) panel.Layout(kSiteFloating, size);
  if (!p.visible) return;
  const bool side = p.location == kSiteLeft || p.location == kSiteRight;
  const QPoint where(p.rect.left, p.rect.top);
  harbor.Insert(panel, p.location, where, side ? below : nullptr);
}

}  // namespace

// Null while no TKorApp exists, both before the constructor and after the destructor.
TKorApp* KorApp() { return theApp; }

// Tool windows are made through a static table keyed by command, so the scene window can open them
// without knowing their classes. The makers that capture nothing can stay in the table after this
// object is gone; the one for 2121 captures this, and the destructor therefore takes it out.
TKorApp::TKorApp(CommandLine line, std::unique_ptr<TKorChild> client)
    : line_(std::move(line)), client_(std::move(client)), recentFiles_(RecentFilesIniPath()) {
  theApp = this;
  SetSceneWindowHost(this);
  TKorChild::ToolWindowMakerFor(TSkyAndClouds::kCommand) = [](TKorChild& window) -> TWindow* {
    return new TSkyAndClouds(&window, window.Scene);
  };
  TKorChild::ToolWindowMakerFor(TLightAndSun::kCommand) = [](TKorChild& window) -> TWindow* {
    return new TLightAndSun(&window, window);
  };
  TKorChild::ToolWindowMakerFor(TFogAndHaze::kCommand) = [](TKorChild& window) -> TWindow* {
    return new TFogAndHaze(&window, window.Scene);
  };
  TKorChild::ToolWindowMakerFor(TTexturesService::kCommand) = [](TKorChild& window) -> TWindow* {
    return new TTexturesService(&window, window);
  };
  // The time line is made here: the scene window cannot see the animation windows.
  TKorChild::ToolWindowMakerFor(2121) = [this](TKorChild& window) -> TWindow* {
    // The typed pointer is kept as well, since the refresh and the row menu call members of
    // TTimeLine that the returned TWindow pointer does not offer.
    TimeLine = new TTimeLine(&window);
    return TimeLine;
  };
  SetFlyOverPictures(&TimelinePicture);
}

// A dynamic_cast of a null pointer gives null, so callers test the result once and cover both a
// window not yet made and one of another class.
TSkyAndClouds* TKorApp::SkyAndClouds() const { return dynamic_cast<TSkyAndClouds*>(SkyAndCloudsWindow); }
TTexturesService* TKorApp::Summary() const { return dynamic_cast<TTexturesService*>(MaterialSummary); }

// Asks the material summary first, then the sky window's clouds page, and returns a single button
// even when several show the material. A caller that wants them all must change the button found
// and ask again, as the purge in IdleAction does.
TBoutonTexture* TKorApp::FindMaterialButton(const Texture* material) const {
  if (TTexturesService* summary = Summary())
    if (TBoutonTexture* button = summary->ButtonShowing(material)) return button;
  TSkyAndClouds* sky = SkyAndClouds();
  TBoutonTexture* cloud = sky && sky->Clouds().HasWindow() ? sky->Clouds().MaterialButton() : nullptr;
  // A disabled cloud button does not count, and the test for material keeps a null argument from
  // matching a button that shows none.
  return cloud && cloud->isEnabled() && material && cloud->GetTexture() == material ? cloud : nullptr;
}

void TKorApp::DetachMaterialButtons() {
  if (TSkyAndClouds* sky = SkyAndClouds()) sky->DetachMaterialButtons();
  if (TTexturesService* summary = Summary()) summary->DetachMaterialButtons();
}

// Takes things down in the order of their dependence. Handlers that capture this go first, then
// the draw thread, then the tool windows and panels, which refer to the scene window and the
// harbour, and only then the bars, the frame with its scene window, and the harbour. Global
// pointers are cleared only where they still name this object's parts.
TKorApp::~TKorApp() {
  TKorChild::ToolWindowMakerFor(2121) = nullptr;
  SetIdleHandler(nullptr);
  SetStatusHintHandler(nullptr);
  SetMaterialEditUndo(nullptr);
  // The browser's File for materials is the program's only while it runs.
  SetKindOpenDialog(2, nullptr);
  // Does nothing when CanClose has already stopped the thread. A run that ended without closing
  // still needs it here, before the scene window and its views go.
  StopDrawing();
  if (Splash) delete Splash.data();
  // The engine must not keep the window or the flag of a run that is over.
  Connect(AppDefaults().environment, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (MainWindow() == frame_.get()) SetMainWindow(nullptr);
  KeepRenderDisplay(nullptr);
  DeleteToolWindows();
  controlBar_.reset();
  objectToolbar_.reset();
  ControlBar = ObjectToolbar = nullptr;
  frame_.reset();
  harbor_.reset();
  if (theApp == this) theApp = nullptr;
  if (CurrentSceneWindowHost() == this) SetSceneWindowHost(nullptr);
}

TKorChild* TKorApp::SceneWindowOf() const { return frame_ ? &frame_->Client() : nullptr; }

// QCoreApplication::exit has no effect before exec has started. The request is therefore kept in
// quitPosted_ and exitCode_ too: Start then returns false, and Run gives back the code without
// entering the loop.
void TKorApp::Stop(int code) {
  exitCode_ = code;
  quitPosted_ = true;
  QCoreApplication::exit(code);
}

// Two kinds of ending are caught here: InitMainWindow returns false when the program folder fails,
// but still returns true after a cancelled font warning, which shows only in quitPosted_.
bool TKorApp::Start() {
  TKorChild::RunTravoWizard() = RunCameraPathWizard;
  if (!InitMainWindow()) return false;
  InitInstance();
  return !quitPosted_;
}

// The idle handler is installed only after Start has finished, so no idle work can meet a
// half-built frame while the splash wait runs events.
int TKorApp::Run() {
  if (!Start()) return exitCode_;
  SetIdleHandler([this](long count) { return IdleAction(count); });
  AllowIdle(true);
  const int result = QApplication::exec();
  AllowIdle(false);
  SetIdleHandler(nullptr);
  // A quit through Stop returns the code given there; a loop that ended in another way returns its
  // own result.
  return quitPosted_ ? exitCode_ : result;
}

// Returns false only when the program folder cannot be found or set up. The order matters: the
// frame exists before the harbour, the harbour before the bars, and the counters are read before
// the warnings that depend on them.
bool TKorApp::InitMainWindow() {
  InitializePens();
  ClearToolWindows();
  // The frame and its client, the scene window.
  frame_ = std::make_unique<TSDIDecFrame>(this, std::move(client_));
  frame_->SetCloseQuery([this] { return CanClose(); });
  frame_->SetDropHandler([this](const std::vector<std::string>& files) { EvDropFiles(files); });
  SetMainWindow(frame_.get());
  frame_->MakeFrame();
  QMainWindow* frame = frame_->Frame();
  frame->setWindowIcon(ProgramIcon());
  // The harbour: the frame's four dock areas. The lock is the preference's
  // value at each press.
  harbor_ = std::make_unique<THarbor>(frame);
  harbor_->SetLock([] { return EngineEnvironment().LockInfoPalettes != 0; });
  // Both left corners go to the left area and both right ones to the right, so side docks take the
  // full height and docks at the top and bottom fit between them.
  frame->setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
  frame->setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
  frame->setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
  frame->setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
  // The splash, until the first idle.
  if (!line_.options.batchRender) Splash = TInfo::Show();
  // Taken right after the splash shows, so the start-up work below counts towards its minimum time
  // and a slow start adds no further wait.
  const std::int64_t splashShown = Now();

  programFolder_ = ProgramFolder();
  // Nothing below can do without this folder: the engine's path, the settings and the default
  // files all use it. Stop(1) leaves the exit code that Run returns.
  if (programFolder_.empty() || !MakeProgramFolders(programFolder_)) {
    MessageBoxRes(50010, kMbOk | kMbIconError | kMbTaskModal);
    Stop(1);
    return false;
  }
  SetCheminInEngine(programFolder_);
  RegisterFunctionOpenDialog();
  RegisterFilterOpenDialog();
  RegisterColorMapOpenDialog();
  RegisterMaterialOpenDialog();
  // Opening a material editor snapshots the scene for undo.
  SetMaterialEditUndo([this] { frame_->Client().SaveUndo(nullptr); });
  // Installed before the status bar is made further down; the test for StatusBar drops a hint that
  // comes in between.
  SetStatusHintHandler([this](const std::string& hint) {
    if (StatusBar) StatusBar->showMessage(QString::fromLatin1(hint.c_str()));
  });
  recentFiles_.Read();
  UpdateRecentFilesMenu();
  SetAppDefaults(&frame_->Client(), &line_.options.engineFlag, programFolder_, static_cast<unsigned>(std::time(nullptr)));
  // What File New needs, before the noise sequence is seeded for the run; a
  // file that cannot be written shows when New opens it.
  EnsureDefaultContent(programFolder_);
  EnsureDefaultPlaneMaterials(programFolder_);
  InitNoise();

  // BuildBar returns null when a bar cannot be built. The program then runs without it, which is
  // why the later uses of either bar test for null.
  controlBar_ = BuildBar(ControlBarContents());
  ControlBar = controlBar_ ? controlBar_->Dock() : nullptr;
  StatusBar = new QStatusBar(frame);
  ZoomGadget = new TTextGadget(10274, 8, StatusBar);
  ObjectsGadget = new TWarningTextGadget(10274, 12, StatusBar);
  PolygonsGadget = new TWarningTextGadget(10275, 8, StatusBar);
  // Permanent widgets sit at the right end of a QStatusBar and stay visible while showMessage puts
  // a temporary text at the left, so hints do not hide the counts.
  for (QWidget* gadget : {static_cast<QWidget*>(ZoomGadget), static_cast<QWidget*>(ObjectsGadget),
                          static_cast<QWidget*>(PolygonsGadget)})
    StatusBar->addPermanentWidget(gadget);
  auto* grip = new QSizeGrip(StatusBar);  // the size grip gadget
  grip->setObjectName(QStringLiteral("30007"));
  StatusBar->addPermanentWidget(grip);
  // QStatusBar has a size grip of its own, which is turned off because the one added above takes
  // its place.
  StatusBar->setSizeGripEnabled(false);
  frame->setStatusBar(StatusBar);
  objectToolbar_ = BuildBar(ObjectToolbarContents());
  ObjectToolbar = objectToolbar_ ? objectToolbar_->Dock() : nullptr;

  // A batch run shows no pointer; ToolCursors() draws them at first use.
  if (!line_.options.batchRender) LoadToolCursors();
  if (!line_.options.batchRender) StayAtLeast(splashShown, 1000);
  SetDrawThread(nullptr);  // the views start it when first shown
  ClearToolWindows();

  // When no counts can be read, counters_ keeps the values it has. This has to come before the
  // display warnings, which compare and raise the counts.
  if (auto read = ReadCounters(EnvironmentFile(programFolder_, "Ravu.env"))) counters_ = *read;
  ShowDisplayWarnings();
  // A batch run keeps the resume files for -m and asks nothing.
  if (!line_.options.batchRender) AskAboutInterruptedRender();
  return true;
}

void TKorApp::ShowDisplayWarnings() {
  const ScreenMetrics metrics = CurrentScreenMetrics();
  // 96 dots per inch is the standard text scale on the desktop; a display at 120, for instance,
  // counts as one with large fonts.
  largeFonts_ = metrics.logicalDpi > 96;
  // The warning shows at counts 0, 1 and 2 and is silent from 3 on. After OK the raised count
  // stays in memory until SaveEnvironment writes it.
  if (largeFonts_ && counters_.largeFontWarnings < 3) {
    const int answer = ShowMessage(
        ProgramTitle(),
        "For this software to display properly, Windows must use a standard character set. Go to the \"Configuration "
        "pannel\", open \"Display properties\" and select \"Small font\" in the \"Configuration\" tab. You may need to "
        "reboot your computer.",
        kMbOkCancel | kMbIconWarning | kMbTaskModal);
    ++counters_.largeFontWarnings;
    if (answer == kIdCancel) {
      // The program ends here, before any shutdown: the raised count is kept
      // now, so the warning comes at most three times over all runs.
      WriteCounters(EnvironmentFile(programFolder_, "Ravu.env"), counters_);
      Stop(0);
    }
  }
  if (metrics.paletteDisplay && counters_.colourDepthWarnings < 3) {
    ShowMessage(ProgramTitle(),
                "Your screen displays 16 or 256 colors. Korvandelmir will ot work correctly with so little colors. "
                "Please switch to hi-color or true-color mode.",
                kMbOk | kMbIconWarning | kMbTaskModal);
    ++counters_.colourDepthWarnings;
  }
}

void TKorApp::AskAboutInterruptedRender() {
  RecoverInterruptedRender([this](std::string& path, std::int32_t* format, std::int32_t* depth, std::int32_t* quality,
                                  std::uint8_t* dither) {
    return SavePictureAsDialog(frame_.get(), path, format, depth, quality, dither);
  });
  // The event loop is not running yet, so a splash that a dialog has covered is painted again at
  // once instead of waiting for an event.
  if (Splash) Splash->repaint();
}

void TKorApp::InitInstance() {
  // A cancelled font warning has already asked for the end, so no settings are applied and no
  // window is shown.
  if (quitPosted_) return;
  LoadEnvironment();
  // A kind left without collections (a first start) browses its own folder.
  AddDefaultCollections(KindTable());
  QMainWindow* frame = frame_->Frame();
  // The frame shows only now, after LoadEnvironment has given it its rectangle and state, so it
  // does not appear at a default place first. A batch run leaves it hidden.
  if (!line_.options.batchRender) {
    if (frame->windowState() & Qt::WindowMaximized)
      frame->showMaximized();
    else
      frame->show();
  }
  ProcessRegistrationOption();
}

// The request to unregister wins over everything else and is honoured in a batch run too;
// registration happens at each ordinary start.
void TKorApp::ProcessRegistrationOption() {
  if (line_.unregister)
    UnregisterFileTypes(UserDataHome());
  else if (!line_.options.batchRender)  // a batch run leaves the desktop as it is
    RegisterFileTypes(UserDataHome(), ProgramFilePath(), ProgramIconPng());
}

// Sets defaults for the frame, then reads the settings file into a record and applies the fields
// one by one. Without a file the defaults stand. Nothing running is changed while the file is
// read, so a file that ends early can still be used up to that point.
void TKorApp::LoadEnvironment() {
  InitAVIOptions();
  QMainWindow* frame = frame_->Frame();
  // Maximised by default; the normal size is the screen's too, for a desktop
  // without a window manager to maximise it.
  if (QScreen* screen = QGuiApplication::primaryScreen()) frame->setGeometry(screen->availableGeometry());
  frame->setWindowState(Qt::WindowMaximized);
  const std::string path = EnvironmentFile(programFolder_, "kor2.env");
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return;
  // The record starts out with many of the values in force, so a field that the reader leaves
  // alone holds the running value.
  SettingsRecord r;
  r.currentFolder = CurrentFolder();
  GetDefaultOptions(r.functionOptions, r.materialOptions);
  r.collections = KindTable();
  r.terrainMapColours = MapAltitudeColors();
  r.noiseDistributionFilter = NoiseDistributionFilter();
  r.altitudeDistributionFilter = TerrainAltitudeFilter();
  r.terrainFunctionFilter = AddedFunctionFilter();
  r.terrainFunction = AddedFunction();
  r.environment = EngineEnvironment();
  const int last =
      ReadSettings(file, r, ProgramSettingsCodecs(), objectToolbar_ ? objectToolbar_->Gadgets().Count() : 0);
  close(file);

  // last tells how far the reading got, and each field is applied only from its own number on.
  // With last at 7, for example, the folder, the default options and both draw qualities are
  // taken, while the collections at 9 and everything after them stay as they were. A new field
  // must keep this numbering in step with ReadSettings.
  if (last >= 1) SetCurrentFolder(r.currentFolder);
  if (last >= 4) SetDefaultOptions(r.functionOptions, r.materialOptions);
  if (last >= 5) SetOverrideSavedOptions(r.overrideSavedOptions);
  if (last >= 6) instantDrawQuality = r.instantDrawQuality;
  if (last >= 7) {
    backgroundDrawQuality = r.backgroundDrawQuality;
    // This block lasts only when the reading stops before 22: the environment assigned at the end
    // replaces the whole structure, its quality included.
    EngineEnvironment().quality = DefaultQualityBlock();
  }
  if (last >= 9) KindTable() = r.collections;
  if (last >= 10) MapAltitudeColors() = r.terrainMapColours;
  if (last >= 11) NoiseDistributionFilter() = r.noiseDistributionFilter;
  if (last >= 12) TerrainAltitudeFilter() = r.altitudeDistributionFilter;
  if (last >= 13) AddedFunctionFilter() = r.terrainFunctionFilter;
  if (last >= 14) AddedFunction() = r.terrainFunction;
  if (last >= 15) {
    const QRect normal = QRectOf(r.frame.normal);
    // The normal rectangle is set with the window state cleared, and the stored state goes on top,
    // so leaving the maximised state returns to that rectangle. A rectangle on no screen is
    // skipped; a frame stored as normal then stays maximised, as set at the top.
    if (OnSomeScreen(normal)) {
      frame->setWindowState(Qt::WindowNoState);
      frame->setGeometry(normal);
    }
    if (r.frame.showCommand == FramePlacement::kShowMaximized)
      frame->setWindowState(Qt::WindowMaximized);
    else if (r.frame.showCommand == FramePlacement::kShowMinimized)
      frame->setWindowState(Qt::WindowMinimized);
    else if (OnSomeScreen(normal))
      frame->setWindowState(Qt::WindowNoState);
  }
  TDoubleDockableControlBar* bars[] = {objectToolbar_.get(), controlBar_.get()};
  const BarPlacement* placements[] = {&r.objectToolbar, &r.controlBar};
  // The condition counts along with the index: 16 is the object toolbar and 17 the control bar, so
  // a reading that ended at 16 places only the first. The order of both arrays has to match that.
  for (int i = 0; i < 2 && last >= 16 + i; ++i)
    if (bars[i]) PlaceBar(*harbor_, *bars[i], *placements[i]);
  // The two panel placements are only kept here; BuildInformationPanels uses them when it makes
  // the panels.
  if (last >= 18) AppDefaults().properties = r.properties;
  if (last >= 19) AppDefaults().worldBrowser = r.worldBrowser;
  if (last >= 20 && objectToolbar_) {
    objectToolbar_->Gadgets().ApplyPaletteChoices(r.paletteMembers);
    if (QWidget* bar = objectToolbar_->Widget()) bar->update();
  }
  // The record holds whether the gadget is up, the reverse of pressed: 0 presses it and 1 releases
  // it. SaveEnvironment turns the value round in the same way.
  if (last >= 21) SetMainViewOnly(r.mainViewGadgetUp == 0);
  if (last >= 22) EngineEnvironment() = r.environment;
}

void TKorApp::SaveEnvironment() {
  // The counters are written before the test below, so the number of warnings and offers shown is
  // remembered even when the user does not save the configuration.
  WriteCounters(EnvironmentFile(programFolder_, "Ravu.env"), counters_);
  TEnvironment& environment = EngineEnvironment();
  if (!environment.SaveConfigurationOnExit) return;
  QMainWindow* frame = frame_->Frame();
  SettingsRecord r;
  r.currentFolder = CurrentFolder();
  r.saveConfigurationOnExit = environment.SaveConfigurationOnExit;
  GetDefaultOptions(r.functionOptions, r.materialOptions);
  r.overrideSavedOptions = OverrideSavedOptions();
  r.instantDrawQuality = instantDrawQuality;
  r.backgroundDrawQuality = backgroundDrawQuality;
  r.collections = KindTable();
  r.terrainMapColours = MapAltitudeColors();
  r.noiseDistributionFilter = NoiseDistributionFilter();
  r.altitudeDistributionFilter = TerrainAltitudeFilter();
  r.terrainFunctionFilter = AddedFunctionFilter();
  r.terrainFunction = AddedFunction();
  r.frame.showCommand = frame->isMaximized()   ? FramePlacement::kShowMaximized
                        : frame->isMinimized() ? FramePlacement::kShowMinimized
                                               : FramePlacement::kShowNormal;
  // For a maximised or minimised frame this is the rectangle it returns to, not the one on screen.
  // When Qt has no valid one, the current geometry is used.
  r.frame.normal = RectOf(frame->normalGeometry().isValid() ? frame->normalGeometry() : frame->geometry());
  r.objectToolbar = PlacementOf(*harbor_, objectToolbar_.get());
  r.controlBar = PlacementOf(*harbor_, controlBar_.get());
  // Panels never made during the run keep the placement they were read with.
  if (sidePanelsPending_) {
    r.properties = AppDefaults().properties;
    r.worldBrowser = AppDefaults().worldBrowser;
  } else {
    // The shown tab comes from the attributes panel; without that panel, the tab read from the
    // settings is kept.
    const std::int32_t tab = AttributesPanel ? AttributesPanel->CurrentTab() : AppDefaults().properties.tab;
    r.properties = PlacementOf(*harbor_, PropertiesPanel, tab);
    r.worldBrowser = PlacementOf(*harbor_, WorldBrowserPanel, 0);
  }
  if (objectToolbar_) r.paletteMembers = objectToolbar_->Gadgets().PaletteChoices();
  r.mainViewGadgetUp = MainViewOnly() ? 0 : 1;
  r.environment = environment;
  // A write that stops keeps the previous file whole.
  SaveFile(EnvironmentFile(programFolder_, "kor2.env"),
           [&r](TDataStream&, int file) { return WriteSettings(file, r, ProgramSettingsCodecs()); });
}

// The steps of a pass have a fixed order. Material indexes are settled first, then come the first
// questions and the command line's scene, and after that the status and tool windows show the
// result. The splash goes last, so it stays up while a scene loads.
bool TKorApp::IdleAction(long idleCount) {
  TKorChild* window = SceneWindowOf();
  // After a batch run the loop may still call once more before it ends; there is nothing left to
  // refresh then.
  if (batchDone_ || !window) return false;
  // The flag is read and cleared in one step before the work, so a request raised during the purge
  // stays set for the next pass.
  if (::PurgeMaterialsPending().exchange(false)) {
    TEnableDrawMainThread parked;  // the purge renumbers what the thread draws
    PurgeHooks hooks;
    // The buttons that show a doomed material let go of it first. No
    // material editor exists yet whose closer to hand back (50006).
    hooks.findMaterialEditor = [this](Texture* material) -> std::function<void()> {
      // Several buttons may show the same material. Taking the texture off a button is what makes
      // the next search pass it by, so the loop ends once no button shows the material.
      while (TBoutonTexture* button = FindMaterialButton(material)) {
        button->SetTexture(nullptr);
        button->hide();
      }
      return {};
    };
    hooks.currentMaterial = &window->Scene.currentMaterial;
    hooks.materialDeleted = [window](int index) {
      window->NotifyChange(18);
      window->MaterialPurged(index);
    };
    PurgeUnusedMaterials(window->Scene, hooks);
  }
  if (firstIdle_) {
    // Cleared before the tasks run, because their message boxes can process events and bring the
    // idle handler in again, which would ask the questions twice.
    firstIdle_ = false;
    if (!line_.options.batchRender) FirstIdleTasks();
  }
  if (!line_.scene.empty()) {
    RunCommandLineScene(*window);
    // RunCommandLineScene has already asked the program to exit at this point, so the refreshes
    // below are skipped.
    if (line_.options.batchRender) return false;
  }
  // Done for a count of 0 only, so that later calls with a higher count do not repeat the work.
  if (idleCount == 0) {
    window->UpdateStatusBar();
    for (TDoubleDockableControlBar* bar : {controlBar_.get(), objectToolbar_.get()})
      if (bar) bar->EnableGadgets();
  }
  if (window->GetChangeFlags() != 0) window->RefreshToolWindows();
  if (Splash) {
    Splash->close();
    delete Splash.data();
  }
  return false;
}

// The pressed state of gadget 130 is the setting itself; no separate flag has to be kept in step.
// Without a control bar the answer is false.
bool TKorApp::MainViewOnly() const {
  const BarGadget* toggle = controlBar_ ? controlBar_->Gadgets().Find(130) : nullptr;
  return toggle && toggle->Down();
}

void TKorApp::SetMainViewOnly(bool pressed) {
  if (controlBar_) controlBar_->SetPressed(130, pressed);
}

// Needs the frame and the harbour. A bar that fails to build is dropped before it reaches the
// harbour, and the caller gets null; otherwise the caller owns the bar, while the harbour knows
// its dock.
std::unique_ptr<TDoubleDockableControlBar> TKorApp::BuildBar(const BarContents& contents) {
  auto bar = std::make_unique<TDoubleDockableControlBar>(frame_.get(), contents);
  if (!bar->Build()) return nullptr;
  bar->SetHintSink([this](int command) { ShowHint(command); });
  harbor_->Insert(bar->Dock(), contents.edge);
  return bar;
}

// Command 0, or one without a text, clears the line, so the hint of a gadget the pointer has left
// does not linger.
void TKorApp::ShowHint(int command) {
  if (!StatusBar) return;
  const char* text = command ? MessageText(command) : nullptr;
  if (text)
    StatusBar->showMessage(QString::fromLatin1(text));
  else
    StatusBar->clearMessage();
}

bool TKorApp::ControlBarShown() const { return Shown(harbor_.get(), ControlBar); }

bool TKorApp::ObjectToolbarShown() const { return Shown(harbor_.get(), ObjectToolbar); }

TMenu* TKorApp::MenuWith(int id) { return frame_ ? frame_->MenuWith(id) : nullptr; }

// Found by its title, so a change to that text in the menu has to be made here too.
TMenu* TKorApp::CameraMenu() { return frame_ ? frame_->MenuTitled("&Activate camera settings") : nullptr; }

void TKorApp::SetFrameCaption(const std::string& caption) {
  if (frame_ && frame_->Frame()) frame_->Frame()->setWindowTitle(QString::fromLatin1(caption.c_str()));
}

// Takes one change bit at a time, not a mask: 0x06 matches no case and returns false, although
// 0x02 and 0x04 each have a window. False also means that the window does not exist at present;
// true means that it was refreshed.
bool TKorApp::RefreshToolWindow(std::uint32_t bit) {
  if (bit == 0x10) {
    if (!TimeLine || !TimeLine->HasWindow()) return false;
    TimeLine->Refresh();
    return true;
  }
  if (bit == 0x40) {
    if (!ObjectList || !ObjectList->HasWindow()) return false;
    ObjectList->Update();
    return true;
  }
  if (bit == 0x80) {
    if (!AttributesPanel || !AttributesPanel->HasWindow()) return false;
    AttributesPanel->UpdateSelection();
    AttributesPanel->Widget()->repaint();
    return true;
  }
  TWindow* window = nullptr;
  switch (bit) {
    case 0x02: window = SkyAndCloudsWindow; break;
    case 0x04: window = LightAndSunWindow; break;
    case 0x08: window = FogAndHazeWindow; break;
    case 0x20: window = MaterialSummary; break;
    case 0x80: window = AttributesPanel; break;
    default: return false;
  }
  if (!window || !window->Widget()) return false;
  // The atmosphere windows refill their shown page, the summary its slots;
  // the others' own refreshes come with them. Then a repaint.
  if (auto* atmosphere = dynamic_cast<AtmosphereWindow*>(window)) atmosphere->ShowSelectedPage();
  if (auto* summary = dynamic_cast<TTexturesService*>(window)) summary->UpdateControls();
  window->Widget()->update();
  return true;
}

// Three references change together: the shared pointer that keeps the dialog alive, the raw
// RenderDisplay that other code reads, and the picture the renderer is given. A null argument
// clears all three.
void TKorApp::KeepRenderDisplay(std::shared_ptr<TDisplayDialog> display) {
  renderDisplay_ = std::move(display);
  RenderDisplay = renderDisplay_.get();
  SetRenderDisplayPicture(renderDisplay_ ? &renderDisplay_->Picture : nullptr);
}

// batchEcho_ is set only while RunBatchRender is working, so the console gets these texts in a
// batch run and the status bar gets them in both cases.
void TKorApp::ShowRenderStatus(const std::string& text) {
  if (batchEcho_) batchEcho_->Show(text);
  if (StatusBar) StatusBar->showMessage(QString::fromLatin1(text.c_str()));
}

void TKorApp::ShowMessageText(const std::string& text) {
  if (!StatusBar) return;
  if (text.empty()) StatusBar->clearMessage();
  else StatusBar->showMessage(QString::fromLatin1(text.c_str()));
}

void TKorApp::ShowStatusTexts(const StatusTexts& texts) {
  if (ObjectsGadget) {
    ObjectsGadget->SetText(texts.objects.c_str());
    ObjectsGadget->SetWarning(texts.objectsWarning);
  }
  if (PolygonsGadget) {
    PolygonsGadget->SetText(texts.polygons.c_str());
    PolygonsGadget->SetWarning(texts.polygonsWarning);
  }
  if (ZoomGadget) ZoomGadget->SetText(texts.zoom.c_str());
}

// Both panels must show. With only one on screen the answer is false, so ToggleInformationPanels
// then brings both back instead of hiding the one that is left.
bool TKorApp::InformationPanelsShown() const {
  return PropertiesPanel && WorldBrowserPanel && Shown(harbor_.get(), PropertiesPanel->Dock()) &&
         Shown(harbor_.get(), WorldBrowserPanel->Dock());
}

// Each dock is given its dialog before PlacePanel makes the window and inserts it. Both placements
// come from the settings, or from the defaults when none were read.
void TKorApp::BuildInformationPanels() {
  TKorChild* window = SceneWindowOf();
  if (!window || !harbor_) return;
  const PanelPlacement properties = AppDefaults().properties, browser = AppDefaults().worldBrowser;
  PropertiesPanel = new TDockableDialog(frame_.get(), *harbor_, "Properties");
  AttributesPanel = new TAttributes(PropertiesPanel, window, properties.tab);
  PropertiesPanel->SetDialog(AttributesPanel);
  WorldBrowserPanel = new TDockableDialog(frame_.get(), *harbor_, "World browser");
  WorldBrowserPanel->SetTallAtSide(true);
  ObjectList = new TListOfObjects(WorldBrowserPanel, TListOfObjects::kListId, 0, window);
  WorldBrowserPanel->SetDialog(ObjectList);
  // Properties goes first, because the world browser may be placed under it at a side.
  PlacePanel(*harbor_, *PropertiesPanel, properties, nullptr);
  PlacePanel(*harbor_, *WorldBrowserPanel, browser, PropertiesPanel);
}

void TKorApp::ToggleInformationPanels() {
  if (!harbor_) return;
  // With neither panel made and the panels still pending, this call only builds them, placed as
  // the settings say. If just one of them exists, nothing is done.
  if (!PropertiesPanel || !WorldBrowserPanel) {
    if (sidePanelsPending_ && !PropertiesPanel && !WorldBrowserPanel) BuildInformationPanels();
    return;
  }
  // Asked before the removal, which would turn the answer to false in every case.
  const bool shown = InformationPanelsShown();
  // Out first, so that both go back in order: the world browser under
  // the properties at the right edge.
  harbor_->Remove(*PropertiesPanel);
  harbor_->Remove(*WorldBrowserPanel);
  if (shown) return;
  harbor_->Insert(*PropertiesPanel, kSiteRight);
  harbor_->Insert(*WorldBrowserPanel, kSiteRight, {}, PropertiesPanel);
}

// A bar that does not show comes back at the edge the caller names, wherever it stood before.
void TKorApp::ToggleBar(QDockWidget* bar, int edge) {
  if (!bar || !harbor_) return;
  if (Shown(harbor_.get(), bar))
    harbor_->Remove(bar);
  else
    harbor_->Insert(bar, edge);
}

void TKorApp::ToggleControlBar() { ToggleBar(ControlBar, kSiteTop); }

void TKorApp::ToggleObjectToolbar() { ToggleBar(ObjectToolbar, kSiteLeft); }

void TKorApp::FitWorldBrowserToSide() {
  // Several requests made before the queued call runs share one fit; the flag drops them until
  // then. The frame is the context object of the call, so Qt discards a call still queued when the
  // frame is destroyed.
  if (fitWorldBrowserQueued_ || !frame_ || !frame_->Frame()) return;
  // After the frame's layout has shared out the new size, which would
  // override the docks' sizes given during it.
  fitWorldBrowserQueued_ = true;
  QMetaObject::invokeMethod(
      frame_->Frame(),
      [this] {
        // Cleared first, so a resize from here on can queue a new fit. The panel is looked up
        // again, as it may have been hidden, moved or deleted since the call was queued.
        fitWorldBrowserQueued_ = false;
        if (!WorldBrowserPanel || !WorldBrowserPanel->HasWindow()) return;
        QDockWidget* dock = WorldBrowserPanel->Dock();
        if (!Shown(harbor_.get(), dock)) return;
        const int location = harbor_->Location(dock);
        if (location == kSiteLeft || location == kSiteRight) WorldBrowserPanel->Layout(location);
      },
      Qt::QueuedConnection);
}

void TKorApp::UpdateObjectList() {
  if (ObjectList && ObjectList->HasWindow()) ObjectList->Update();
}

void TKorApp::ClearObjectListSelection() {
  if (ObjectList && ObjectList->HasWindow()) ObjectList->ClearSelection();
}

void TKorApp::ShowLayerUnderCursor() {
  // The list whose menu asked: the time line's rows, or the object list's.
  if (TimeLine && TimeLine->HasWindow() && LastRowPopupOwner() == TimeLine) {
    TimeLine->ShowLayerUnderCursor();
    return;
  }
  if (ObjectList && ObjectList->HasWindow()) ObjectList->ShowLayerUnderCursor();
}

// Gives the address of the slot, so a caller can fill it as well as read it; an unknown id gives
// null. The time line has a slot of its own type beside TimeLine, because the address of a
// TTimeLine pointer cannot serve as a TWindow**.
TWindow** TKorApp::ToolWindowSlot(int id) {
  switch (id) {
    case 10376: return &LightAndSunWindow;
    case 10283: return &SkyAndCloudsWindow;
    case 10080: return &FogAndHazeWindow;
    case 2121: return &timeLineSlot_;
    case 10001: return &MaterialSummary;
    default: return nullptr;
  }
}

// Works whether or not CloseToolWindows ran before: the slots it emptied are null, and deleting
// null does nothing. The time line and the panels are left standing there and go only here.
void TKorApp::DeleteToolWindows() {
  // The panels before their docks, all before the scene window they show.
  for (TWindow** window : {&SkyAndCloudsWindow, &LightAndSunWindow, &FogAndHazeWindow, &MaterialSummary}) {
    delete *window;
    *window = nullptr;
  }
  // timeLineSlot_ is a second pointer for the time line, so it is cleared below but not deleted.
  delete TimeLine;
  TimeLine = nullptr, timeLineSlot_ = nullptr;
  delete ObjectList;
  delete AttributesPanel;
  delete WorldBrowserPanel;
  delete PropertiesPanel;
  ObjectList = nullptr, AttributesPanel = nullptr, WorldBrowserPanel = PropertiesPanel = nullptr;
}

void TKorApp::FirstIdleTasks() {
  if (counters_.tutorialOffers < 3) {
    const int answer = ShowMessage(ProgramTitle(),
                                   "Welcome to Korvandelmir 2. \n\nWould you like to start the tutorial? This will show "
                                   "you rapidly through the mainlines of making pictures with the software.",
                                   kMbYesNo | kMbIconQuestion | kMbTaskModal);
    if (answer == kIdYes) {
      OpenHelp(1073);
      // The increment below makes this 65001, far above the limit of 3, so a user who took the
      // tutorial is not asked again. Other answers raise the count by one, which gives three
      // offers at most.
      counters_.tutorialOffers = 65000;
    }
    ++counters_.tutorialOffers;
    if (Splash) Splash->repaint();
  }
  std::string backup = "$backup$.kor";
  MakeAbsolutePath(backup);
  // Opening the file tests that it exists and can be read. A backup that cannot be opened is
  // neither offered nor deleted.
  const int file = open(backup.c_str(), O_RDONLY | O_CLOEXEC);
  if (file >= 0) {
    close(file);
    const int answer = ShowMessage(ProgramTitle(), "A backup file has been encountered. Would you like to restore it?",
                                   kMbYesNo | kMbIconQuestion | kMbTaskModal);
    if (answer == kIdYes) OpenLandscape(backup);
    // The backup goes after either answer, restored or not, so the question is not repeated at the
    // next start.
    unlink(backup.c_str());
  }
}

namespace {

// -x or -y: the side asked for, or what the scene or the screen gives, with
// a warning when the value given cannot be used.
void ApplySide(std::int32_t& side, std::int32_t requested, bool given, const char* option, bool freeAspect,
               std::int32_t screen) {
  if (PictureSideUsable(requested)) {
    side = requested;
    return;
  }
  // With -x 40000 on a scene of fixed shape, the width becomes the screen's and a warning names
  // it; a scene of free shape keeps its own width with the same warning. Without the option the
  // same choice is made silently.
  if (!freeAspect) side = screen;
  if (given)
    std::fprintf(stderr, "kor2: warning: %s %d ignored: a side is 1 to 31999 pixels; the %s's %d is used\n", option,
                 static_cast<int>(requested), freeAspect ? "scene" : "screen", static_cast<int>(side));
}

void SetPicturePath(TPaysage& scene, const std::string& path) {
  // The path is passed as an argument and not as the format, so a percent sign in it is plain
  // text. One longer than the field is cut, and the result is still terminated.
  std::snprintf(scene.outputPicturePath, sizeof scene.outputPicturePath, "%s", path.c_str());
  // The bytes written are those the name says.
  const PictureFileOptions options = OutputPictureOptions(
      PictureFormatOfName(path), {scene.pictureFormat, scene.pictureDepth, scene.pictureQuality, scene.pictureDither != 0});
  // Only format and depth follow the name; the scene's quality and dither settings stay as they
  // are.
  scene.pictureFormat = options.format, scene.pictureDepth = options.depth;
}

// A render to disk leaves "Last render" as it was: the picture written takes
// its place, so that the scene's preview shows it.
void ShowWrittenPicture(DisplayPicture* display, std::string path) {
  Image picture;
  // Without a display, or with a picture that cannot be read back, the old display stays. This
  // affects the preview only, not whether the render counts as written.
  if (!display || !LoadPicture(path, picture, kColourImage, false, false, true)) return;
  if (!display->SetPictureSize(picture.width, picture.height, true)) return;
  RestoreDisplayRows(*display, picture, {0, 0, picture.width, picture.height});
  display->WindowWidth = picture.width, display->WindowHeight = picture.height;
}

}  // namespace

void TKorApp::RunCommandLineScene(TKorChild& window) {
  const std::string scene = line_.scene;
  // Copied and cleared before anything else, since the idle handler starts this method whenever
  // the field is not empty; loading and rendering may run events and would otherwise start the
  // scene a second time.
  line_.scene.clear();
  const bool read = OpenLandscape(scene);
  TEnvironment& environment = EngineEnvironment();
  // The size the scene came with: a batch run's save keeps it.
  const std::int32_t sceneWidth = environment.OutputWidth, sceneHeight = environment.OutputHeight;
  const CommandLineOptions& o = line_.options;
  // A preset outside 0 to 5 leaves the scene's own render setting in force.
  if (o.qualityPreset >= 0 && o.qualityPreset <= 5) environment.renderSetting = static_cast<TWhichRenderSetting>(o.qualityPreset);
  // A scene of free width and height keeps its own size.
  const bool freeAspect = window.Scene.aspectPreset == 21;
  const ScreenMetrics metrics = CurrentScreenMetrics();
  ApplySide(environment.OutputWidth, o.requestedWidth, line_.widthGiven, "-x", freeAspect, metrics.clientWidth);
  ApplySide(environment.OutputHeight, o.requestedHeight, line_.heightGiven, "-y", freeAspect, metrics.clientHeight);
  // Comes after both sides, so the full screen size wins over any -x and -y given with it.
  if (o.fullScreenSize) {
    environment.OutputWidth = metrics.clientWidth;
    environment.OutputHeight = metrics.clientHeight;
  }
  if (!line_.outputPicturePath.empty()) SetPicturePath(window.Scene, line_.outputPicturePath);
  // In an ordinary run the size, quality and path now wait for the user's own render command.
  if (!o.batchRender) return;

  // A scene that was not read renders nothing and saves nothing: the old
  // picture and the scene file stay as they were.
  exitCode_ = read ? RunBatchRender(window, o.resumeRender, sceneWidth, sceneHeight) : 1;
  environment.SaveConfigurationOnExit = 0;
  // Set before the exit, so that an idle call arriving during the shutdown returns at once.
  batchDone_ = true;
  // Passes exitCode_ on to Stop, so the result stored above becomes the program's exit code.
  CmExit();
}

// Renders the scene to its picture path, or takes up a killed render, then saves the scene and
// reports on stderr. The result is 0 only for a complete render whose picture and scene were both
// written; a stopped render gives 1 even though its part was written.
int TKorApp::RunBatchRender(TKorChild& window, bool resume, std::int32_t sceneWidth, std::int32_t sceneHeight) {
  TEnvironment& environment = EngineEnvironment();
  TPaysage& scene = window.Scene;
  const std::string scenePath = scene.sceneFileName;
  if (resume) {
    // A killed render records its size and its picture: -m alone completes it.
    RenderCompanion killed;
    std::int32_t width = 0, height = 0;
    // A size asked for on the command line wins: the killed render's record is then not looked up,
    // and neither its path nor its format is taken over.
    const bool sized = line_.widthGiven || line_.heightGiven || line_.options.fullScreenSize;
    if (!sized && FindKilledRender(scenePath, width, height, killed)) {
      environment.OutputWidth = width, environment.OutputHeight = height;
      if (line_.outputPicturePath.empty() && !killed.outputPath.empty()) {
        SetPicturePath(scene, killed.outputPath);
        // After SetPicturePath, which derives the format and depth from the name: the recorded
        // values must have the last word, so that the rest of the picture matches the rows already
        // rendered.
        scene.pictureFormat = killed.format, scene.pictureDepth = killed.depth;
        scene.pictureQuality = killed.quality, scene.pictureDither = killed.dither;
      }
    }
  }
  const std::string path = scene.outputPicturePath;
  // Checked before the render, so a path that cannot be written is reported at once and not after
  // a long computation. Nothing has been changed in the window yet, and the early return needs no
  // clean-up.
  if (const std::string why = OutputPictureProblem(path, scenePath); !why.empty()) {
    std::fprintf(stderr, "kor2: cannot write the picture to %s: %s\n", path.c_str(), why.c_str());
    return 1;
  }

  // The echo lives on this stack frame while batchEcho_ points at it, so the pointer has to be
  // cleared before the method ends; no return may be added in between without doing so. isatty
  // tells the echo whether stderr is a terminal.
  BatchProgressEcho echo(stderr, isatty(STDERR_FILENO) != 0);
  batchEcho_ = &echo;
  window.CloseRenderWhenDone = true;
  // Both results are reset before the render, so what is read afterwards belongs to this run and
  // not to an earlier one.
  window.RenderStopped = false;
  window.PictureWritten = false;
  InstallBatchInterrupt();
  SetBatchRenderRunning(true);
  // Means that a render was started, not that it was finished; RenderStopped and PictureWritten
  // tell the rest. It stays false when there was nothing to resume.
  bool rendered = false;
  if (!resume) {
    // To disk, row by row: a killed run leaves the work file and its
    // companion, which a later -m takes up. The picture at path is replaced
    // only once the new one is whole.
    environment.SavePicture = 1;
    environment.RenderIntoMainView = 0;
    window.CmRender();
    rendered = true;
  } else if (window.AdoptKilledRender()) {
    window.CmResumeRender();
    rendered = true;
  }
  SetBatchRenderRunning(false);
  echo.End();
  batchEcho_ = nullptr;
  window.CloseRenderWhenDone = false;
  // A stopped render still leaves its part, which a later -m resumes from.
  const bool written = rendered && (environment.SavePicture ? window.PictureWritten : window.SaveLastRender(path));
  if (written && environment.SavePicture) ShowWrittenPicture(RenderDisplayPicture(), path);
  // Restored before CmSave: with a scene of 800 by 600 rendered at -x 1600, the file still gets
  // 800 by 600.
  environment.OutputWidth = sceneWidth, environment.OutputHeight = sceneHeight;
  const bool saved = window.CmSave();
  // Cleared even when the save failed, which is reported below, so the exit that follows finds no
  // change pending.
  scene.modified = 0;

  if (!rendered)
    std::fprintf(stderr, "kor2: %s holds no interrupted render to resume; nothing was rendered\n", scenePath.c_str());
  else if (written)
    std::fprintf(stderr, "kor2: wrote %s\n", path.c_str());
  else
    std::fprintf(stderr, "kor2: the picture %s was not written\n", path.c_str());
  if (rendered && written && window.RenderStopped)
    std::fprintf(stderr, "kor2: the render was stopped; kor2 -r -m %s completes it\n", scenePath.c_str());
  if (!saved) std::fprintf(stderr, "kor2: the scene %s was not saved\n", scenePath.c_str());
  return rendered && written && !window.RenderStopped && saved ? 0 : 1;
}

// Only forgets the pointers and deletes nothing, so it belongs to the start, before any window is
// made. DeleteToolWindows is the one that frees them.
void TKorApp::ClearToolWindows() {
  SkyAndCloudsWindow = LightAndSunWindow = FogAndHazeWindow = MaterialSummary = RenderDisplay = nullptr;
  TimeLine = nullptr, timeLineSlot_ = nullptr;
  ObjectList = nullptr;
  AttributesPanel = nullptr;
  PropertiesPanel = WorldBrowserPanel = nullptr;
}

// Empties the slots as it deletes, because UpdateToolWindows reads them at the end and must not
// meet a deleted window.
void TKorApp::CloseToolWindows() {
  for (TWindow** window : {&SkyAndCloudsWindow, &LightAndSunWindow, &MaterialSummary, &FogAndHazeWindow}) {
    delete *window;
    *window = nullptr;
  }
  // The render display is only hidden: renderDisplay_ owns it, and KeepRenderDisplay lets it go.
  if (RenderDisplay && RenderDisplay->Widget()) RenderDisplay->Widget()->hide();
  UpdateToolWindows();
}

void TKorApp::UpdateToolWindows() {
  if (frame_ && frame_->Widget()) frame_->Widget()->update();
  for (TWindow* window : {SkyAndCloudsWindow, LightAndSunWindow, MaterialSummary, FogAndHazeWindow, RenderDisplay})
    if (window && window->Widget()) window->Widget()->update();
}

void TKorApp::ShowViewsAndStartDrawing(TKorChild& window) {
  window.ShowViews();
  // With a thread already running, a further call only shows the views.
  if (DrawThread()) return;
  // The qualities are set while no thread is drawing, so no parking is needed here, unlike in
  // CmOptions.
  for (auto& view : window.Views) view->Core().SetQualities(instantDrawQuality, backgroundDrawQuality);
  drawThread_ = std::make_unique<TDrawThread>();
  // Registered before it starts, so DrawThread() already answers when the first drawing begins.
  SetDrawThread(drawThread_.get());
  drawThread_->Start();
}

void TKorApp::StopDrawing() {
  if (!drawThread_) return;
  // Undoes every scope still held, joins, then deletes what is still queued.
  drawThread_->Stop();
  // Taken out of the registration after the thread has stopped and before the object is deleted,
  // so DrawThread() does not give out a dead pointer.
  if (DrawThread() == drawThread_.get()) SetDrawThread(nullptr);
  drawThread_.reset();
}

// Does more than ask: once the scene window agrees, it shuts the program's windows down. Both the
// frame's close and CmExit come here, and closed_ lets a second call pass without repeating the
// work. A refusal returns before anything has changed.
bool TKorApp::CanClose() {
  if (closed_) return true;
  TKorChild* window = SceneWindowOf();
  if (window && !window->CanClose()) return false;
  // Before the windows are hidden and deleted, as the record is taken from their live placement. A
  // batch run writes neither the counters nor the settings.
  if (!line_.options.batchRender) SaveEnvironment();
  if (frame_ && frame_->Widget()) frame_->Widget()->hide();
  StopDrawing();
  CloseToolWindows();
  // The pens and noise tables go only after the draw thread has stopped, so no drawing is under
  // way when they are freed.
  DestroyPens();
  FreeNoiseData();
  closed_ = true;
  return true;
}

void TKorApp::CmExit() {
  // A refused close leaves the event loop running and the exit code as it was.
  if (CanClose()) Stop(exitCode_);
}

void TKorApp::CmOptions() {
  TPreferences dialog(frame_.get(), instantDrawQuality, backgroundDrawQuality);
  if (dialog.Execute() != kIdOk) return;
  UpdateToolWindows();
  TKorChild* window = SceneWindowOf();
  if (!window) return;
  {
    // Holds the draw thread parked while the views it draws change their qualities. The block ends
    // before RedrawViews, so the thread is free again for the redraw.
    TEnableDrawMainThread parked;
    for (auto& view : window->Views)
      if (view) view->Core().SetQualities(instantDrawQuality, backgroundDrawQuality);
  }
  if (window->Widget() && window->Widget()->isVisible()) window->RedrawViews(false);
}

void TKorApp::CmAbout() {
  TVersion dialog(frame_.get());
  dialog.Execute();
}

void TKorApp::CmHelpContext(int context) { OpenHelp(context); }

// Turns a command id into a call to run later. An empty call means that the id is not handled
// here, and any code other than 0 gets one as well.
CommandCall TKorApp::Find(int id, int code) {
  if (code != 0) return {};
  switch (id) {
    case 10278: return [this] { CmFileNew(); };
    case 24332: return [this] { CmFileOpen(); };
    case 24310: return [this] { CmExit(); };
    case 10323: return [this] { CmOptions(); };
    case 10447: return [this] { CmAbout(); };
    case 10234: return [this] { CmHelpContext(1152); };
    case 10113: return [this] { CmHelpContext(1073); };
    case 10361: return [this] { CmHelpContext(1121); };
    case 10327: return [this] { CmHelpContext(1183); };
    case 10478: return [this] { CmHelpContext(1031); };
    case 10221: return [this] { CmHelpContext(1152); };
    default: break;
  }
  // Recent files have no fixed case above; the list itself decides whether the id is one of its
  // entries. The id is captured by value, since the call outlives this method.
  if (recentFiles_.EntryOf(id)) return [this, id] { CmRecentFile(id); };
  return {};
}
