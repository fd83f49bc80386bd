#pragma once
// Intervals in the thread's scratch memory: what the allocation-free queries
// hand each other. A run stays valid until the scratch scope that was open
// when it was made ends.
#include <new>

#include "engine/foundation/scratch_buffer.h"
#include "engine/geometry/span.h"

struct SpanRun {
  SPAN* data = nullptr;
  int count = 0;

  bool IsEmpty() const { return count == 0; }
  const SPAN& operator[](int i) const { return data[i]; }
  const SPAN* begin() const { return data; }
  const SPAN* end() const { return data + count; }
};

// A run growing at the top of the thread's scratch memory; nothing else may
// be allocated there while it grows. Growing past its room copies it higher.
class SpanRunBuilder {
 public:
  explicit SpanRunBuilder(int room);
  void Add(const SPAN& s) {
    if (count_ == room_) Grow();
    new (data_ + count_++) SPAN(s);
  }
  SpanRun Run() const { return {data_, count_}; }

 private:
  void Grow();

  ScratchBuffer& buffer_;
  SPAN* data_;
  int count_ = 0;
  int room_;
};

// A copy of count intervals in the thread's scratch memory (none allocated when count is 0).
SpanRun CopyToScratch(const SPAN* data, int count);
// Gives back everything allocated since m but run, which moves down to m: a
// query keeps only its answer above its caller's memory.
SpanRun KeepOnly(ScratchBuffer::Mark m, SpanRun run);
