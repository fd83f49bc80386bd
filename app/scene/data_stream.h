#pragma once
// The byte stream of every file codec, over an open file descriptor or over a
// growable memory block (clipboard and drag data). Bytes go in and out
// strictly in order, as written, with no seek.
//
// The stream never owns the descriptor (the caller opens and closes it) nor a
// block it was given to read; it owns its cell, the small record that names
// what it runs over, and frees it with itself. A block made by CreateMemory
// stays with the stream until the writer takes it (TakeBlock) before dropping
// the stream.
#include <cstdint>
#include <memory>

#include "engine/foundation/memory_block.h"

class TDataStream {
 public:
  enum class Mode : std::uint8_t { File = 0, Memory = 1 };

  // The first capacity of a memory stream and the step it grows by.
  static constexpr std::int32_t kMemoryStep = 16384;
  // What BytesLeft answers for a descriptor whose size is unknown (a pipe).
  static constexpr std::int64_t kUnknownSizeCap = 0x7fffffff;

  // What the stream runs over: the descriptor (file form) or the block
  // (memory form). The block stays the same object when a write grows it.
  struct Cell {
    int descriptor = -1;
    MemoryBlock* block = nullptr;
  };

  TDataStream();
  ~TDataStream();
  TDataStream(const TDataStream&) = delete;
  TDataStream& operator=(const TDataStream&) = delete;

  // File form over descriptor; -1 (a failed open) leaves the stream as it was.
  void AttachFile(int descriptor);
  // Memory form for reading a received block from its start; null leaves the
  // stream as it was. The block stays the caller's and must outlive the use.
  void AttachMemory(MemoryBlock* block);
  // Memory form for writing into a new block of kMemoryStep bytes. The stream
  // stays unattached when the block cannot be had.
  const Cell& CreateMemory();
  // Hands the block made by CreateMemory to the caller (null when there is
  // none); the stream is unattached afterwards.
  std::unique_ptr<MemoryBlock> TakeBlock();

  // The count written, all of length unless the descriptor fails or fills
  // (then fewer, or -1 when nothing could be written). Memory form: length,
  // or -1 (and the block as it was) when the block cannot grow or is locked.
  // -1 when unattached.
  std::int32_t Write(const void* data, std::int32_t length);
  // The count read: size unless the data ends first (0 at its end), -1 on an
  // error or when unattached. Bytes past the count are left as they were.
  // Memory form: never past the block's end.
  std::int32_t Read(void* buffer, std::int32_t size);

  // How many bytes a reader may still get: memory form, the block's size less
  // the position; file form, a regular file's size less the offset, else
  // kUnknownSizeCap. Readers check stored counts against it before they
  // allocate. 0 when unattached.
  std::int64_t BytesLeft() const;

  Mode GetMode() const { return mode_; }
  bool IsAttached() const { return attached_; }
  const Cell& GetCell() const { return *cell_; }
  // Memory form: the offset of the next byte, after writing the data length.
  std::int32_t GetPosition() const { return position_; }
  // Memory form: the size the data may reach before the block grows (steps of
  // kMemoryStep); 0 for a block attached for reading.
  std::int32_t GetCapacity() const { return capacity_; }

 private:
  std::int32_t WriteMemory(const void* data, std::int32_t length);
  std::int32_t ReadMemory(void* buffer, std::int32_t size);

  Mode mode_ = Mode::File;
  bool attached_ = false;
  std::int32_t position_ = 0;
  std::int32_t capacity_ = 0;
  std::unique_ptr<Cell> cell_;
  std::unique_ptr<MemoryBlock> created_;
};
