/*
 * Replaces the global operator new and delete with versions over malloc, aligned_alloc and free
 * that watch three thread-local variables. The two guard classes hold no data: their constructors
 * and destructors only set those variables, and each form of new reads them through Allocate or
 * AllocateAligned. A guard therefore acts on the thread that creates it, and must be destroyed on
 * that same thread.
 */
#include "engine/test_support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool counting = false;
thread_local long allocations = 0;
thread_local bool failing = false;

// Failing on request, not by asking the run-time for too much: the address
// sanitizer aborts on a request it cannot serve instead of returning null.
void* Allocate(std::size_t size) {
  // Counted before the failure check, so a request that is made to fail still adds to the count.
  if (counting) ++allocations;
  // malloc(0) may return null, which OrThrow would take for a failure; one byte avoids that.
  return failing ? nullptr : std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  if (counting) ++allocations;
  if (failing) return nullptr;
  const std::size_t a = static_cast<std::size_t>(align);
  // Rounded up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at alignment 16
  // give 35 / 16 * 16 = 32. A size of 0 stays 0 and is replaced by one full alignment unit below.
  const std::size_t rounded = (size + a - 1) / a * a;
  return std::aligned_alloc(a, rounded ? rounded : a);
}

template <class P>
P* OrThrow(P* p) {
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

AllocationCounter::AllocationCounter() {
  // The tally belongs to the thread, not to the object: a second counter made while one lives
  // restarts it, and stops the counting for both when it ends.
  allocations = 0;
  counting = true;
}
AllocationCounter::~AllocationCounter() { counting = false; }
long AllocationCounter::Count() const { return allocations; }

FailedAllocations::FailedAllocations() { failing = true; }
FailedAllocations::~FailedAllocations() { failing = false; }

void* operator new(std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new[](std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return OrThrow(AllocateAligned(size, align)); }
void* operator new[](std::size_t size, std::align_val_t align) { return OrThrow(AllocateAligned(size, align)); }
// Every form is replaced: one left to the run-time would hand a block the
// replaced delete then frees with another allocator.
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}
// free takes blocks from malloc and from aligned_alloc alike, so the forms below can ignore the
// size and alignment they are given.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
