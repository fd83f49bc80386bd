/*
 * Runs a preview's render on a thread of its own and posts the picture block by block. Start
 * launches Run, which checks the row counter and the picture's size before RenderBlocks fills rows
 * from the highest stored row down. One atomic stop flag ends it all; the destructor sets it and
 * joins, so the members the thread uses outlive it.
 */
#include "app/editors/functions/preview_thread.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "app/platform/thread_priority.h"

namespace {

std::atomic<std::uint64_t> nextSerial{1};

TPreviewThread::Spawner& TestSpawner() {
  static TPreviewThread::Spawner spawner;
  return spawner;
}

}  // namespace

PreviewRender::~PreviewRender() = default;

TPreviewThread::TPreviewThread(std::unique_ptr<PreviewRender> render, Post post, int niceLevel, RenderBusy busy,
                               std::unique_ptr<Waiter> waiter)
    : render_(std::move(render)), post_(std::move(post)), busy_(std::move(busy)),
      waiter_(waiter ? std::move(waiter) : TDrawThread::MakeTimedWaiter()), niceLevel_(niceLevel),
      serial_(nextSerial.fetch_add(1)) {}

TPreviewThread::~TPreviewThread() { TerminateAndWait(); }

void TPreviewThread::SetSpawnerForTests(Spawner spawner) { TestSpawner() = std::move(spawner); }

bool TPreviewThread::Start() {
  if (thread_.joinable()) return true;
  // Set before the launch, since a short render may clear it before Start goes on.
  running_.store(true);
  auto body = [this] {
    Run();
    running_.store(false);
  };
  try {
    thread_ = TestSpawner() ? TestSpawner()(body) : std::thread(body);
  } catch (const std::system_error&) {
    thread_ = std::thread();
  }
  if (!thread_.joinable()) running_.store(false);
  return thread_.joinable();
}

void TPreviewThread::Terminate() {
  {
    // Under the waiter's lock, so a pause cannot miss the wake.
    std::lock_guard<std::mutex> hold(lock_);
    // The flag is set before the wake, so a woken pause finds it already true.
    stop_.store(true);
  }
  wake_.notify_all();
}

void TPreviewThread::TerminateAndWait() {
  Terminate();
  Wait();
}

void TPreviewThread::Wait() {
  if (thread_.joinable()) thread_.join();
}

bool TPreviewThread::AwaitNoRender() {
  std::unique_lock<std::mutex> hold(lock_);
  // Only Terminate notifies wake_, so the end of a scene render is noticed by asking busy_ again
  // after each pause.
  while (!stop_.load() && busy_ && busy_()) {
    waiter_->Pause(hold, wake_, kRenderPause, [this] { return stop_.load(); });
  }
  return !stop_.load();
}

void TPreviewThread::Run() {
  LowerThisThreadsPriority(niceLevel_);
  PreviewRender& render = *render_;
  std::int16_t& r = render.Rows();
  r = std::clamp<std::int16_t>(r, 0, kSize);
  if (r == 0) return;
  TDib24& picture = render.Picture();
  if (picture.Width() != kSize || picture.Height() != kSize || !picture.HasPixels()) return;
  if (render.Prepare()) RenderBlocks(render, r, picture);
  render.End();
}

void TPreviewThread::RenderBlocks(PreviewRender& render, std::int16_t& r, TDib24& picture) {
  AccesDib24 pixels(picture);
  std::uint8_t* bits = pixels.GetBits();
  const int stride = picture.Stride();
  while (r > 0 && !StopRequested()) {
    // A white line marks where the render goes on.
    if (r > kBlockRows) std::memset(bits + static_cast<std::size_t>(r - 11) * stride, 255, kSize * 3);
    for (int n = 0; n < kBlockRows && r > 0; ++n) {
      const int stored = r - 1;
      const auto proceed = [&](int column) {
        if (probe_) probe_(stored, column);
        return !StopRequested();
      };
      // A row cut short returns before the counter moves, so r still counts it as to do.
      if (!render.RenderRow(r, bits + static_cast<std::size_t>(stored) * stride, proceed)) return;
      --r;
    }
    if (!AwaitNoRender()) return;
    if (post_) post_(PreviewBlock{serial_, r, picture});
    std::this_thread::yield();
  }
}
