#include "app/render/render_pilot.h"

#include <QApplication>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>
#include <QWidget>

#include "app/platform/mouse_capture.h"
#include "app/platform/ui_context.h"
#include "app/render/display_dialog.h"
#include "app/render/save_picture_dialog.h"
#include "app/views/draw_thread.h"

TRenderPilot::TRenderPilot(TWindow* parent, TPaysage& scene, TDisplayDialog& display, SceneWindow* engineWindow,
                           std::int32_t firstFrame, std::int32_t lastFrame, bool fixedSize, RenderSampler& sampler)
    : TDialogKorChild(parent, lastFrame ? "CalculAnimation" : "Calcul", 0),
      display_(display),
      engineWindow_(engineWindow),
      job_(*this, scene, sampler, firstFrame, lastFrame, fixedSize) {}

TRenderPilot::~TRenderPilot() {
  if (waitCursor_) QApplication::restoreOverrideCursor();
}

void TRenderPilot::SetupWindow() {
  QWidget* w = Widget();
  w->setWindowTitle("Render");
  auto* layout = new QVBoxLayout(w);
  auto add = [&](const char* text, int id) {
    auto* label = new QLabel(text);
    layout->addWidget(label);
    if (id) Bind(label, id);
  };
  add("Resolution", 10087);
  if (job_.Animation()) {
    // "CalculAnimation": the frame counter, then the progress and time left.
    add("Rendering frame 99000 of 99000", 10085);
    add("Progress: 100% - Time left: 9999h99'", 120);
  } else {
    add("Render in progress:", 10387);
    add("100%", 10085);
    add("Time left:", 10386);
    add("99h99'99''", 120);
  }
  add("Hit Space to hide, Esc to stop", 0);
  // The render starts once the modal loop runs: ending the dialog before
  // exec() would leave it waiting.
  QMetaObject::invokeMethod(w, [this] { RunRender(); }, Qt::QueuedConnection);
}

void TRenderPilot::RunRender() {
  rendering_ = true;
  TakeFocus();
  job_.Run();
  rendering_ = false;
  if (AfterRender) AfterRender();
  if (pendingClose_) EndPilot(std::exchange(pendingClose_, 0));
}

// A dialog hidden behind QDialog's back no longer ends its loop: shown
// again first, it ends as any other.
void TRenderPilot::EndPilot(int code) {
  if (hidden_ && HasWindow()) {
    hidden_ = false;
    Widget()->setVisible(true);
  }
  EndDialog(code);
}

// The dialog's window goes: a render that did not go into the main view
// takes "Last render" with it.
void TRenderPilot::CleanupWindow() {
  ReleaseMouseCapture(Widget());
  if (!job_.IntoMainView()) display_.Show(false);
}

// Escape and Space then come to the pilot, even when the focus was
// elsewhere as the render started or "Last render" took it as it showed.
void TRenderPilot::TakeFocus() {
  QWidget* w = Widget();
  if (!w || !w->isVisible()) return;
  w->raise();
  w->activateWindow();
  w->setFocus(Qt::ActiveWindowFocusReason);
}

void TRenderPilot::CmCancel() {
  if (rendering_ || RenderInProgress) return;
  TDialogKorChild::CmCancel();
}

void TRenderPilot::CmOk() {
  if (rendering_ || RenderInProgress) return;
  TDialogKorChild::CmOk();
}

void TRenderPilot::SetControlText(int id, const std::string& text) {
  if (auto* label = qobject_cast<QLabel*>(Control(id))) label->setText(QString::fromLatin1(text.c_str()));
}

void TRenderPilot::SetStatusText(const std::string& text) {
  status_ = text;
  if (StatusSink) StatusSink(text);
}

void TRenderPilot::ShowPilot(bool shown) {
  QWidget* w = Widget();
  hidden_ = !shown;
  if (!w) return;
  if (shown) {
    w->show();
    TakeFocus();
  } else {
    // As the system does: the activation goes back to the owner, whose
    // window the hidden dialog no longer blocks, unless a window the dialog
    // never blocked ("Last render") has it. The dialog's own activation may
    // still be on its way.
    QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    QWidget* active = QApplication::activeWindow();
    if (owner && (!active || active == w || active == owner)) owner->activateWindow();
    // QDialog's own hide would end its modal loop, which runs the render.
    w->QWidget::setVisible(false);
  }
}

bool TRenderPilot::PilotVisible() const { return !hidden_ && HasWindow() && Widget()->isVisible(); }

void TRenderPilot::UpdatePilot() {
  if (QWidget* w = Widget()) w->update();
}

void TRenderPilot::ClosePilot(int code) {
  if (rendering_) {
    if (!pendingClose_) pendingClose_ = code;
    return;
  }
  EndPilot(code);
}

// Mouse input meant for the scene window or "Last render" reaches neither.
void TRenderPilot::CaptureMouse(bool captured) {
  if (captured) SetMouseCapture(Widget());
  else ReleaseMouseCapture(Widget());
}

void TRenderPilot::SetWaitCursor(bool waiting) {
  if (waiting == waitCursor_) return;
  waitCursor_ = waiting;
  if (waiting) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

// THidePalettes: the frame's floating tool windows go for the render and
// come back after it.
void TRenderPilot::HidePalettes(bool hidden) {
  if (!hidden) {
    for (const QPointer<QWidget>& palette : hiddenPalettes_)
      if (palette) palette->show();
    hiddenPalettes_.clear();
    return;
  }
  TWindow* frame = MainWindow();
  if (!frame || !frame->Widget()) return;
  for (QWidget* child : frame->Widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow() && (child->windowFlags() & Qt::WindowType_Mask) == Qt::Tool && child->isVisible()) {
      hiddenPalettes_.emplace_back(child);
      child->hide();
    }
  }
}

void TRenderPilot::WaitDrawThreadIdle() {
  if (TDrawThread* thread = DrawThread()) thread->AwaitIdleAcknowledgement();
}

// The drawing thread stays parked from the preparation to the clean-up.
void TRenderPilot::SuspendDrawThread() {
  drawSuspension_ = std::make_unique<TEnableDrawMainThread>();
  if (TDrawThread* thread = DrawThread()) thread->SetIdle();
}

void TRenderPilot::ResumeDrawThread() { drawSuspension_.reset(); }

DisplayPicture& TRenderPilot::Display() { return display_.Picture; }

void TRenderPilot::SizeDisplayPicture(std::int32_t width, std::int32_t height, bool forced, bool keepWindowSize) {
  display_.CreateHidden();
  display_.SetPictureSize(width, height, forced, keepWindowSize);
}

void TRenderPilot::MoveDisplay(std::int32_t x, std::int32_t y) {
  if (display_.CreateHidden()) display_.MoveTo(x, y);
}

void TRenderPilot::ShowDisplay(bool shown) { display_.Show(shown); }

void TRenderPilot::InvalidateDisplay() {
  if (display_.Canvas()) display_.Canvas()->update();
}

void TRenderPilot::DrawDisplayRows(std::int32_t low, std::int32_t high) { display_.UpdateRows(low, high); }

bool TRenderPilot::SavePictureAs(RenderPictureOutput& output) {
  std::string path = output.path;
  std::int32_t format = output.format, depth = output.depth, quality = output.quality;
  std::uint8_t dither = output.dither ? 1 : 0;
  if (!SavePictureAsDialog(this, path, &format, &depth, &quality, &dither)) return false;
  output = {path, format, depth, quality, dither != 0};
  return true;
}
