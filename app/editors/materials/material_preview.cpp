#include "app/editors/materials/material_preview.h"

MaterialPreview::MaterialPreview(TUpdateMaterialThread::Post post, TUpdateMaterialThread::RenderBusy busy)
    : post_(std::move(post)), busy_(std::move(busy)) {}

MaterialPreview::~MaterialPreview() { StopAndWait(); }

void MaterialPreview::SetMaterial(Texture* material) {
  if (material != material_ && thread_) thread_->Terminate();
  material_ = material;
}

MaterialPreview::Outcome MaterialPreview::StartPreview() {
  if (thread_) {
    if (thread_->Running()) {
      thread_->Terminate();
      return Outcome::kStopping;
    }
    thread_.reset();
  }
  if (!material_) return Outcome::kNoMaterial;
  if (material_->previewRows == 0) return Outcome::kUpToDate;
  auto thread = std::make_unique<TUpdateMaterialThread>(*material_, post_, busy_,
                                                        makeWaiter_ ? makeWaiter_() : nullptr);
  if (probe_) thread->SetPixelProbe(probe_);
  if (!thread->Start()) return Outcome::kFailed;
  expectedRows_ = material_->previewRows;
  thread_ = std::move(thread);
  return Outcome::kStarted;
}

bool MaterialPreview::TakeBlock(const MaterialPreviewBlock& block) {
  if (!thread_ || block.thread != thread_->Serial() || thread_->StopRequested()) return false;
  if (!material_ || material_->previewRows != expectedRows_) return false;
  material_->preview = block.picture;
  material_->previewRows = block.rows;
  expectedRows_ = block.rows;
  return true;
}

void MaterialPreview::StopAndWait() {
  if (thread_) thread_->TerminateAndWait();
}

void MaterialPreview::WaitForThread() {
  if (thread_) thread_->Wait();
}
