// Any bytes as a raw triangle file: imported, or refused with nothing made.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/scene/raw_import.h"
#include "engine/foundation/basic_object.h"
#include "fuzz/reader_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Made on the first input and kept, so each later run rewrites one file; mkstemp picks a fresh
  // name, so fuzzers running side by side do not share it.
  static const std::string path = [] {
    PrepareReaderFuzzing();
    char name[] = "/tmp/kor-raw-fuzz-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) abort();
    close(fd);
    return std::string(name);
  }();
  // Opening with "wb" empties the file, so no tail of a longer earlier input remains.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) abort();
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);
  std::unique_ptr<BasicObject> result;
  if (!ImportRawObject(result, path) && result) __builtin_trap();
  return 0;
}
