/*
 * Builds interval arrays in the thread's scratch memory, growing them by copying and, once a query
 * has its answer, moving that down over the query's leftovers.
 */
#include "engine/geometry/span_run.h"

#include <algorithm>
#include <cstring>

SpanRunBuilder::SpanRunBuilder(int room)
    : buffer_(ThreadScratch()), data_(buffer_.Alloc<SPAN>(std::max(room, 1))), room_(std::max(room, 1)) {}

// The outgrown array stays allocated until the scratch memory is rewound. Doubling works because
// the constructor makes the room at least 1.
void SpanRunBuilder::Grow() {
  SPAN* bigger = buffer_.Alloc<SPAN>(2 * room_);
  std::uninitialized_copy(data_, data_ + count_, bigger);
  data_ = bigger;
  room_ *= 2;
}

SpanRun CopyToScratch(const SPAN* data, int count) {
  if (count <= 0) return {};
  SPAN* copy = ThreadScratch().Alloc<SPAN>(count);
  std::uninitialized_copy(data, data + count, copy);
  return {copy, count};
}

SpanRun KeepOnly(ScratchBuffer::Mark m, SpanRun run) {
  ScratchBuffer& buffer = ThreadScratch();
  buffer.Rewind(m);
  if (run.IsEmpty()) return {};
  // The run lies above m: its new place is below it or in another block.
  SPAN* kept = buffer.Alloc<SPAN>(run.count);
  // The rewound memory may overlap the run still being read, so this must be memmove.
  if (kept != run.data) std::memmove(static_cast<void*>(kept), run.data, sizeof(SPAN) * static_cast<std::size_t>(run.count));
  return {kept, run.count};
}
