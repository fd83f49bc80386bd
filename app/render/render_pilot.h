#pragma once
// "Calcul": the modal dialog that runs one render. Once its modal loop has
// started, a queued call runs the render job on the GUI thread; the job
// reaches the dialog, the display window and the status bar through the
// RenderHost this dialog implements. While the render runs the dialog holds
// the mouse capture and, when it shows, the keyboard focus. It closes itself
// as the job says, or stays open with "Finished!" until the user closes it
// or "Last render".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "app/platform/dialog_kor.h"
#include "app/render/render_host.h"
#include "app/render/render_job.h"
#include "app/render/render_sampler.h"

class TDisplayDialog;
class TEnableDrawMainThread;

class TRenderPilot : public TDialogKorChild, public RenderHost {
 public:
  TRenderPilot(TWindow* parent, TPaysage& scene, TDisplayDialog& display, SceneWindow* engineWindow,
               std::int32_t firstFrame = 0, std::int32_t lastFrame = 0, bool fixedSize = false,
               RenderSampler& sampler = TheEngineSampler());
  ~TRenderPilot() override;

  RenderJob& Job() { return job_; }
  bool RunsWork() const override { return true; }
  // Where the status bar's texts go (the frame's status bar).
  std::function<void(const std::string&)> StatusSink;
  const std::string& LastStatus() const { return status_; }
  // Called once the render has returned, before the dialog closes (if it does).
  std::function<void()> AfterRender;

  // Escape and Cancel close nothing while the render runs.
  void CmCancel() override;
  void CmOk() override;

  // RenderHost.
  void SetControlText(int id, const std::string& text) override;
  void SetStatusText(const std::string& text) override;
  void ShowPilot(bool shown) override;
  bool PilotVisible() const override;
  void UpdatePilot() override;
  void ClosePilot(int code) override;
  void CaptureMouse(bool captured) override;
  void SetWaitCursor(bool waiting) override;
  void HidePalettes(bool hidden) override;
  DisplayPicture& Display() override;
  void SizeDisplayPicture(std::int32_t width, std::int32_t height, bool forced, bool keepWindowSize) override;
  void MoveDisplay(std::int32_t x, std::int32_t y) override;
  void ShowDisplay(bool shown) override;
  void InvalidateDisplay() override;
  void DrawDisplayRows(std::int32_t low, std::int32_t high) override;
  SceneWindow* EngineWindow() override { return engineWindow_; }
  void WaitDrawThreadIdle() override;
  void SuspendDrawThread() override;
  void ResumeDrawThread() override;
  // "Save picture as" on the output's path and picture options.
  bool SavePictureAs(RenderPictureOutput& output) override;

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;

 private:
  void RunRender();
  void EndPilot(int code);
  void TakeFocus();

  TDisplayDialog& display_;
  SceneWindow* engineWindow_;
  RenderJob job_;
  std::string status_;
  bool rendering_ = false;
  bool hidden_ = false;
  bool waitCursor_ = false;
  int pendingClose_ = 0;
  std::vector<QPointer<QWidget>> hiddenPalettes_;
  std::unique_ptr<TEnableDrawMainThread> drawSuspension_;
};
