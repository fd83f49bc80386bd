#pragma once
// The views' drawing thread, as the scene window steers it: a state (draw,
// idle, reset), a first-in first-out queue of scene objects to delete once
// the thread can no longer be drawing them, and a nesting suspension that
// the scope TEnableDrawMainThread takes around every change of scene data.
// No Qt: the views' core and its tests use it headless.
#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>

class BasicObject;

class TDrawThread {
 public:
  enum State : int { kDraw = 0, kIdle = 1, kReset = 2 };

  TDrawThread() = default;
  virtual ~TDrawThread();
  TDrawThread(const TDrawThread&) = delete;
  TDrawThread& operator=(const TDrawThread&) = delete;

  void RequestRedraw() { state_.store(kReset); }
  void SetIdle() { state_.store(kIdle); }
  int GetState() const { return state_.load(); }

  // Appends under the drawing lock; the thread deletes it in order.
  void QueueObjectDeletion(BasicObject* object);
  // Deletes every queued object in order (null entries skipped); the count
  // of entries taken.
  std::size_t DeleteQueuedObjects();
  std::size_t QueuedObjectCount() const;

  // The nesting suspension: each Suspend needs its Resume.
  virtual void Suspend();
  virtual void Resume();
  int SuspendCount() const { return suspendCount_.load(); }

 protected:
  std::atomic<int> state_{kReset};
  mutable std::mutex lock_;  // the drawing lock: the queue and suspension
  std::deque<BasicObject*> objectQueue_;
  std::atomic<int> suspendCount_{0};
};

// The process's drawing thread: null before the views are first shown and
// after shutdown.
TDrawThread* DrawThread();
void SetDrawThread(TDrawThread* thread);

// Suspends the drawing thread for the scope; nothing without one. Scopes nest.
class TEnableDrawMainThread {
 public:
  TEnableDrawMainThread();
  ~TEnableDrawMainThread();
  TEnableDrawMainThread(const TEnableDrawMainThread&) = delete;
  TEnableDrawMainThread& operator=(const TEnableDrawMainThread&) = delete;

 private:
  TDrawThread* thread_;
};
