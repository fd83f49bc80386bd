#pragma once
// For tests: the global operator new and delete of a test program that
// links this are replaced, so that a test can count the heap allocations the
// current thread makes (every form of operator new) while an
// AllocationCounter lives, and make them fail while a FailedAllocations
// lives (nullptr from the nothrow forms, std::bad_alloc from the others).
class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  long Count() const;
};

class FailedAllocations {
 public:
  FailedAllocations();
  ~FailedAllocations();
  FailedAllocations(const FailedAllocations&) = delete;
  FailedAllocations& operator=(const FailedAllocations&) = delete;
};
