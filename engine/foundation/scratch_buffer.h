#pragma once
// Scratch memory for the queries a render makes per ray: a bump allocator
// (one per thread) whose allocations last until the scope that was open when
// they were made ends. Scopes nest like the queries they serve: a query run
// inside another (the children of a combination) allocates above its caller's
// memory and gives back only its own. Blocks are kept when a scope ends, so
// once the first queries have grown the buffer to their largest need, no
// query allocates. Only trivially destructible values live here.
#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

class ScratchBuffer {
 public:
  // A position in the buffer to come back to.
  struct Mark {
    std::size_t block = 0;
    std::size_t offset = 0;
  };

  ScratchBuffer() = default;
  ScratchBuffer(const ScratchBuffer&) = delete;
  ScratchBuffer& operator=(const ScratchBuffer&) = delete;
  ~ScratchBuffer();

  // size bytes aligned to align (a power of two); throws std::bad_alloc when
  // a new block cannot be had.
  void* Alloc(std::size_t size, std::size_t align);
  // Room for n values of T, uninitialised.
  template <class T>
  T* Alloc(int n) {
    static_assert(std::is_trivially_destructible_v<T>, "scratch memory never runs destructors");
    return static_cast<T*>(Alloc(sizeof(T) * static_cast<std::size_t>(n > 0 ? n : 0), alignof(T)));
  }

  Mark GetMark() const { return {current_, offset_}; }
  // Gives back everything allocated since m was taken.
  void Rewind(Mark m) {
    current_ = m.block;
    offset_ = m.offset;
  }
  // Bytes held in blocks (what the buffer has grown to).
  std::size_t Capacity() const;

 private:
  struct Block {
    std::byte* data;
    std::size_t size;
  };
  static constexpr std::size_t kFirstBlock = 16 * 1024;

  std::vector<Block> blocks_;
  std::size_t current_ = 0;  // the block being filled
  std::size_t offset_ = 0;   // the first free byte in it
};

// The calling thread's buffer.
ScratchBuffer& ThreadScratch();

// Gives back at its end what was allocated in the thread's buffer during its life.
class ScratchScope {
 public:
  ScratchScope() : buffer_(ThreadScratch()), mark_(buffer_.GetMark()) {}
  explicit ScratchScope(ScratchBuffer& buffer) : buffer_(buffer), mark_(buffer.GetMark()) {}
  ScratchScope(const ScratchScope&) = delete;
  ScratchScope& operator=(const ScratchScope&) = delete;
  ~ScratchScope() { buffer_.Rewind(mark_); }

 private:
  ScratchBuffer& buffer_;
  ScratchBuffer::Mark mark_;
};
