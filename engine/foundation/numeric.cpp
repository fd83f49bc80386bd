#include "engine/foundation/numeric.h"

#include <climits>
#include <cstring>

int E(float x) {
  if (x != x) return 0;
  // 2147483648.0f is exactly 2^31; (float)INT_MAX rounds to the same value.
  if (x >= 2147483648.0f) return INT_MAX;
  if (x < -2147483648.0f) return INT_MIN;
  int i = static_cast<int>(x);
  if (x < 0 && static_cast<float>(i) != x) {
    if (i == INT_MIN) return INT_MIN;
    --i;
  }
  return i;
}

void MyCopyMemory(char* destination, const char* source, long count) {
  // The pieces are the system's own (its copy once took at most 100000 bytes
  // at a time); they change nothing for the caller, and are kept so that a
  // copy is done exactly as the system does it.
  while (count > 100000) {
    std::memcpy(destination, source, 100000);
    destination += 100000;
    source += 100000;
    count -= 100000;
  }
  if (count > 0) std::memcpy(destination, source, static_cast<std::size_t>(count));
}
