#pragma once
// A picture sink that keeps the drawing thread's finished pictures until the
// GUI thread drains them into their views: the headless stand-in for the
// widget's queued calls.
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

#include "app/views/view_core.h"

class PictureQueue : public PictureSink {
 public:
  void PictureFinished(ViewCore& view, std::unique_ptr<TDib24> picture) override;
  // GUI thread: hands every queued picture to its view in order; the count
  // of pictures the views took (the others, which no longer fit, are freed).
  std::size_t Drain();
  std::size_t Size() const;
  // Before a view goes: its pictures still queued are freed.
  void Forget(const ViewCore& view);

 private:
  struct Entry {
    ViewCore* view;
    std::unique_ptr<TDib24> picture;
  };
  mutable std::mutex lock_;
  std::deque<Entry> entries_;
};
