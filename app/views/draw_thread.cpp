#include "app/views/draw_thread.h"

#include "engine/foundation/basic_object.h"

namespace {
std::atomic<TDrawThread*> current{nullptr};
}

TDrawThread::~TDrawThread() = default;

void TDrawThread::QueueObjectDeletion(BasicObject* object) {
  std::lock_guard<std::mutex> hold(lock_);
  objectQueue_.push_back(object);
}

std::size_t TDrawThread::DeleteQueuedObjects() {
  std::lock_guard<std::mutex> hold(lock_);
  std::size_t taken = 0;
  while (!objectQueue_.empty()) {
    delete objectQueue_.front();
    objectQueue_.pop_front();
    ++taken;
  }
  return taken;
}

std::size_t TDrawThread::QueuedObjectCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return objectQueue_.size();
}

void TDrawThread::Suspend() {
  std::lock_guard<std::mutex> hold(lock_);
  suspendCount_.fetch_add(1);
}

void TDrawThread::Resume() {
  std::lock_guard<std::mutex> hold(lock_);
  if (suspendCount_.load() > 0) suspendCount_.fetch_sub(1);
}

TDrawThread* DrawThread() { return current.load(); }
void SetDrawThread(TDrawThread* thread) { current.store(thread); }

TEnableDrawMainThread::TEnableDrawMainThread() : thread_(DrawThread()) {
  if (thread_) thread_->Suspend();
}

TEnableDrawMainThread::~TEnableDrawMainThread() {
  if (thread_) thread_->Resume();
}
