#pragma once
// The application object: reads the command line's options into the run,
// builds the main frame with its client, harbour, bars, status bar, menu and
// splash, binds the engine, shows the start-up warnings, keeps the settings
// and counters files, runs the idle tasks and the shutdown. Every window
// reaches the frame, the bars and the tool windows through it (KorApp()).
#include <QPixmap>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/platform/window.h"
#include "app/shell/command_line.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/scene_window_host.h"
#include "app/shell/counters_file.h"
#include "app/shell/recent_files.h"
#include "app/shell/settings_file.h"
#include "app/views/purge_materials_pending.h"
#include "app/shell/batch_render.h"

class QAction;
class QDockWidget;
class QSplashScreen;
class QStatusBar;
class TAttributes;
class TBoutonTexture;
class Texture;
class TSkyAndClouds;
class TTexturesService;
class TDockableDialog;
class TDoubleDockableControlBar;
struct BarContents;
class THarbor;
class TListOfObjects;
class TSDIDecFrame;
class TTimeLine;
class TTextGadget;
class TWarningTextGadget;
class TDrawThread;

class TKorApp final : public TWindow, public SceneWindowHost {
 public:
  static constexpr int kExitBadArguments = 2;

  // client: the scene window to use (tests); null makes the program's own.
  explicit TKorApp(CommandLine line, std::unique_ptr<TKorChild> client = nullptr);
  ~TKorApp() override;

  // The whole run: start-up, the message loop, the exit status.
  int Run();
  // Start-up up to the message loop; false when the program must stop (ExitCode).
  bool Start();
  int ExitCode() const { return exitCode_; }

  bool InitMainWindow();
  void InitInstance();
  // The idle hook: answers whether another idle step is wanted.
  bool IdleAction(long idleCount);
  // The shutdown; false when the scene window refuses to close.
  bool CanClose();

  // The commands that replace the whole scene. Each runs with the drawing
  // thread parked and asks the scene window first.
  void CmFileNew();
  void CmFileOpen();
  void CmRecentFile(int id);
  // The first of the dropped files, when it is a scene ("kor" exactly).
  void EvDropFiles(const std::vector<std::string>& files);
  // Opens a scene file: a relative name in the program folder, then in its
  // "Landscapes"; false (message 50100, a cleared scene, hidden views) when
  // it does not read, or when the scene window would not close.
  bool OpenLandscape(const std::string& name);
  // The scene window agreed to close and its scene is a new one.
  bool ResetLandscape();
  // Removes every object and hides the views.
  void ClearLandscape();

  void CmExit();
  // Options, then on OK the tool windows repainted, the new qualities in
  // the views and the views redrawn when the scene window shows.
  void CmOptions();
  void CmAbout();
  void CmHelpContext(int context);
  void UpdateToolWindows();
  void ClearToolWindows();
  void CloseToolWindows();

  void SaveEnvironment();
  void LoadEnvironment();

  CommandCall Find(int id, int code) override;

  TRecentFiles& RecentFiles() { return recentFiles_; }
  // The recent entries in the File menu, just above Exit.
  void UpdateRecentFilesMenu();

  // The program-wide values.
  const CommandLine& Line() const { return line_; }
  CommandLine& Line() { return line_; }
  StartCounters& Counters() { return counters_; }
  bool LargeFonts() const { return largeFonts_; }
  bool FirstIdle() const { return firstIdle_; }
  bool SidePanelsPending() const { return sidePanelsPending_; }
  // Options kept by the settings file for the views and the previews.
  std::int32_t instantDrawQuality = 4, backgroundDrawQuality = 1;

  // The windows.
  TSDIDecFrame* MainFrame() const { return frame_.get(); }
  TKorChild* SceneWindowOf() const;
  // The frame's harbour, where the bars and the information panels dock.
  THarbor* Harbor() const { return harbor_.get(); }
  // The bars' docks in the harbour (null until they are built), and the
  // bars themselves.
  QDockWidget* ControlBar = nullptr;
  QDockWidget* ObjectToolbar = nullptr;
  TDoubleDockableControlBar* ControlBarWindow() const { return controlBar_.get(); }
  TDoubleDockableControlBar* ObjectToolbarWindow() const { return objectToolbar_.get(); }
  QStatusBar* StatusBar = nullptr;
  TTextGadget* ZoomGadget = nullptr;
  TWarningTextGadget* ObjectsGadget = nullptr;
  TWarningTextGadget* PolygonsGadget = nullptr;
  QPointer<QSplashScreen> Splash;
  // The picture strip of the views' selection marks (30-pixel images); empty
  // until the views exist.
  std::vector<QPixmap> TrackBallImages;
  // The tool windows, made by the scene window's commands and kept for the
  // run (the application deletes them).
  // The sky and clouds window and the summary as what they are, or null.
  TSkyAndClouds* SkyAndClouds() const;
  TTexturesService* Summary() const;
  // The material button that shows material, or null: the summary's shown
  // slots, then the clouds page's while enabled (the attributes panel's
  // comes between once it has one).
  TBoutonTexture* FindMaterialButton(const Texture* material) const;
  TWindow *SkyAndCloudsWindow = nullptr, *LightAndSunWindow = nullptr, *FogAndHazeWindow = nullptr,
          *MaterialSummary = nullptr, *RenderDisplay = nullptr;
  TTimeLine* TimeLine = nullptr;
  // The information panels: "Properties" hosting the attributes panel and
  // "World browser" hosting the object list, made by the first call of the
  // scene window's command 1000.
  TListOfObjects* ObjectList = nullptr;
  TAttributes* AttributesPanel = nullptr;
  TDockableDialog *PropertiesPanel = nullptr, *WorldBrowserPanel = nullptr;

