// Any bytes as a file header of any kind: the reader answers 0 or a version
// and reads only what the data holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/scene/file_header.h"
#include "fuzz/memory_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kinds[] = {"psg", "vob", "mat", "atm", "fnc", "flt", "clr", "veg"};
  if (size == 0) return 0;
  MemoryInput in(data + 1, size - 1);
  std::string description, name;
  const int version = ReadFileHeader(in.Stream(), kinds[data[0] % 8], &description, &name);
  if (version != 0 && version != 12 && version != 20 && version != 25) __builtin_trap();
  if (description.size() > kHeaderDescriptionLimit || name.size() > kHeaderNameLimit) __builtin_trap();
  return 0;
}
