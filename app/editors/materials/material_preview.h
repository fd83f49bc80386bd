#pragma once
// The GUI side of a material preview, without a window: the shown material
// (not owned) and at most one preview thread. The control posts the
// thread's blocks to the GUI thread and hands them to TakeBlock, which keeps
// a block only from the current thread, before any stop was asked of it, and
// while the material's row counter still holds what the start or the last
// block left: a change's 100 is never overwritten by a late block.
#include <memory>

#include "app/editors/materials/material_preview_thread.h"

class MaterialPreview {
 public:
  enum class Outcome {
    kNoMaterial,  // nothing shown
    kUpToDate,    // no rows left
    kStarted,     // a new thread renders
    kStopping,    // the old thread was asked to stop: try again later
    kFailed,      // no thread could be made
  };

  explicit MaterialPreview(TUpdateMaterialThread::Post post, TUpdateMaterialThread::RenderBusy busy = {});
  // Stops and waits for a running thread.
  ~MaterialPreview();
  MaterialPreview(const MaterialPreview&) = delete;
  MaterialPreview& operator=(const MaterialPreview&) = delete;

  Texture* Material() const { return material_; }
  // Another material asks the running thread to stop: its blocks are the
  // old material's.
  void SetMaterial(Texture* material);

  Outcome StartPreview();
  // True when the block was taken into the material's picture and counter.
  bool TakeBlock(const MaterialPreviewBlock& block);
  void StopAndWait();
  bool ThreadRunning() const { return thread_ && thread_->Running(); }
  TUpdateMaterialThread* Thread() const { return thread_.get(); }
  // Tests: the running render's end, without asking it to stop.
  void WaitForThread();
  // Tests: what the next thread gets.
  void SetPixelProbe(TUpdateMaterialThread::PixelProbe probe) { probe_ = std::move(probe); }
  void SetWaiterFactory(std::function<std::unique_ptr<TUpdateMaterialThread::Waiter>()> make) {
    makeWaiter_ = std::move(make);
  }

 private:
  TUpdateMaterialThread::Post post_;
  TUpdateMaterialThread::RenderBusy busy_;
  TUpdateMaterialThread::PixelProbe probe_;
  std::function<std::unique_ptr<TUpdateMaterialThread::Waiter>()> makeWaiter_;
  Texture* material_ = nullptr;
  std::unique_ptr<TUpdateMaterialThread> thread_;
  std::int16_t expectedRows_ = 0;
};
