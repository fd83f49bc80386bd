/*
 * Runs the views' drawing as a loop of cycles, each of which deletes queued objects, then acts on
 * the requested state and pauses. A reset rearms the views and moves on to drawing, drawing steps
 * through the four views and moves on to idle, and idle acknowledges that nothing is being drawn.
 * GUI calls change the state through one atomic word, while suspension, parking and the queue
 * share lock_ and wake_. The lock is released around deletion and drawing, so the cycle passes a
 * check point before it goes on.
 */
#include "app/views/draw_thread.h"

#include "app/platform/thread_priority.h"
#include "app/platform/window_handle.h"
#include "app/views/purge_materials_pending.h"
#include "app/views/scene_views.h"
#include "app/views/view_core.h"
#include "engine/foundation/basic_object.h"

namespace {
std::atomic<TDrawThread*> current{nullptr};

class TimedWaiter : public TDrawThread::Waiter {
 public:
  void Pause(std::unique_lock<std::mutex>& hold, std::condition_variable& wake, std::chrono::milliseconds time,
             const std::function<bool()>& woken) override {
    // Other wake-ups do not cut the pause short; it ends with the time or with termination.
    wake.wait_for(hold, time, woken);
  }
};
}  // namespace

TDrawThread::Waiter::~Waiter() = default;

std::unique_ptr<TDrawThread::Waiter> TDrawThread::MakeTimedWaiter() { return std::make_unique<TimedWaiter>(); }

TDrawThread::TDrawThread() : TDrawThread(MakeTimedWaiter()) {}

TDrawThread::TDrawThread(std::unique_ptr<Waiter> waiter) : waiter_(std::move(waiter)) {}

TDrawThread::~TDrawThread() { Stop(); }

void TDrawThread::Request(State state) {
  std::uint64_t seen = word_.load();
  // The counter rises even when the state stays the same. From 2 (reset, no requests yet), asking
  // for idle gives 4 + 1 = 5, and asking again gives 9.
  while (!word_.compare_exchange_weak(seen, ((seen & ~kStateMask) + (kStateMask + 1)) | state)) {
  }
}

bool TDrawThread::Advance(std::uint64_t seen, State next) {
  // Keeps the counter: 6 (reset) becomes 4 (draw). Had a redraw been asked meanwhile, the word
  // would be 10, the exchange would fail and the request would stand.
  return word_.compare_exchange_strong(seen, (seen & ~kStateMask) | next);
}

void TDrawThread::QueueObjectDeletion(BasicObject* object) {
  std::lock_guard<std::mutex> hold(lock_);
  objectQueue_.push_back(object);
}

std::size_t TDrawThread::DeleteQueuedObjects() {
  std::size_t taken = 0;
  for (;;) {
    BasicObject* object = nullptr;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (objectQueue_.empty()) return taken;
      object = objectQueue_.front();
      objectQueue_.pop_front();
    }
    delete object;
    PurgeMaterialsPending().store(true);
    ++taken;
  }
}

std::size_t TDrawThread::QueuedObjectCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return objectQueue_.size();
}

void TDrawThread::Suspend() {
  std::unique_lock<std::mutex> hold(lock_);
  suspendCount_.fetch_add(1);
  suspensionsTaken_.fetch_add(1);
  // A pause also counts as parked, so the caller need not wait for its end. The worker itself must
  // not wait here: it would wait for its own parking.
  if (running_ && !OnWorker()) wake_.wait(hold, [this] { return parked_ || !running_; });
}

void TDrawThread::Resume() {
  std::lock_guard<std::mutex> hold(lock_);
  // A Resume without its Suspend is ignored, and only the step from 1 to 0 wakes the worker.
  if (suspendCount_.load() > 0 && suspendCount_.fetch_sub(1) == 1) wake_.notify_all();
}

void TDrawThread::Start() {
  std::lock_guard<std::mutex> hold(lock_);
  if (running_ || worker_.joinable() || terminate_) return;
  // Set before the thread exists, so a Suspend right after Start already waits for it to park.
  running_ = true;
  worker_ = std::thread([this] { Body(); });
}

void TDrawThread::Stop() {
  // Idle changes the word, so drawing gives up at its next check. The lock is let go before the
  // join because the worker needs it to finish.
  SetIdle();
  {
    std::lock_guard<std::mutex> hold(lock_);
    terminate_ = true;
    wake_.notify_all();
  }
  if (worker_.joinable()) worker_.join();
  DeleteQueuedObjects();
}

bool TDrawThread::Running() const {
  std::lock_guard<std::mutex> hold(lock_);
  return running_;
}

bool TDrawThread::AcknowledgedLocked() const {
  return acknowledged_.load() || (parked_ && suspendCount_.load() > 0) || !running_;
}

