/*
 * Compares two names byte by byte, after unequal lengths have been ruled out.
 */
#include "engine/foundation/same_path_name.h"

namespace {
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool SamePathName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Two separators match whichever they are; other pairs must agree after ASCII lowering.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(IsPathSeparator(a[i]) && IsPathSeparator(b[i])) && LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}
