/*
 * Moves bytes in order between a caller and either a descriptor or a memory block. An Attach call
 * or CreateMemory chooses the form and resets the position; Write and Read then check their
 * arguments and branch on the mode. In file form the kernel keeps the offset, while in memory form
 * position_ does, and reading and writing share it. CreateMemory, writes and TakeBlock make up the
 * writing path for memory.
 */
#include "app/scene/data_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// The cell is allocated once and then changed in place, so a reference from GetCell or
// CreateMemory holds as long as the stream does.
TDataStream::TDataStream() : cell_(std::make_unique<Cell>()) {}

TDataStream::~TDataStream() = default;

void TDataStream::AttachFile(int descriptor) {
  if (descriptor < 0) return;
  mode_ = Mode::File;
  position_ = 0;
  capacity_ = 0;
  cell_->descriptor = descriptor;
  attached_ = true;
}

void TDataStream::AttachMemory(MemoryBlock* block) {
  if (!block) return;
  mode_ = Mode::Memory;
  position_ = 0;
  capacity_ = 0;
  cell_->block = block;
  attached_ = true;
}

const TDataStream::Cell& TDataStream::CreateMemory() {
  mode_ = Mode::Memory;
  position_ = 0;
  capacity_ = kMemoryStep;
  auto block = std::make_unique<MemoryBlock>(static_cast<std::size_t>(kMemoryStep));
  // With no memory behind the block the stream is marked unattached, so later writes answer -1
  // instead of reaching through a null block.
  if (block->IsEmpty()) {
    cell_->block = nullptr;
    attached_ = false;
    return *cell_;
  }
  created_ = std::move(block);
  cell_->block = created_.get();
  attached_ = true;
  return *cell_;
}

std::unique_ptr<MemoryBlock> TDataStream::TakeBlock() {
  // A block that came through AttachMemory is not in created_, so the answer is then null and the
  // stream stays attached.
  if (created_) {
    cell_->block = nullptr;
    attached_ = false;
  }
  return std::move(created_);
}

// The capacity grows by fixed steps, as the stored data expects, but the block
// beneath it at least doubles, so that writing n bytes costs O(n) in all.
std::int32_t TDataStream::WriteMemory(const void* data, std::int32_t length) {
  MemoryBlock* block = cell_->block;
  // Added in 64 bits, since position and length together can pass INT32_MAX.
  const std::int64_t end = static_cast<std::int64_t>(position_) + length;
  if (end > static_cast<std::int64_t>(MemoryBlock::kMaxSize)) return -1;
  std::int64_t capacity = capacity_;
  while (capacity < end) capacity += kMemoryStep;
  const std::size_t need = static_cast<std::size_t>(capacity);
  if (need > block->Size()) {
    // From 16384 bytes, a write ending at 40000 needs 49152, more than the doubled 32768, so the
    // block gets 49152. One byte past 49152 needs 65536, but the block goes to 98304.
    const std::size_t doubled = block->Size() > MemoryBlock::kMaxSize / 2 ? MemoryBlock::kMaxSize : block->Size() * 2;
    // When the doubled size is refused, the bare need is tried before giving up. Position and
    // capacity have not changed yet, so a failure leaves them as they were.
    if (!block->Resize(need > doubled ? need : doubled) && !block->Resize(need)) return -1;
  }
  capacity_ = static_cast<std::int32_t>(std::min<std::int64_t>(capacity, static_cast<std::int64_t>(MemoryBlock::kMaxSize)));
  if (length > 0) {
    BlockLock lock(*block);
    std::memcpy(lock.As<unsigned char>() + position_, data, static_cast<std::size_t>(length));
  }
  position_ += length;
  return length;
}

std::int32_t TDataStream::ReadMemory(void* buffer, std::int32_t size) {
  MemoryBlock* block = cell_->block;
  const std::int64_t left = static_cast<std::int64_t>(block->Size()) - position_;
  // With 10 bytes in the block and position 4, a request for 16 gives 6; at the end it gives 0.
  const std::int32_t count = static_cast<std::int32_t>(left < size ? (left > 0 ? left : 0) : size);
  if (count > 0) {
    BlockLock lock(*block);
    std::memcpy(buffer, lock.As<unsigned char>() + position_, static_cast<std::size_t>(count));
  }
  position_ += count;
  return count;
}

std::int64_t TDataStream::BytesLeft() const {
  if (!attached_) return 0;
  if (mode_ == Mode::Memory) return static_cast<std::int64_t>(cell_->block->Size()) - position_;
  struct stat info {};
  if (::fstat(cell_->descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return kUnknownSizeCap;
  // A move of 0 from the current place only asks for the offset, which need not be 0 if the caller
  // used the descriptor before attaching it.
  const off_t at = ::lseek(cell_->descriptor, 0, SEEK_CUR);
  if (at < 0) return kUnknownSizeCap;
  const std::int64_t left = static_cast<std::int64_t>(info.st_size) - static_cast<std::int64_t>(at);
  return left > 0 ? left : 0;
}

// A descriptor may take or give fewer bytes than asked (a signal, a pipe, a
// nearly full disk); the loops go on until the whole count is done or the
// descriptor reports an end or an error, so that a short count always means
// the data did not all pass.
std::int32_t TDataStream::Write(const void* data, std::int32_t length) {
  if (!attached_ || length < 0 || (length > 0 && !data)) return -1;
  if (mode_ == Mode::Memory) return WriteMemory(data, length);
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::int32_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(cell_->descriptor, bytes + done, static_cast<std::size_t>(length - done));
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 also ends the loop, which could otherwise spin without progress.
    if (n <= 0) return done > 0 ? done : -1;
    done += static_cast<std::int32_t>(n);
  }
  return done;
}

std::int32_t TDataStream::Read(void* buffer, std::int32_t size) {
  if (!attached_ || size < 0 || (size > 0 && !buffer)) return -1;
  if (mode_ == Mode::Memory) return ReadMemory(buffer, size);
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::int32_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(cell_->descriptor, bytes + done, static_cast<std::size_t>(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done > 0 ? done : -1;
    // The end of the data is no error: the count so far is returned, which may be 0, while -1 is
    // kept for failures.
    if (n == 0) break;
    done += static_cast<std::int32_t>(n);
  }
  return done;
}
