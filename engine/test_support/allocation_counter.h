#pragma once
// For tests: counts the heap allocations (every form of operator new) that
// the current thread makes while a counter lives. Linking this in replaces
// the global operator new and delete of the test program.
class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  long Count() const;
};
