#pragma once
// The GUI side of a function preview (PreviewHandOver): the shown function
// (not owned) and its 100 x 100 picture, which the control owns.
#include "app/editors/functions/function_preview_thread.h"
#include "app/editors/functions/preview_hand_over.h"

class FunctionPreview final : public PreviewHandOver {
 public:
  // post: how a thread's blocks reach the GUI thread.
  explicit FunctionPreview(TPreviewThread::Post post, int niceLevel = TUpdateFunctionThread::kNiceLevel);

  Fonction3D* Function() const { return function_; }
  // No redraw, no restart; another function asks the running thread to stop.
  void SetFunction(Fonction3D* function);
  TDib24& Picture() { return picture_; }
  const TDib24& Picture() const { return picture_; }
  TUpdateFunctionThread* Thread() const { return static_cast<TUpdateFunctionThread*>(CurrentThread()); }

 private:
  std::int16_t* ShownRows() override { return function_ ? &function_->previewRows : nullptr; }
  TDib24& ShownPicture() override { return picture_; }
  std::unique_ptr<TPreviewThread> MakeThread() override;

  TPreviewThread::Post post_;
  int niceLevel_;
  Fonction3D* function_ = nullptr;
  TDib24 picture_;
};
