#pragma once
// The views' drawing thread, as the scene window steers it: a state (draw,
// idle, reset), a first-in first-out queue of scene objects to delete once
// the thread can no longer be drawing them, and a nesting suspension that
// the scope TEnableDrawMainThread takes around every change of scene data.
//
// Suspension is a count under the drawing lock: Suspend returns only once the
// thread is parked at a check point (between two objects or in a pause), so
// the caller may change scene data at once. The thread's pauses go through a
// waiter that tests replace; termination ends a pause or a park at once.
// No Qt: the views' core and its tests use it headless.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class BasicObject;

class TDrawThread {
 public:
  enum State : int { kDraw = 0, kIdle = 1, kReset = 2 };
  static constexpr std::chrono::milliseconds kPause{100};

  // How the thread spends a pause: called with the drawing lock held, it may
  // release the lock through `hold` while it waits on `wake`, and must return
  // with the lock held, at the latest once `woken` answers true (termination).
  class Waiter {
   public:
    virtual ~Waiter();
    virtual void Pause(std::unique_lock<std::mutex>& hold, std::condition_variable& wake,
                       std::chrono::milliseconds time, const std::function<bool()>& woken) = 0;
  };
  // The real pauses (also the preview threads'): a timed wait on the condition.
  static std::unique_ptr<Waiter> MakeTimedWaiter();

  // The real pauses: a timed wait on the condition.
  TDrawThread();
  explicit TDrawThread(std::unique_ptr<Waiter> waiter);
  // Stops the thread when it runs.
  ~TDrawThread();
  TDrawThread(const TDrawThread&) = delete;
  TDrawThread& operator=(const TDrawThread&) = delete;

  // GUI requests. Each one is a new request: the thread moves the state on
  // only by compare-exchange against the word it read, so a request made
  // while it works is never overwritten.
  void RequestRedraw() { Request(kReset); }
  void SetIdle() { Request(kIdle); }
  int GetState() const { return static_cast<int>(word_.load() & kStateMask); }

  // Appends under the drawing lock; the thread deletes it in order.
  void QueueObjectDeletion(BasicObject* object);
  // Deletes every queued object in order (null entries skipped), each one
  // outside the lock so that a destructor may queue more; every entry sets
  // PurgeMaterialsPending. The count of entries taken.
  std::size_t DeleteQueuedObjects();
  std::size_t QueuedObjectCount() const;

  // The nesting suspension: each Suspend needs its Resume. While the thread
  // runs, Suspend returns once it is parked (or has finished).
  void Suspend();
  void Resume();
  int SuspendCount() const { return suspendCount_.load(); }
  // Every suspension ever taken: lets tests see that code ran suspended.
  std::uint64_t SuspensionsTaken() const { return suspensionsTaken_.load(); }

  // Starts the thread once, below normal priority where the system allows.
  void Start();
  // Idle, termination, join, then the queue drained. Safe with a suspension
  // held and when never started; a second call does nothing.
  void Stop();
  bool Running() const;

  // One cycle of the thread's body. Tests call it on their own thread, which
  // never parks (they hold no suspension while they do).
  void RunCycle();

  // True while the thread sits idle on a handshake request, and while it is
  // parked by a suspension or not running: in each case it draws nothing.
  bool IdleAcknowledged() const;
  // The render's side of the handshake: idle, no current modeless dialog,
  // then waits for the acknowledgement (or the thread's end).
  void AwaitIdleAcknowledgement();
  // The thread's own flag, read without the lock.
  bool IdleAcknowledgementSet() const { return acknowledged_.load(); }
  // Parked at a check point by a suspension.
  bool Parked() const;

 private:
  static constexpr std::uint64_t kStateMask = 3;
  void Request(State state);
  // From the word the thread read to the same request's next state; false
  // when the GUI asked something since.
  bool Advance(std::uint64_t seen, State next);
  bool OnWorker() const { return std::this_thread::get_id() == worker_.get_id(); }
  bool AcknowledgedLocked() const;
  // With the lock held: parks while suspended; false once termination is asked.
  bool CheckPoint(std::unique_lock<std::mutex>& hold);
  // A pause of kPause, then a check point.
  bool Pause(std::unique_lock<std::mutex>& hold);
  void Body();
  void DrawViews(std::unique_lock<std::mutex>& hold, std::uint64_t seen);
  void Idle(std::unique_lock<std::mutex>& hold);
  void Reset(std::unique_lock<std::mutex>& hold, std::uint64_t seen);

  // The state in the low bits, a request counter above them.
  std::atomic<std::uint64_t> word_{kReset};
  mutable std::mutex lock_;  // the drawing lock: the queue, suspension, parking
  std::condition_variable wake_;
  std::deque<BasicObject*> objectQueue_;
  std::atomic<std::uint64_t> suspensionsTaken_{0};
  std::atomic<int> suspendCount_{0};
  std::unique_ptr<Waiter> waiter_;
  std::thread worker_;
  bool running_ = false;    // under the lock: started and not finished
  bool parked_ = false;     // under the lock
  bool terminate_ = false;  // under the lock
  std::atomic<bool> acknowledged_{false};
};

// The process's drawing thread: null before the views are first shown and
// after shutdown.
TDrawThread* DrawThread();
void SetDrawThread(TDrawThread* thread);

// Suspends the drawing thread for the scope; nothing without one. Scopes nest.
// A scope that ends after its thread was replaced or cleared does nothing.
class TEnableDrawMainThread {
 public:
  TEnableDrawMainThread();
  ~TEnableDrawMainThread();
  TEnableDrawMainThread(const TEnableDrawMainThread&) = delete;
  TEnableDrawMainThread& operator=(const TEnableDrawMainThread&) = delete;

 private:
  TDrawThread* thread_;
};
