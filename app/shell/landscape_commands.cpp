#include "app/shell/kor_app.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <optional>

#include "app/platform/menu.h"
#include "app/platform/message_box.h"
#include "app/render/display_picture.h"
#include "app/render/last_render_state.h"
#include "app/scene/data_stream.h"
#include "app/scene/output_names.h"
#include "app/scene/scene_file.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/new_landscape.h"
#include "app/scenewindow/scene_save.h"
#include "app/shell/kind_browser.h"
#include "app/shell/landscape_paths.h"
#include "app/shell/sdi_frame.h"
#include "app/views/draw_thread.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paths.h"

// The application's commands that replace the whole scene: New, Open, the
// recent entries and drops, with the reset they share and the recent-files
// list in the File menu.

namespace {

void SetSceneField(char (&field)[TPaysage::kPathSize], const std::string& text) {
  const std::size_t length = std::min(text.size(), sizeof field - 1);
  std::memcpy(field, text.data(), length);
  field[length] = 0;
}

// Reads the scene file at path (made the name of the file that answers to
// it, in its own case) into scene: nothing when it does not open, else
// whether it read.
std::optional<bool> ReadLandscapeAt(TPaysage& scene, std::string& path) {
  ResolvePathCase(path);
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  bool read;
  {
    TDataStream stream;
    stream.AttachFile(file);
    read = ReadSceneFile(scene, stream, nullptr, nullptr);
  }
  close(file);
  return read;
}

}  // namespace

bool TKorApp::ResetLandscape() {
  TKorChild* window = SceneWindowOf();
  if (!window || !window->CanClose()) return false;
  // The information panels, once they exist; a batch run shows no window,
  // so it builds none.
  if (sidePanelsPending_ && !line_.options.batchRender) {
    window->SendCommand(1000);
    sidePanelsPending_ = false;
  }
  CurrentLastRenderState().resumable = 0;
  ResetSceneToNew(*window, programFolder_);
  if (DisplayPicture* display = RenderDisplayPicture()) display->FreePicture();
  SetFrameCaption("Korvandelmir 2 - Noname.kor");
  return true;
}

void TKorApp::ClearLandscape() {
  TKorChild* window = SceneWindowOf();
  if (!window) return;
  ClearSceneObjects(*window);
  window->HideViews();
}

void TKorApp::CmFileNew() {
  TKorChild* window = SceneWindowOf();
  if (!window) return;
  TEnableDrawMainThread suspended;
  const std::optional<std::string> atmosphere = RunKindBrowser(1, 200, 100, *frame_);
  if (!atmosphere) return;
  if (frame_->Widget()) frame_->Widget()->update();
  if (ResetLandscape()) {
    if (!AddNewSceneObjects(*window) || !window->LoadAtmosphere(*atmosphere)) {
      ClearLandscape();
      return;
    }
    window->DeselectAll();
    ShowViewsAndStartDrawing(*window);
    window->NotifyChange(1);
    window->RedrawViews(false);
    window->RefreshToolWindows();
    window->Scene.modified = 0;
    window->UndoAvailable = false;
    TEnvironment& environment = EngineEnvironment();
    if (environment.ResetRenderOnNew) ResetRenderSettingsForNewScene(environment);
  }
  window->BuildCameraMenu();
  // A main view named after the last scene's camera would say so still.
  window->UpdateMainViewCaption();
}

void TKorApp::CmFileOpen() {
  TKorChild* window = SceneWindowOf();
  if (!window) return;
  TEnableDrawMainThread suspended;
  if (const std::optional<std::string> path = RunKindBrowser(0, 160, 120, *window)) OpenLandscape(*path);
}

bool TKorApp::OpenLandscape(const std::string& name) {
  TKorChild* window = SceneWindowOf();
  if (!window) return false;
  TEnableDrawMainThread suspended;
  if (frame_->Widget()) frame_->Widget()->update();
  if (!ResetLandscape()) return false;
  std::optional<bool> read;
  std::string opened;
  // The first file that opens is the one read.
  for (std::string candidate : LandscapeCandidates(name, programFolder_)) {
    read = ReadLandscapeAt(window->Scene, candidate);
    if (read) {
      opened = candidate;
      break;
    }
  }
  if (!read || !*read) {
    MessageBoxResArg(50100, name.c_str(), kMbOk | kMbIconError | kMbTaskModal);
    ClearLandscape();
    return false;
  }
  // A restored backup keeps the new scene's name, so that its next Save asks for one.
  SetSceneField(window->Scene.sceneFileName, IsBackupLandscape(opened) ? TKorChild::kNewSceneName : opened);
  // The picture and animation are named after the file just opened, not the name the file stores.
  SetDefaultOutputNames(window->Scene);
  SetFrameCaption(SceneCaption(opened));
  window->DeselectAll();
  ShowViewsAndStartDrawing(*window);
  window->Scene.modified = 0;
  AddRecentFile(opened);
  window->UpdateMainViewCaption();
  window->BuildCameraMenu();
  window->NotifyChange(1);
  window->UpdateCameraAtTime(true);
  window->RefreshToolWindows();
  return true;
}

void TKorApp::EvDropFiles(const std::vector<std::string>& files) {
  if (!files.empty() && IsDroppedLandscape(files.front())) OpenLandscape(files.front());
}

void TKorApp::CmRecentFile(int id) {
  std::optional<std::string> entry = recentFiles_.EntryOf(id);
  if (!entry) return;
  std::string path = *entry;
  MakeAbsolutePath(path);
  OpenLandscape(path);
}

void TKorApp::AddRecentFile(const std::string& path) {
  recentFiles_.SaveMenuChoice(RecentEntryFor(path));
  UpdateRecentFilesMenu();
}

void TKorApp::UpdateRecentFilesMenu() {
  TMenu* menu = frame_ ? frame_->MenuWith(24310) : nullptr;
  if (!menu) return;
  for (int k = 0; k < TRecentFiles::kMaxEntries; ++k) menu->Delete(TRecentFiles::kFirstCommand + k);
  delete recentSeparator_.data();
  const std::vector<std::string>& entries = recentFiles_.Entries();
  if (entries.empty()) return;
  QAction* exit = menu->Item(24310);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const int id = TRecentFiles::kFirstCommand + static_cast<int>(k);
    menu->Append(id, RecentFileCaption(static_cast<int>(k), entries[k]).c_str());
    QAction* item = menu->Item(id);
    menu->Menu()->removeAction(item);
    menu->Menu()->insertAction(exit, item);
  }
  recentSeparator_ = menu->Menu()->insertSeparator(exit);
}
