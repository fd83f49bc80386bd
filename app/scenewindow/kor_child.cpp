/*
 * Runs the scene window: four views on one scene, their layout, saving and closing, and the lookup
 * that turns command ids into calls. SetupWindow creates the views hidden and hands them to the
 * drawing thread; ShowViews makes them visible later. The thread reads the views through a shared
 * pointer, so replacing that pointer and running a command found here both happen under a
 * TEnableDrawMainThread. Frame, menus and toolbars are reached through a host pointer that may be
 * null, and each use tests it first.
 */
#include "app/scenewindow/kor_child.h"

#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/browser/description_dialogs.h"
#include "app/platform/clipboard.h"
#include "app/platform/menu.h"
#include "app/platform/message_box.h"
#include "app/render/display_picture.h"
#include "app/render/last_render_state.h"
#include "app/scene/data_stream.h"
#include "app/scene/file_header.h"
#include "app/scene/kind_file_paths.h"
#include "app/scenewindow/atmosphere_load.h"
#include "app/scenewindow/command_enablers.h"
#include "app/scenewindow/new_landscape.h"
#include "app/scenewindow/scene_save.h"
#include "app/scenewindow/scene_window_host.h"
#include "app/scenewindow/status_texts.h"
#include "app/shell/kind_table.h"
#include "app/views/draw_thread.h"
#include "app/views/kor_wireframe.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"

namespace {

SceneWindowHost* host = nullptr;

constexpr const char* kViewTitles[4] = {"Main camera view", "Top view", "Front view", "Side view"};
// Entry k has the id 10124 + 100 * k, so the ten entries run from 10124 to 11024.
constexpr int kFirstCameraId = 10124, kCameraIdStep = 100, kCameraItems = 10;

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char may hold for bytes above 127.
std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Directories count as missing. The error_code overload makes an unreadable path answer false
// instead of throwing.
bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// What the drawing thread reads, replaced with the thread parked. A thread
// parked inside a view's drawing would go on with that view: a new request
// sends it back to the top of its cycle, where it reads the new pointer.
void PublishViews(SceneViews* views) {
  TEnableDrawMainThread parked;
  SetCurrentSceneViews(views);
  if (TDrawThread* thread = DrawThread()) thread->RequestRedraw();
}

// Qt's isVisible is also false while a parent widget is hidden, so a view counts only when the
// windows around it are shown too.
bool Visible(const TWindow* window) { return window && window->Widget() && window->Widget()->isVisible(); }

}  // namespace

SceneWindowHost* CurrentSceneWindowHost() { return host; }
void SetSceneWindowHost(SceneWindowHost* newHost) { host = newHost; }

class SceneWindowWidget final : public QWidget {
 public:
  SceneWindowWidget(TKorChild& window, QWidget* parent) : QWidget(parent), window_(window) {}

 protected:
  void resizeEvent(QResizeEvent*) override { window_.EvSize(); }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) window_.EvLButtonDblClk();
  }

 private:
  TKorChild& window_;
};

// sceneViews_ keeps raw pointers to the view cores and to Scene, so it is valid only as long as
// this window lives.
TKorChild::TKorChild(TWindow* parent) : TWindow(parent) {
  for (int kind = 0; kind < 4; ++kind) {
    Views[kind] = std::make_unique<TKorWireFrame>(this, *this, kind, kViewTitles[kind]);
    sceneViews_.views[kind] = &Views[kind]->Core();
  }
  Views[0]->Active = true;
  sceneViews_.scene = &Scene;
}

// Withdraws the pointer before the members it refers to are destroyed. If another window has
// published its views since, those stay in place.
TKorChild::~TKorChild() {
  if (CurrentSceneViews() == &sceneViews_) PublishViews(nullptr);
}

// One function-level static, so all scene windows share the size and it outlives each of them.
RememberedViewSize& TKorChild::MainViewSize() {
  static RememberedViewSize size;
  return size;
}

QWidget* TKorChild::MakeWidget(QWidget* parentWidget) { return new SceneWindowWidget(*this, parentWidget); }

// The order matters: layout needs the widgets that Create makes, and publishing comes last so that
// the drawing thread gets the views only once they are created and laid out.
void TKorChild::SetupWindow() {
  // The application shows the views once the program first shows its windows.
  for (auto& view : Views) {
    view->Create();
    view->Widget()->hide();
  }
  LayoutViews();
  BuildCameraMenu();
  SetTimer(kIdleTimer, 1000);
  PublishViews(&sceneViews_);
}

