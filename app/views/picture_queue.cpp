/*
 * Appends finished pictures under the lock and delivers them in arrival order; entries hold bare
 * view pointers, so a view must be forgotten before it goes.
 */
#include "app/views/picture_queue.h"

void PictureQueue::PictureFinished(ViewCore& view, std::unique_ptr<TDib24> picture) {
  std::lock_guard<std::mutex> hold(lock_);
  entries_.push_back(Entry{&view, std::move(picture)});
}

std::size_t PictureQueue::Drain() {
  std::deque<Entry> taken;
  {
    // Only the swap needs the lock, so PictureFinished need not wait for TakePicture.
    std::lock_guard<std::mutex> hold(lock_);
    taken.swap(entries_);
  }
  std::size_t accepted = 0;
  for (Entry& entry : taken)
    if (entry.view->TakePicture(std::move(entry.picture))) ++accepted;
  return accepted;
}

std::size_t PictureQueue::Size() const {
  std::lock_guard<std::mutex> hold(lock_);
  return entries_.size();
}

void PictureQueue::Forget(const ViewCore& view) {
  std::lock_guard<std::mutex> hold(lock_);
  std::erase_if(entries_, [&view](const Entry& entry) { return entry.view == &view; });
}
