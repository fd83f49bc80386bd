#pragma once
// What every element reader's fuzz target shares: the program folder is an
// empty temporary folder, so a picture named by a body is never found, and
// the question that follows (50103) is answered Cancel: picture layers and
// picture materials fail fast. A body that reads is written again, and what
// was written must read again.
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "app/scene/data_stream.h"
#include "engine/foundation/memory_block.h"
#include "engine/foundation/paths.h"
#include "fuzz/reader_fuzzing.h"

inline void PrepareElementFuzzing() {
  static const bool once = [] {
    PrepareReaderFuzzing();
    char folder[] = "/tmp/kor-element-fuzz-XXXXXX";
    if (!mkdtemp(folder)) abort();
    setenv("KOR2_HOME", folder, 1);
    SetCheminInEngine(folder);
    return true;
  }();
  (void)once;
}

template <class T, class Read, class Write>
int FuzzElementReader(const std::uint8_t* data, std::size_t size, Read read, Write write) {
  PrepareElementFuzzing();
  MemoryBlock block(size);
  if (size > 0) {
    if (block.IsEmpty()) return 0;
    BlockLock lock(block);
    std::memcpy(lock.Bytes(), data, size);
  }
  TDataStream in;
  in.AttachMemory(&block);
  T value;
  if (!read(value, in)) return 0;
  TDataStream out;
  out.CreateMemory();
  if (!write(value, out)) abort();
  std::unique_ptr<MemoryBlock> written = out.TakeBlock();
  TDataStream again;
  again.AttachMemory(written.get());
  T back;
  if (!read(back, again)) abort();
  return 0;
}
