/*
 * Supplies what a function preview needs of its own: the function shown and the thread that
 * renders it.
 */
#include "app/editors/functions/function_preview.h"

FunctionPreview::FunctionPreview(TPreviewThread::Post post, int niceLevel)
    : post_(std::move(post)), niceLevel_(niceLevel), picture_(TPreviewThread::kSize, TPreviewThread::kSize) {}

void FunctionPreview::SetFunction(Fonction3D* function) {
  // Called while function_ still holds the old function; setting the same one again skips it.
  if (function != function_) ShownChanging();
  function_ = function;
}

std::unique_ptr<TPreviewThread> FunctionPreview::MakeThread() {
  // function_ is dereferenced, so it must not be null here.
  return std::make_unique<TUpdateFunctionThread>(*function_, picture_, post_, niceLevel_);
}
