// The scene window's camera commands: stored cameras, key deletion and the
// animation wizard.
#include "app/platform/message_box.h"
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/store_camera_dialog.h"
#include "app/scenewindow/stored_cameras.h"
#include "app/views/kor_wireframe.h"
#include "app/views/view_tools.h"
#include "engine/foundation/paysage.h"

// The application installs the wizard (scenewindow cannot see animation).
std::function<void(TKorChild&)>& TKorChild::RunTravoWizard() {
  static std::function<void(TKorChild&)> wizard = [](TKorChild&) {};
  return wizard;
}

void TKorChild::CmStoreCamera() {
  TStoreCamera dialog(this);
  if (dialog.Execute() == kIdOk) NotifyChange(20);
  RefreshToolWindows();
  Scene.modified = 1;
}

void TKorChild::CmActivateCamera(int id) {
  if (ActivateStoredCamera(*this, id)) UpdateMainViewCaption();
}

void TKorChild::CmDeleteKeyframe() {
  const int index = GetActiveViewIndex();
  const int hit = tools_ && index >= 0 && index < 4 ? tools_->HitCode(Views[static_cast<std::size_t>(index)]->Core()) : 0;
  DeleteCameraKeyframe(*this, hit);
}

void TKorChild::CmRunWizard() {
  RunTravoWizard()(*this);
  NotifyChange(1);
  RedrawViews(false);
}
