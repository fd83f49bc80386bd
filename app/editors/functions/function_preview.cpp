#include "app/editors/functions/function_preview.h"

FunctionPreview::FunctionPreview(TUpdateFunctionThread::Post post, int niceLevel)
    : post_(std::move(post)), niceLevel_(niceLevel),
      picture_(TUpdateFunctionThread::kSize, TUpdateFunctionThread::kSize) {}

FunctionPreview::~FunctionPreview() { StopAndWait(); }

FunctionPreview::Outcome FunctionPreview::StartPreview() {
  if (thread_) {
    if (thread_->Running()) {
      thread_->Terminate();
      return Outcome::kStopping;
    }
    thread_.reset();
  }
  if (!function_) return Outcome::kNoFunction;
  if (function_->previewRows == 0) return Outcome::kUpToDate;
  thread_ = std::make_unique<TUpdateFunctionThread>(*function_, picture_, post_, niceLevel_);
  if (probe_) thread_->SetPixelProbe(probe_);
  expectedRows_ = function_->previewRows;
  thread_->Start();
  return Outcome::kStarted;
}

bool FunctionPreview::TakeBlock(const FunctionPreviewBlock& block) {
  if (!thread_ || block.thread != thread_->Serial() || thread_->StopRequested()) return false;
  if (!function_ || function_->previewRows != expectedRows_) return false;
  picture_ = block.picture;
  function_->previewRows = block.rows;
  expectedRows_ = block.rows;
  return true;
}

void FunctionPreview::StopAndWait() {
  if (thread_) thread_->TerminateAndWait();
}

void FunctionPreview::WaitForThread() {
  if (thread_) thread_->Wait();
}
