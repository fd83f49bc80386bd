#pragma once
// The background render of a material preview (TPreviewThread): a private
// copy of the material, whose own picture and row counter the thread
// renders. While a render of the scene is in progress no block is posted:
// the thread pauses between blocks through its waiter, and a stop ends the
// pause.
#include <memory>

#include "app/editors/functions/preview_thread.h"
#include "engine/materials/texture.h"

using MaterialPreviewBlock = PreviewBlock;

class TUpdateMaterialThread final : public TPreviewThread {
 public:
  static_assert(Texture::kPreviewSize == kSize);
  // Below normal, as the views' drawing thread.
  static constexpr int kNiceLevel = 5;

  // busy: null reads no render in progress; waiter: null is a timed wait.
  TUpdateMaterialThread(const Texture& material, Post post, RenderBusy busy = {},
                        std::unique_ptr<Waiter> waiter = nullptr, int niceLevel = kNiceLevel);

  // The private copy; read it only once the thread has ended.
  const Texture& Material() const;
};
