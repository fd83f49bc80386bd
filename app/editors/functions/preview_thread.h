#pragma once
// What every preview thread shares (functions, materials): a private copy of
// the thing and its 100 x 100 picture, rendered ten rows a block from the
// top, the row below the block painted white while rows remain past it.
// After each block not stopped the thread posts a copy of the picture with
// the rows still to do; the owner takes it on its own thread
// (PreviewHandOver). Stopping is cooperative: the request is tested before
// each block, row and pixel, and a stopped thread posts nothing more.
// Between blocks the thread may wait while a render of the scene is in
// progress, through a waiter that a stop wakes.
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

struct PreviewBlock {
  std::uint64_t thread = 0;  // the serial of the thread that rendered it
  std::int16_t rows = 0;     // the rows still to render after it
  TDib24 picture{0, 0};
};

// What one kind of preview renders: the copy's counter and picture, and how
// a row of it is traced. Used on the preview thread only.
class PreviewRender {
 public:
  virtual ~PreviewRender();
  virtual std::int16_t& Rows() = 0;
  virtual TDib24& Picture() = 0;
  // Before the first block; false ends the thread with nothing posted and
  // the counter kept.
  virtual bool Prepare() = 0;
  // Fills stored row `rows - 1` (blue, green, red per pixel); `proceed` runs
  // before each pixel and false from it stops the row at once: false then.
  virtual bool RenderRow(int rows, std::uint8_t* row, const std::function<bool(int column)>& proceed) = 0;
  // After the last block or a failed Prepare, still on the preview thread.
  virtual void End() {}
};

class TPreviewThread {
 public:
  static constexpr int kSize = 100;
  static constexpr int kBlockRows = 10;
  static constexpr std::chrono::milliseconds kRenderPause{1000};
  // Called on the preview thread after each block.
  using Post = std::function<void(PreviewBlock&&)>;
  // Called on the preview thread before each pixel (stored row, column).
  using PixelProbe = std::function<void(int row, int column)>;
  // True while a render of the scene is in progress.
  using RenderBusy = std::function<bool()>;
  using Waiter = TDrawThread::Waiter;
  // Tests: the thread making function, to see a failed one.
  using Spawner = std::function<std::thread(std::function<void()>)>;

  // Stops a running render and waits for it, before the render goes.
  virtual ~TPreviewThread();
  TPreviewThread(const TPreviewThread&) = delete;
  TPreviewThread& operator=(const TPreviewThread&) = delete;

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
  static void SetSpawnerForTests(Spawner spawner);

 protected:
  // busy: null reads no render in progress; waiter: null is a timed wait.
  TPreviewThread(std::unique_ptr<PreviewRender> render, Post post, int niceLevel, RenderBusy busy = {},
                 std::unique_ptr<Waiter> waiter = nullptr);
  // Read it only once the thread has ended.
  PreviewRender& Render() const { return *render_; }

 private:
  void Run();
  void RenderBlocks(PreviewRender& render, std::int16_t& rows, TDib24& picture);
  // Between blocks: true once no render is in progress, false when stopped.
  bool AwaitNoRender();

  std::unique_ptr<PreviewRender> render_;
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
