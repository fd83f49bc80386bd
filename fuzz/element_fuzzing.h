#pragma once
// What every element reader's fuzz target shares: the program folder is an
// empty temporary folder, so a picture named by a body is never found, and
// the question that follows (50103) is answered Cancel: picture layers and
// picture materials fail fast. A body that reads is written again, and what
// was written must read again.
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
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

// Runs use on a memory stream over the input; 0 when the input cannot be
// had in memory.
template <class Use>
int WithInputStream(const std::uint8_t* data, std::size_t size, Use use) {
  PrepareElementFuzzing();
  MemoryBlock block(size);
  if (size > 0) {
    if (block.IsEmpty()) return 0;
    BlockLock lock(block);
    std::memcpy(lock.Bytes(), data, size);
  }
  TDataStream in;
  in.AttachMemory(&block);
  use(in);
  return 0;
}

// read may take an older form than write gives; readBack reads the form
// write gives.
template <class T, class Read, class Write, class ReadBack>
int FuzzConvertingReader(const std::uint8_t* data, std::size_t size, Read read, Write write, ReadBack readBack) {
  return WithInputStream(data, size, [&](TDataStream& in) {
    T value;
    if (!read(value, in)) return;
    TDataStream out;
    out.CreateMemory();
    if (!write(value, out)) abort();
    std::unique_ptr<MemoryBlock> written = out.TakeBlock();
    TDataStream again;
    again.AttachMemory(written.get());
    T back;
    if (!readBack(back, again)) abort();
  });
}

template <class T, class Read, class Write>
int FuzzElementReader(const std::uint8_t* data, std::size_t size, Read read, Write write) {
  return FuzzConvertingReader<T>(data, size, read, write, read);
}