void TKorChild::ShowViews() {
  if (!Widget()) return;
  Widget()->show();
  const bool mainOnly = host && host->MainViewOnly();
  for (int i = 0; i < 4; ++i)
    if (Views[i]->Widget()) Views[i]->Widget()->setVisible(i == 0 || !mainOnly);
  LayoutViews();
  BuildCameraMenu();  // the frame's menu did not exist yet when this window was set up
}

bool TKorChild::MainViewShown() const { return Visible(Views[0].get()); }

void TKorChild::HideViews() {
  for (auto& view : Views)
    if (view->Widget()) view->Widget()->hide();
}

void TKorChild::UpdateMainViewCaption() {
  Views[0]->SetCaption(MainViewCaption(Scene));  // repaints the caption bar
}

bool TKorChild::LoadAtmosphere(const std::string& path) { return ::LoadAtmosphere(*this, path); }

void TKorChild::EvTimer(int id) {
  // The timer's message is all it takes: after it the idle tasks run again.
  TWindow::EvTimer(id);
}

// The browser is fitted first, then the views are laid out from the widget size that results.
void TKorChild::EvSize() {
  if (host) host->FitWorldBrowserToSide();
  LayoutViews();
}

void TKorChild::EvLButtonDblClk() {
  if (!SelectedObjects->IsEmpty()) SendCommand(10143);
}

// Places the views, then fits the scene's render area to the main view's drawing rectangle and
// syncs the menu ticks. Does nothing until the widget exists.
void TKorChild::LayoutViews() {
  if (!Widget()) return;
  const bool mainOnly = host && host->MainViewOnly();
  const auto rects = LayoutViewRects(Widget()->width(), Widget()->height(), mainOnly);
  for (int i = 0; i < 4; ++i) {
    QWidget* view = Views[i]->Widget();
    // In main-view-only mode the other three views keep their old geometry.
    if (!view || (mainOnly && i != 0)) continue;
    view->setGeometry(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
  }
  if (mainOnly) {
    // Activity moves to view 0, since otherwise GetActiveViewIndex could name a hidden view. The
    // captions are repainted after the flags are set.
    for (int i = 0; i < 4; ++i) Views[i]->Active = i == 0;
    for (auto& view : Views) view->PaintCaption();
  }
  // Read after setGeometry, so the render area follows the new size and not the previous one.
  const TRect draw = Views[0]->GetDrawRect();
  RescaleRenderArea(Scene, draw.Width(), draw.Height(), MainViewSize());
  RedrawViews(false);
  if (host) {
    if (TMenu* menu = host->MenuWith(5019)) menu->Check(5019, host->ControlBarShown());
    if (TMenu* menu = host->MenuWith(2001)) menu->Check(2001, host->ObjectToolbarShown());
    if (TMenu* menu = host->MenuWith(130)) menu->Check(130, host->MainViewOnly());
  }
  // A later undo must not bring back an area of another view size.
  UndoScene.renderAreaSet = Scene.renderAreaSet;
  std::copy(std::begin(Scene.renderArea), std::end(Scene.renderArea), std::begin(UndoScene.renderArea));
}

// Marks the cores stale before waking the thread; woken earlier, it could start a cycle before the
// marks are set. InvalidateAll, by contrast, only repaints widgets and requests no new drawing.
void TKorChild::RedrawViews(bool skipMainView) {
  for (int i = skipMainView ? 1 : 0; i < 4; ++i) {
    Views[i]->Core().MarkStale();
    if (Views[i]->Widget()) Views[i]->Widget()->update();
  }
  if (TDrawThread* thread = DrawThread()) thread->RequestRedraw();
}

void TKorChild::InvalidateAll() {
  if (Widget()) Widget()->update();
  for (auto& view : Views)
    if (view->Widget()) view->Widget()->update();
}

// With no view active, view 3 is made active and returned, so the next call gives the same answer.
int TKorChild::GetActiveViewIndex() {
  for (int i = 0; i < 4; ++i)
    if (Views[i]->Active) return i;
  Views[3]->Active = true;
  return 3;
}

void TKorChild::UpdateCameraAtTime(bool keepLights) {
  TDrawInfo info;
  info.scene = &Scene;
  if (TCamera* camera = GetActiveCamera(&info)) {
    // Copied before the camera is moved to the current time. If the center goes from (10, 0, 0) to
    // (12, 0, 0), d is (2, 0, 0), and the directional lights are shifted by it unless keepLights
    // is set.
    const VECTEUR before = camera->GetCenter();
    camera->GetObjectAtTime(&info, Scene.currentTime);
    const VECTEUR d = camera->GetCenter() - before;
    if (!keepLights)
      camera->MoveDirectionalLights(&info, static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z));
  }
  NotifyChange(20);
  ComputeSelectionBox();
  RedrawViews(false);
}

