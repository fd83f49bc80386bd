#include <cstring>

#include "runtime/kor_random.h"
#include "ruzoviviv/c_numbers.h"
#include "ruzoviviv/ruzoviviv.h"

namespace {
// A range's bounds must lie within this many bytes of their opening byte.
constexpr int kRangeField = 50;

// First `stop` byte among the next kRangeField bytes at p, before any NUL.
const char* FindInField(const char* p, char stop) {
  for (int i = 0; i < kRangeField && p[i] != '\0'; ++i)
    if (p[i] == stop) return p + i;
  return nullptr;
}

// End of the text that a bounded copy of the field at p would hold.
const char* FieldEnd(const char* p) {
  int i = 0;
  while (i < kRangeField && p[i] != '\0') ++i;
  return p + i;
}
}  // namespace

float ReadValue(char*& cursor) {
  if (*cursor == '(') {
    char* low = cursor + 1;
    char* colon = const_cast<char*>(FindInField(low, ':'));
    if (colon == nullptr) return static_cast<float>(ParseNumberPrefix(low, FieldEnd(low)));
    float a = static_cast<float>(ParseNumberPrefix(low, colon));
    char* high = colon + 1;
    char* close = const_cast<char*>(FindInField(high, ')'));
    if (close == nullptr) return a;
    float b = static_cast<float>(ParseNumberPrefix(high, close));
    cursor = close + 1;
    float r = static_cast<float>(KorRand()) * 0.0000305185f;
    return a + r * (b - a);
  }
  // The nearest of the three terminators wins; strchr never looks past the NUL.
  char* end = nullptr;
  for (char t : {'=', ',', ')'}) {
    char* found = std::strchr(cursor, t);
    if (found != nullptr && (end == nullptr || found < end)) end = found;
  }
  if (end == nullptr) return 0.0f;
  *end = '\0';
  float value = static_cast<float>(ParseNumberPrefix(cursor, end));
  cursor = end;
  return value;
}
