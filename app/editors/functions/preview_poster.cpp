/*
 * Turns each block made on a render thread into a call on the GUI thread, holding the handler only
 * weakly until it runs there.
 */
#include "app/editors/functions/preview_poster.h"

#include "app/platform/gui_thread.h"

TPreviewThread::Post PreviewPoster::Post() const {
  std::weak_ptr<Take> alive = alive_;
  return [alive](PreviewBlock&& block) {
    auto posted = std::make_shared<PreviewBlock>(std::move(block));
    PostToGui([alive, posted] {
      if (const auto take = alive.lock()) (*take)(*posted);
    });
  };
}