void TKorChild::BuildCameraMenu() {
  TMenu* menu = host ? host->CameraMenu() : nullptr;
  if (!menu) return;
  // All ten possible ids are removed first, so a rebuild neither duplicates entries nor leaves
  // those of removed cameras. Three stored cameras then give 10124, 10224 and 10324; an eleventh
  // gets no entry.
  for (int k = 0; k < kCameraItems; ++k) menu->Delete(kFirstCameraId + kCameraIdStep * k);
  const int stored = Scene.storedCameras ? Scene.storedCameras->GetItemsInContainer() : 0;
  for (int k = 0; k < stored && k < kCameraItems; ++k)
    menu->Append(kFirstCameraId + kCameraIdStep * k, Scene.storedCameras->At(k).name);
}

void TKorChild::UpdateStatusBar() {
  if (host) host->ShowStatusTexts(ComputeStatusTexts(Scene, MainViewShown()));
}

bool TKorChild::RefreshToolWindow(std::uint32_t bit) { return host && host->RefreshToolWindow(bit); }

void TKorChild::RequestMaterialPurge() {
  if (host) host->RequestMaterialPurge();
}

// With an empty selection the two fields about the first object keep their defaults.
ContextMenuState TKorChild::SelectionForMenu() {
  ContextMenuState state;
  state.selectedCount = SelectedObjects->GetItemsInContainer();
  if (state.selectedCount > 0)
    if (BasicObject* first = SelectedObjects->At(0)) {
      state.firstSelectedAnimated = first->IsAnimated();
      state.firstSelectedType = first->type;
    }
  return state;
}

// Asks only when the scene is modified and the main view is visible. Answering no falls through
// and closes without saving; the selection is cleared only once closing is certain.
bool TKorChild::CanClose() {
  if (Scene.modified && MainViewShown()) {
    const int answer = MessageBoxRes(50012, kMbYesNoCancel | kMbIconQuestion);
    if (answer == kIdCancel) return false;
    if (answer == kIdYes) {
      // repaint draws at once, where update would wait for the event loop, which gets no turn
      // before the save starts.
      if (Widget()) Widget()->repaint();
      // A save that failed or was cancelled keeps the scene, and the window, open.
      if (!CmSave()) return false;
    }
  }
  DeselectAll();
  return true;
}

// The caption is taken from Scene.sceneFileName, not from path, so a caller saving under a new
// name must store it in the scene first, as CmSaveAs does.
bool TKorChild::SaveScene(const std::string& path, const std::string& description, const std::string& name) {
  DisplayPicture* display = host ? host->RenderDisplayPicture() : nullptr;
  if (!::SaveScene(Scene, path, description, name, display)) return false;
  if (host) host->SetFrameCaption(SceneCaption(Scene.sceneFileName));
  return true;
}

bool TKorChild::CmSave() {
  const std::string path = Scene.sceneFileName;
  // A new scene's relative name must never overwrite a file of the current folder.
  if (!FileExists(path) || Lowered(path) == kNewSceneName) return CmSaveAs();
  // The description and name already in the file are read back so that overwriting it keeps them.
  // If the header can't be read, the user is asked for a file instead.
  std::string description, name;
  if (!ReadKindFile(path, [&](TDataStream& stream) { return ReadFileHeader(stream, "psg", &description, &name) != 0; }))
    return CmSaveAs();
  InvalidateCollections(0);
  return SaveScene(path, description, name);
}

