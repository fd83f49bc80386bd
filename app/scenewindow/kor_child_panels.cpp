#include <QWidget>
#include <unordered_map>

#include "app/platform/menu.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/scene_window_host.h"
#include "app/views/kor_wireframe.h"

// The scene window's commands for the tool windows, the bars, the
// information panels and the main-view-only layout. The windows and bars
// belong to the application; this window reaches them through its host.

namespace {

// The command ids of the tool windows.
constexpr int kSunAndLight = 10376, kSkyAndClouds = 10283, kFogAndHaze = 10080, kTimeline = 2121;
constexpr int kMaterialSummary = 10001;
constexpr int kControlBar = 5019, kObjectToolbar = 2001, kInfoPanels = 1000, kMainViewOnly = 130;

// The main view is alone when its drawing area reaches past this share of
// the scene window's width.
constexpr double kAloneShare = 0.7;

}  // namespace

TKorChild::ToolWindowMaker& TKorChild::ToolWindowMakerFor(int id) {
  static std::unordered_map<int, ToolWindowMaker> makers;
  return makers[id];
}

void TKorChild::OpenToolWindow(int id, bool snapshot) {
  SceneWindowHost* host = CurrentSceneWindowHost();
  TWindow** slot = host ? host->ToolWindowSlot(id) : nullptr;
  if (!slot) return;
  if (!*slot) {
    const ToolWindowMaker& make = ToolWindowMakerFor(id);
    if (!make) return;
    *slot = make(*this);
    if (!*slot) return;
  }
  TWindow& window = **slot;
  if (window.HasWindow()) {
    window.Widget()->raise();  // where it is, as large as it is
    return;
  }
  if (!window.Create()) return;
  if (snapshot) SaveUndo(nullptr);
}

void TKorChild::CmSunAndLight() { OpenToolWindow(kSunAndLight, true); }
void TKorChild::CmSkyAndClouds() { OpenToolWindow(kSkyAndClouds, true); }
void TKorChild::CmFogAndHaze() { OpenToolWindow(kFogAndHaze, true); }
void TKorChild::CmDisplayTimeline() { OpenToolWindow(kTimeline, false); }
void TKorChild::CmMaterialSummary() { OpenToolWindow(kMaterialSummary, false); }

void TKorChild::DetachMaterialButtons() {
  SceneWindowHost* host = CurrentSceneWindowHost();
  if (!host) return;
  host->DetachMaterialButtons();
  // The windows point their buttons again at their refresh.
  NotifyChange(13);
  NotifyChange(18);
}

CommandCall TKorChild::FindTimelineCommand(int id) {
  if (id != kTimeline || !ToolWindowMakerFor(kTimeline)) return {};
  return [this] { CmDisplayTimeline(); };
}

void TKorChild::CheckMenuItem(int id, bool checked) {
  SceneWindowHost* host = CurrentSceneWindowHost();
  if (TMenu* menu = host ? host->MenuWith(id) : nullptr) menu->Check(id, checked);
}

namespace {

// A host's toggle, then its menu item checked as the toggle left it.
void ToggleAndCheck(void (SceneWindowHost::*toggle)(), bool (SceneWindowHost::*shown)() const, int id) {
  SceneWindowHost* host = CurrentSceneWindowHost();
  if (!host) return;
  (host->*toggle)();
  if (TMenu* menu = host->MenuWith(id)) menu->Check(id, (host->*shown)());
}

}  // namespace

void TKorChild::CmToggleControlBar() {
  ToggleAndCheck(&SceneWindowHost::ToggleControlBar, &SceneWindowHost::ControlBarShown, kControlBar);
}

void TKorChild::CmToggleObjectToolbar() {
  ToggleAndCheck(&SceneWindowHost::ToggleObjectToolbar, &SceneWindowHost::ObjectToolbarShown, kObjectToolbar);
}

void TKorChild::CmInfoPanels() {
  ToggleAndCheck(&SceneWindowHost::ToggleInformationPanels, &SceneWindowHost::InformationPanelsShown, kInfoPanels);
}

void TKorChild::CmToggleMainViewOnly() {
  if (!Widget()) return;
  SceneWindowHost* host = CurrentSceneWindowHost();
  const double threshold = Widget()->width() * kAloneShare;
  const bool alone = Views[0]->GetDrawRect().right > threshold;
  for (int i = 1; i < 4; ++i)
    if (QWidget* view = Views[i]->Widget()) view->setVisible(alone);
  CheckMenuItem(kMainViewOnly, !alone);
  if (host) host->SetMainViewOnly(!alone);
  for (int i = 0; i < 4; ++i) Views[i]->Active = i == 0;
  for (auto& view : Views) view->PaintCaption();
  LayoutViews();
}

void TKorChild::UpdateObjectList() {
  if (SceneWindowHost* host = CurrentSceneWindowHost()) host->UpdateObjectList();
}

void TKorChild::ClearObjectListSelection() {
  if (SceneWindowHost* host = CurrentSceneWindowHost()) host->ClearObjectListSelection();
}

CommandCall TKorChild::FindPanelCommand(int id) {
  // The atmosphere windows and the time line are bound with their windows.
  switch (id) {
    case kControlBar: return [this] { CmToggleControlBar(); };
    case kObjectToolbar: return [this] { CmToggleObjectToolbar(); };
    case kInfoPanels: return [this] { CmInfoPanels(); };
    case kMainViewOnly: return [this] { CmToggleMainViewOnly(); };
    case kSkyAndClouds: return [this] { CmSkyAndClouds(); };
    case kSunAndLight: return [this] { CmSunAndLight(); };
    case kFogAndHaze: return [this] { CmFogAndHaze(); };
    case kMaterialSummary: return [this] { CmMaterialSummary(); };
    default: return {};
  }
}
