#pragma once
// Names live in fixed fields of the stored records: a text is cut to the
// field, always zero-terminated, and the rest of the field is zero so that
// records written from it never carry stale bytes.
#include <cstddef>
#include <cstring>

template <std::size_t N>
void SetFixedName(char (&field)[N], const char* text) {
  static_assert(N > 0);
  std::memset(field, 0, N);
  if (text) std::memcpy(field, text, strnlen(text, N - 1));
}
