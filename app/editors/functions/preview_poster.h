#pragma once
// The post a preview control gives its threads: each block goes to the GUI
// thread and there to the control's handler, unless the control has gone
// by then (its alive token revoked), when it hears nothing of it.
#include <functional>
#include <memory>

#include "app/editors/functions/preview_thread.h"

class PreviewPoster {
 public:
  using Take = std::function<void(const PreviewBlock&)>;
  explicit PreviewPoster(Take take) : alive_(std::make_shared<Take>(std::move(take))) {}

  // Callable from any thread.
  TPreviewThread::Post Post() const;
  // The control's destructor, on the GUI thread, once its threads ended.
  void Revoke() { alive_.reset(); }

 private:
  std::shared_ptr<Take> alive_;
};
