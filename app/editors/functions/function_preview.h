#pragma once
// The GUI side of a function preview, without a window: the shown function
// (not owned), the 100 x 100 picture, and at most one preview thread. The
// control posts the thread's blocks to the GUI thread and hands them to
// TakeBlock, which keeps a block only from the current thread, before any
// stop was asked of it, and while the function's row counter still holds
// what the start or the last block left: a change's 100 is never overwritten
// by a late block.
#include <memory>

#include "app/editors/functions/function_preview_thread.h"

class FunctionPreview {
 public:
  enum class Outcome {
    kNoFunction,  // nothing shown
    kUpToDate,    // no rows left
    kStarted,     // a new thread renders
    kStopping,    // the old thread was asked to stop: try again later
  };

  // post: how a thread's blocks reach the GUI thread.
  explicit FunctionPreview(TUpdateFunctionThread::Post post, int niceLevel = TUpdateFunctionThread::kNiceLevel);
  // Stops and waits for a running thread.
  ~FunctionPreview();
  FunctionPreview(const FunctionPreview&) = delete;
  FunctionPreview& operator=(const FunctionPreview&) = delete;

  Fonction3D* Function() const { return function_; }
  // The pointer only: no redraw, no restart.
  void SetFunction(Fonction3D* function) { function_ = function; }
  TDib24& Picture() { return picture_; }
  const TDib24& Picture() const { return picture_; }

  Outcome StartPreview();
  // True when the block was taken into the picture and the function.
  bool TakeBlock(const FunctionPreviewBlock& block);
  void StopAndWait();
  bool ThreadRunning() const { return thread_ && thread_->Running(); }
  // Tests: the running render's end, without asking it to stop.
  void WaitForThread();
  TUpdateFunctionThread* Thread() const { return thread_.get(); }
  // Tests: a probe for the next thread's pixels.
  void SetPixelProbe(TUpdateFunctionThread::PixelProbe probe) { probe_ = std::move(probe); }

 private:
  TUpdateFunctionThread::Post post_;
  TUpdateFunctionThread::PixelProbe probe_;
  int niceLevel_;
  Fonction3D* function_ = nullptr;
  TDib24 picture_;
  std::unique_ptr<TUpdateFunctionThread> thread_;
  std::int16_t expectedRows_ = 0;
};
