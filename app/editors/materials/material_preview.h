#pragma once
// The GUI side of a material preview (PreviewHandOver): the shown material
// (not owned), whose own picture and counter the blocks fill.
#include <functional>

#include "app/editors/functions/preview_hand_over.h"
#include "app/editors/materials/material_preview_thread.h"

class MaterialPreview final : public PreviewHandOver {
 public:
  explicit MaterialPreview(TPreviewThread::Post post, TPreviewThread::RenderBusy busy = {});

  Texture* Material() const { return material_; }
  // Another material asks the running thread to stop: its blocks are the
  // old material's.
  void SetMaterial(Texture* material);
  TUpdateMaterialThread* Thread() const { return static_cast<TUpdateMaterialThread*>(CurrentThread()); }
  // Tests: what the next thread waits with.
  void SetWaiterFactory(std::function<std::unique_ptr<TPreviewThread::Waiter>()> make) {
    makeWaiter_ = std::move(make);
  }

 private:
  std::int16_t* ShownRows() override { return material_ ? &material_->previewRows : nullptr; }
  TDib24& ShownPicture() override { return material_->preview; }
  std::unique_ptr<TPreviewThread> MakeThread() override;

  TPreviewThread::Post post_;
  TPreviewThread::RenderBusy busy_;
  std::function<std::unique_ptr<TPreviewThread::Waiter>()> makeWaiter_;
  Texture* material_ = nullptr;
};