bool TKorChild::CmSaveAs() {
  std::string path;
  const std::string current = Scene.sceneFileName;
  if (!current.empty() && Lowered(current) != kNewSceneName) path = current;
  // The dialog adds ".kor" to a bare name and invalidates the landscape
  // collections; the texts typed in it go into the file's header.
  std::string description, title;
  if (!SaveFileWithDescription(this, "Save the landscape", "kor", 15010, path, &description, &title) || path.empty())
    return false;
  if (FileExists(path) && MessageBoxResArg(50104, path.c_str(), kMbOkCancel | kMbIconQuestion) == kIdCancel)
    return false;
  if (Widget()) Widget()->repaint();
  // Copies at most kPathSize - 1 bytes, which leaves room for the terminating zero.
  const std::size_t length = std::min(path.size(), static_cast<std::size_t>(TPaysage::kPathSize - 1));
  std::memcpy(Scene.sceneFileName, path.data(), length);
  Scene.sceneFileName[length] = 0;
  if (!SaveScene(path, description, title)) return false;
  if (host) host->AddRecentFile(path);
  return true;
}

// The lookups are tried in order and the first match wins, so an id known to two groups goes to
// the earlier one. A nonzero code skips them all and goes to the base class.
CommandCall TKorChild::Find(int id, int code) {
  CommandCall call;
  if (code == 0) {
    switch (id) {
      case 10159: call = [this] { CmSave(); }; break;
      case 10161: call = [this] { CmSaveAs(); }; break;
      default: call = FindRenderCommand(id); break;
    }
  }
  if (!call && code == 0) call = FindCreateCommand(id);
  if (!call && code == 0) call = FindObjectCommand(id);
  if (!call && code == 0) call = FindEditObjectCommand(id);
  if (!call && code == 0) call = FindEditCommand(id);
  if (!call && code == 0) call = FindWorldCommand(id);
  if (!call && code == 0) call = FindPanelCommand(id);
  if (!call && code == 0) call = FindToolCommand(id);
  if (!call && code == 0) call = FindArrangeCommand(id);
  if (!call && code == 0) call = FindNudgeCommand(id);
  if (!call && code == 0) call = FindTimelineCommand(id);
  if (!call) return TWindow::Find(id, code);
  return [call = std::move(call)] {
    // Lives until the command returns, so the drawing thread stays suspended while the command
    // changes the scene.
    TEnableDrawMainThread suspended;
    call();
  };
}

void TKorChild::FindEnabler(TCommandEnabler& enabler) {
  // Ids without an enabler row leave here, before any state is gathered.
  if (!FindEnablerRow(enabler.Id())) return;
  EnablerState s;
  s.shown = MainViewShown();
  s.allViewsShown = std::all_of(Views.begin(), Views.end(), [](const auto& view) { return Visible(view.get()); });
  s.selected = SelectedObjects->GetItemsInContainer();
  s.walk = WalkList->GetItemsInContainer();
  // One aggregate anywhere in the selection is enough, whereas the single type below is set only
  // when exactly one object is selected.
  for (BasicObject* object : *SelectedObjects) s.aggregateSelected = s.aggregateSelected || dynamic_cast<TAggregate*>(object);
  if (s.selected == 1 && SelectedObjects->At(0)) s.singleSelectedType = SelectedObjects->At(0)->type;
  // Stored as a callable, so the clipboard is queried only if a rule asks for it.
  s.clipboardHasObjects = [] { return ClipboardHeld(KorFormat::ObjectsList); };
  // A picture counts only if its window is larger than 1 in both directions: 2 by 2 passes, 1 by
  // 300 does not.
  if (DisplayPicture* display = host ? host->RenderDisplayPicture() : nullptr)
    s.lastRenderShown = display->HasPicture() && display->WindowWidth > 1 && display->WindowHeight > 1;
  s.undoAvailable = UndoAvailable;
  s.modified = Scene.modified != 0;
  // Stops at the same ten cameras as the menu, so names and entries match by index.
  if (Scene.storedCameras)
    for (int k = 0; k < Scene.storedCameras->GetItemsInContainer() && k < kCameraItems; ++k)
      s.storedCameras.emplace_back(Scene.storedCameras->At(k).name);
  s.activeStoredCamera = Scene.activeStoredCamera;
  s.informationPanelsShown = host && host->InformationPanelsShown();
  s.resumable = CurrentLastRenderState().resumable != 0;
  EnableSceneCommand(s, enabler);
}
