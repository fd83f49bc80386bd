#pragma once
// File names compared as the system compares them: ASCII letters whatever
// their case, and `/` and `\` as one separator. Every other byte (Latin-1
// letters too) must be the same, and nothing is normalised: a trailing or a
// doubled separator counts as a byte of its own.
#include <string_view>

inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

bool SamePathName(std::string_view a, std::string_view b);
