#include "app/editors/materials/material_preview_thread.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "app/editors/materials/material_renderer.h"
#include "app/platform/thread_priority.h"

namespace {

std::atomic<std::uint64_t> nextSerial{1};

TUpdateMaterialThread::Spawner& TestSpawner() {
  static TUpdateMaterialThread::Spawner spawner;
  return spawner;
}

class TimedWaiter : public TDrawThread::Waiter {
 public:
  void Pause(std::unique_lock<std::mutex>& hold, std::condition_variable& wake, std::chrono::milliseconds time,
             const std::function<bool()>& woken) override {
    wake.wait_for(hold, time, woken);
  }
};

}  // namespace

TUpdateMaterialThread::TUpdateMaterialThread(const Texture& material, Post post, RenderBusy busy,
                                             std::unique_ptr<Waiter> waiter, int niceLevel)
    : material_(material), post_(std::move(post)), busy_(std::move(busy)),
      waiter_(waiter ? std::move(waiter) : std::make_unique<TimedWaiter>()), niceLevel_(niceLevel),
      serial_(nextSerial.fetch_add(1)) {}

TUpdateMaterialThread::~TUpdateMaterialThread() { TerminateAndWait(); }

void TUpdateMaterialThread::SetSpawnerForTests(Spawner spawner) { TestSpawner() = std::move(spawner); }

bool TUpdateMaterialThread::Start() {
  if (thread_.joinable()) return true;
  running_.store(true);
  auto body = [this] {
    Run();
    running_.store(false);
  };
  try {
    thread_ = TestSpawner() ? TestSpawner()(body) : std::thread(body);
  } catch (const std::system_error&) {
    running_.store(false);
    return false;
  }
  if (!thread_.joinable()) {
    running_.store(false);
    return false;
  }
  return true;
}

void TUpdateMaterialThread::Terminate() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_.store(true);
  }
  wake_.notify_all();
}

void TUpdateMaterialThread::TerminateAndWait() {
  Terminate();
  Wait();
}

void TUpdateMaterialThread::Wait() {
  if (thread_.joinable()) thread_.join();
}

bool TUpdateMaterialThread::AwaitNoRender() {
  std::unique_lock<std::mutex> hold(lock_);
  while (!stop_.load() && busy_ && busy_()) {
    waiter_->Pause(hold, wake_, kRenderPause, [this] { return stop_.load(); });
  }
  return !stop_.load();
}

void TUpdateMaterialThread::Run() {
  LowerThisThreadsPriority(niceLevel_);
  std::int16_t& r = material_.previewRows;
  r = std::clamp<std::int16_t>(r, 0, kSize);
  if (r == 0) return;
  TDib24& picture = material_.preview;
  if (picture.Width() != kSize || picture.Height() != kSize || !picture.HasPixels()) return;

  MaterialRenderer renderer(material_, kSize, kSize);
  if (!renderer.Prepare()) return;
  AccesDib24 pixels(picture);
  std::uint8_t* bits = pixels.GetBits();
  const int stride = picture.Stride();
  const auto stopped = [this] { return StopRequested(); };
  while (r > 0 && !StopRequested()) {
    // A white line marks where the render goes on.
    if (r > kBlockRows) std::memset(bits + static_cast<std::size_t>(r - 11) * stride, 255, kSize * 3);
    for (int n = 0; n < kBlockRows && r > 0; ++n) {
      const int stored = r - 1;
      const auto probe = [&](int column) {
        if (probe_) probe_(stored, column);
      };
      if (!renderer.RenderRow(r, bits + static_cast<std::size_t>(stored) * stride, stopped, probe)) return;
      --r;
    }
    if (!AwaitNoRender()) return;
    if (post_) post_(MaterialPreviewBlock{serial_, r, picture});
    std::this_thread::yield();
  }
}
