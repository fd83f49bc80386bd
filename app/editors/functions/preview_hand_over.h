#pragma once
// The GUI side of a preview, without a window: at most one preview thread
// over a copy of the shown thing (not owned). The control posts the
// thread's blocks to the GUI thread and hands them to TakeBlock, which keeps
// a block only from the current thread, before any stop was asked of it, and
// while the shown counter still holds what the start or the last block
// left: a change's 100 is never overwritten by a late block.
#include <cstdint>
#include <memory>

#include "app/editors/functions/preview_thread.h"

class PreviewHandOver {
 public:
  enum class Outcome {
    kNothingShown,
    kUpToDate,  // no rows left
    kStarted,   // a new thread renders
    kStopping,  // the old thread was asked to stop: try again later
    kFailed,    // no thread could be made
  };

  // Stops and waits for a running thread.
  virtual ~PreviewHandOver();
  PreviewHandOver(const PreviewHandOver&) = delete;
  PreviewHandOver& operator=(const PreviewHandOver&) = delete;

  Outcome StartPreview();
  // True when the block was taken into the shown picture and counter.
  bool TakeBlock(const PreviewBlock& block);
  void StopAndWait();
  bool ThreadRunning() const { return thread_ && thread_->Running(); }
  // Tests: the running render's end, without asking it to stop.
  void WaitForThread();
  // Tests: a probe for the next thread's pixels.
  void SetPixelProbe(TPreviewThread::PixelProbe probe) { probe_ = std::move(probe); }

 protected:
  PreviewHandOver() = default;
  // The shown thing's counter; null when nothing is shown.
  virtual std::int16_t* ShownRows() = 0;
  // Where a taken block's picture goes, while a thing is shown.
  virtual TDib24& ShownPicture() = 0;
  // A thread over a copy of the shown thing, not started.
  virtual std::unique_ptr<TPreviewThread> MakeThread() = 0;
  // Before another thing is shown: the running thread's rows are not its.
  void ShownChanging();
  TPreviewThread* CurrentThread() const { return thread_.get(); }

 private:
  std::unique_ptr<TPreviewThread> thread_;
  TPreviewThread::PixelProbe probe_;
  std::int16_t expectedRows_ = 0;
};
