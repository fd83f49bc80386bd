/*
 * Holds the material being shown and makes render threads for it, each with a copy of the material
 * as it is at that moment.
 */
#include "app/editors/materials/material_preview.h"

MaterialPreview::MaterialPreview(TPreviewThread::Post post, TPreviewThread::RenderBusy busy)
    : post_(std::move(post)), busy_(std::move(busy)) {}

void MaterialPreview::SetMaterial(Texture* material) {
  // Comes before the assignment, while material_ is still the one the running thread renders.
  if (material != material_) ShownChanging();
  material_ = material;
}

std::unique_ptr<TPreviewThread> MaterialPreview::MakeThread() {
  return std::make_unique<TUpdateMaterialThread>(*material_, post_, busy_, makeWaiter_ ? makeWaiter_() : nullptr);
}
