#pragma once
// The background render of a material preview: a private copy of the
// material (and so of its picture and row counter), rendered ten rows at a
// time from the top, the same skeleton as the function previews' thread.
// After each block the thread posts a copy of the picture with the rows
// still to do; the owner takes it on its own thread (MaterialPreview).
// While a render of the scene is in progress no block is posted: the thread
// pauses between blocks through its waiter, and a stop ends the pause.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "app/views/draw_thread.h"
#include "engine/foundation/dib24.h"
#include "engine/materials/texture.h"

struct MaterialPreviewBlock {
  std::uint64_t thread = 0;  // the serial of the thread that rendered it
  std::int16_t rows = 0;     // the rows still to render after it
  TDib24 picture{0, 0};
};

class TUpdateMaterialThread {
 public:
  static constexpr int kSize = Texture::kPreviewSize;
  static constexpr int kBlockRows = 10;
  // Below normal, as the views' drawing thread.
  static constexpr int kNiceLevel = 5;
  static constexpr std::chrono::milliseconds kRenderPause{1000};
  // Called on the preview thread after each block.
  using Post = std::function<void(MaterialPreviewBlock&&)>;
  // Called on the preview thread before each pixel (stored row, column).
  using PixelProbe = std::function<void(int row, int column)>;
  // True while a render of the scene is in progress.
  using RenderBusy = std::function<bool()>;
  using Waiter = TDrawThread::Waiter;

  // busy: null reads no render in progress; waiter: null is a timed wait.
  TUpdateMaterialThread(const Texture& material, Post post, RenderBusy busy = {},
                        std::unique_ptr<Waiter> waiter = nullptr, int niceLevel = kNiceLevel);
  // Stops a running render and waits for it.
  ~TUpdateMaterialThread();
  TUpdateMaterialThread(const TUpdateMaterialThread&) = delete;
  TUpdateMaterialThread& operator=(const TUpdateMaterialThread&) = delete;

  // Before Start only.
  void SetPixelProbe(PixelProbe probe) { probe_ = std::move(probe); }
  // False when no thread could be made: nothing runs then.
  bool Start();
  void Terminate();
  bool StopRequested() const { return stop_.load(); }
  // Started and not yet returned from its render.
  bool Running() const { return running_.load(); }
  void TerminateAndWait();
  // Waits for the render to end by itself.
  void Wait();
  std::uint64_t Serial() const { return serial_; }
  // The private copy; read it only once the thread has ended.
  const Texture& Material() const { return material_; }
  // Tests: the thread making function, to see a failed one.
  using Spawner = std::function<std::thread(std::function<void()>)>;
  static void SetSpawnerForTests(Spawner spawner);

 private:
  void Run();
  // Between blocks: true once no render is in progress, false when stopped.
  bool AwaitNoRender();

  Texture material_;
  Post post_;
  RenderBusy busy_;
  std::unique_ptr<Waiter> waiter_;
  PixelProbe probe_;
  int niceLevel_;
  std::uint64_t serial_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  std::mutex lock_;
  std::condition_variable wake_;
  std::thread thread_;
};