bool TDrawThread::IdleAcknowledged() const {
  std::lock_guard<std::mutex> hold(lock_);
  return AcknowledgedLocked();
}

void TDrawThread::AwaitIdleAcknowledgement() {
  SetIdle();
  // Idle acknowledges only while there is no modeless dialog, so a dialog left set would keep this
  // wait from ending.
  SetCurrentModelessDialog(kNoWindow);
  std::unique_lock<std::mutex> hold(lock_);
  wake_.wait(hold, [this] { return AcknowledgedLocked(); });
}

bool TDrawThread::Parked() const {
  std::lock_guard<std::mutex> hold(lock_);
  return parked_ && suspendCount_.load() > 0;
}

bool TDrawThread::CheckPoint(std::unique_lock<std::mutex>& hold) {
  if (OnWorker()) {
    while (suspendCount_.load() > 0 && !terminate_) {
      parked_ = true;
      wake_.notify_all();
      wake_.wait(hold);
    }
  }
  parked_ = false;
  return !terminate_;
}

bool TDrawThread::Pause(std::unique_lock<std::mutex>& hold) {
  // A pause is a check point: a suspension asked meanwhile finds it parked.
  parked_ = true;
  wake_.notify_all();
  waiter_->Pause(hold, wake_, kPause, [this] { return terminate_; });
  return CheckPoint(hold);
}

void TDrawThread::Body() {
  LowerThisThreadsPriority(5);
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (terminate_) break;
    }
    RunCycle();
  }
  std::lock_guard<std::mutex> hold(lock_);
  running_ = false;
  parked_ = false;
  // Frees callers of Suspend and AwaitIdleAcknowledgement, whose conditions also hold once the
  // thread is not running.
  wake_.notify_all();
}

void TDrawThread::RunCycle() {
  std::unique_lock<std::mutex> hold(lock_);
  if (!CheckPoint(hold)) return;
  hold.unlock();
  DeleteQueuedObjects();
  hold.lock();
  // A suspension may have been asked while the lock was free for the deletions.
  if (!CheckPoint(hold)) return;
  // Idle touches no view: without a scene window it still acknowledges.
  SceneViews* views = CurrentSceneViews();
  const std::uint64_t seen = word_.load();
  if ((seen & kStateMask) == kIdle)
    Idle(hold);
  else if (views && views->scene && (seen & kStateMask) == kDraw)
    DrawViews(hold, seen);
  else if (views && views->scene)
    Reset(hold, seen);
  if (!terminate_) Pause(hold);
}

void TDrawThread::DrawViews(std::unique_lock<std::mutex>& hold, std::uint64_t seen) {
  // The GUI replaces the pointer only while the thread is parked, so it is
  // read again after every check point: a view of a window gone is never
  // drawn again.
  for (std::size_t i = 0; i < 4; ++i) {
    SceneViews* views = CurrentSceneViews();
    if (!views || !views->scene) return;
    ViewCore* view = views->views[i];
    if (!view) continue;
    for (;;) {
      // Checked before each step: a new request or a replaced set of views ends the pass, and the
      // word is left for the next cycle.
      if (!CheckPoint(hold) || word_.load() != seen || CurrentSceneViews() != views) return;
      hold.unlock();
      const bool more = view->DrawStep(*views->scene);
      hold.lock();
      if (!more) break;
    }
    if (!Pause(hold)) return;
  }
  Advance(seen, kIdle);
}

void TDrawThread::Idle(std::unique_lock<std::mutex>& hold) {
  auto stillIdle = [this] { return (word_.load() & kStateMask) == kIdle; };
  while (CurrentModelessDialog() == kNoWindow && stillIdle() && !terminate_) {
    if (!acknowledged_.exchange(true)) wake_.notify_all();
    if (!Pause(hold)) break;
  }
  // The acknowledgement still stands during this pause and is withdrawn after it.
  if (!terminate_) Pause(hold);
  acknowledged_.store(false);
}

void TDrawThread::Reset(std::unique_lock<std::mutex>& hold, std::uint64_t seen) {
  SceneViews* views = CurrentSceneViews();
  bool anyView = false;
  hold.unlock();
  for (ViewCore* view : views->views) {
    if (!view) continue;
    view->Rearm(*views->scene);
    anyView = true;
  }
  hold.lock();
  // Without any view the state stays at reset and the next cycle tries again.
  if (anyView) Advance(seen, kDraw);
}

TDrawThread* DrawThread() { return current.load(); }
void SetDrawThread(TDrawThread* thread) { current.store(thread); }

TEnableDrawMainThread::TEnableDrawMainThread() : thread_(DrawThread()) {
  if (thread_) thread_->Suspend();
}

TEnableDrawMainThread::~TEnableDrawMainThread() {
  // The pointer is compared before it is used, since the thread may be gone by now.
  if (thread_ && DrawThread() == thread_) thread_->Resume();
}
