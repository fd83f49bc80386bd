/*
 * Runs a preview on a thread and moves its finished rows into the shown picture and counter.
 * StartPreview records the counter; TakeBlock compares the counter with that record and advances
 * both, so a counter changed elsewhere makes late blocks drop out.
 */
#include "app/editors/functions/preview_hand_over.h"

PreviewHandOver::~PreviewHandOver() { StopAndWait(); }

PreviewHandOver::Outcome PreviewHandOver::StartPreview() {
  if (thread_) {
    if (thread_->Running()) {
      thread_->Terminate();
      return Outcome::kStopping;
    }
    thread_.reset();
  }
  std::int16_t* rows = ShownRows();
  if (!rows) return Outcome::kNothingShown;
  if (*rows == 0) return Outcome::kUpToDate;
  std::unique_ptr<TPreviewThread> thread = MakeThread();
  if (probe_) thread->SetPixelProbe(probe_);
  if (!thread->Start()) return Outcome::kFailed;
  // Blocks are taken on the GUI thread, which is busy here, so none can arrive before these two
  // are set.
  expectedRows_ = *rows;
  thread_ = std::move(thread);
  return Outcome::kStarted;
}

bool PreviewHandOver::TakeBlock(const PreviewBlock& block) {
  if (!thread_ || block.thread != thread_->Serial() || thread_->StopRequested()) return false;
  std::int16_t* rows = ShownRows();
  if (!rows || *rows != expectedRows_) return false;
  ShownPicture() = block.picture;
  *rows = block.rows;
  expectedRows_ = block.rows;
  return true;
}

void PreviewHandOver::StopAndWait() {
  if (thread_) thread_->TerminateAndWait();
}

void PreviewHandOver::WaitForThread() {
  if (thread_) thread_->Wait();
}

void PreviewHandOver::ShownChanging() {
  if (thread_) thread_->Terminate();
}
