#pragma once
// The byte stream of every file codec: over an open file descriptor here; the
// memory form (clipboard and drag data) joins it with the clipboard. Bytes go
// in and out strictly in order, as written, with no seek.
//
// The stream never owns the descriptor (the caller opens and closes it), but
// it owns its cell, the small record that names what it runs over, and frees
// it with itself: a writer that hands its memory block to a caller takes the
// block from the cell first.
#include <cstdint>
#include <memory>

class TDataStream {
 public:
  enum class Mode : std::uint8_t { File = 0, Memory = 1 };

  // What the stream runs over: the descriptor (file form).
  struct Cell {
    int descriptor = -1;
  };

  TDataStream();
  ~TDataStream();
  TDataStream(const TDataStream&) = delete;
  TDataStream& operator=(const TDataStream&) = delete;

  // File form over descriptor; -1 (a failed open) leaves the stream as it was.
  void AttachFile(int descriptor);

  // The count written, all of length unless the descriptor fails or fills
  // (then fewer, or -1 when nothing could be written). -1 when unattached.
  std::int32_t Write(const void* data, std::int32_t length);
  // The count read: size unless the data ends first (0 at its end), -1 on an
  // error or when unattached. Bytes past the count are left as they were.
  std::int32_t Read(void* buffer, std::int32_t size);

  Mode GetMode() const { return mode_; }
  bool IsAttached() const { return attached_; }
  const Cell& GetCell() const { return *cell_; }

 private:
  Mode mode_ = Mode::File;
  bool attached_ = false;
  std::unique_ptr<Cell> cell_;
};