  // The render display's picture, kept by the display window once it
  // exists (null until then; tests give one).
  void SetRenderDisplayPicture(DisplayPicture* picture) { renderDisplayPicture_ = picture; }

  // SceneWindowHost, for the scene window.
  // The Control bar's "ToggleViews" (130) is down.
  bool MainViewOnly() const override;
  bool ControlBarShown() const override;
  bool ObjectToolbarShown() const override;
  TMenu* MenuWith(int id) override;
  TMenu* CameraMenu() override;
  void SetFrameCaption(const std::string& caption) override;
  bool RefreshToolWindow(std::uint32_t bit) override;
  void RequestMaterialPurge() override { ::PurgeMaterialsPending() = true; }
  void ShowStatusTexts(const StatusTexts& texts) override;
  DisplayPicture* RenderDisplayPicture() override { return renderDisplayPicture_; }
  bool InformationPanelsShown() const override;
  void AddRecentFile(const std::string& path) override;
  TDisplayDialog* RenderDisplayDialog() override { return renderDisplay_.get(); }
  void KeepRenderDisplay(std::shared_ptr<TDisplayDialog> display) override;
  void ShowRenderStatus(const std::string& text) override;
  void ShowMessageText(const std::string& text) override;
  void ToggleInformationPanels() override;
  void ToggleControlBar() override;
  void ToggleObjectToolbar() override;
  void FitWorldBrowserToSide() override;
  void SetMainViewOnly(bool pressed) override;
  void UpdateObjectList() override;
  void ClearObjectListSelection() override;
  void ShowLayerUnderCursor() override;
  TWindow** ToolWindowSlot(int id) override;
  void DetachMaterialButtons() override;

 private:
  // The first call of command 1000: both panels from their placements in
  // AppDefaults.
  void BuildInformationPanels();
  // A bar with its gadgets, docked at its default edge.
  std::unique_ptr<TDoubleDockableControlBar> BuildBar(const BarContents& contents);
  // The status bar's message area: the command's hint, or nothing.
  void ShowHint(int command);
  // A bar shown is taken out of the harbour, a hidden one docks at edge.
  void ToggleBar(QDockWidget* bar, int edge);
  void DeleteToolWindows();
  void Stop(int code);
  // The views show, and the drawing thread starts once for the run.
  void ShowViewsAndStartDrawing(TKorChild& window);
  void StopDrawing();
  void FirstIdleTasks();
  void RunCommandLineScene(TKorChild& window);
  // The batch run of the command-line scene: render or resume, write the picture,
  // save the scene with the size it came with. Answers the exit status: 0
  // when the picture was made whole and the scene saved; else 1, with a
  // line on standard error saying why.
  int RunBatchRender(TKorChild& window, bool resume, std::int32_t sceneWidth, std::int32_t sceneHeight);
  void AskAboutInterruptedRender();
  void ShowDisplayWarnings();
  void ProcessRegistrationOption();

  CommandLine line_;
  std::unique_ptr<TKorChild> client_;  // until the frame takes it
  StartCounters counters_;
  std::unique_ptr<TSDIDecFrame> frame_;
  std::unique_ptr<THarbor> harbor_;
  std::unique_ptr<TDoubleDockableControlBar> controlBar_, objectToolbar_;
  bool fitWorldBrowserQueued_ = false;
  // The scene window's slot of the time line (TimeLine once made).
  TWindow* timeLineSlot_ = nullptr;
  // "Last render", kept until the program ends.
  std::shared_ptr<TDisplayDialog> renderDisplay_;
  std::string programFolder_;
  bool largeFonts_ = false;
  bool firstIdle_ = true;
  bool sidePanelsPending_ = true;
  bool quitPosted_ = false;
  bool closed_ = false;
  bool batchDone_ = false;
  int exitCode_ = 0;
  // Where a batch run's status texts also go.
  BatchProgressEcho* batchEcho_ = nullptr;
  DisplayPicture* renderDisplayPicture_ = nullptr;
  std::unique_ptr<TDrawThread> drawThread_;  // stopped before the frame goes: it reads the scene window
  TRecentFiles recentFiles_;
  QPointer<QAction> recentSeparator_;  // the File menu's
};

// The application, or null outside a run.
TKorApp* KorApp();
