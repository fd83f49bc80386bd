#include "app/scene/fixed_text.h"

#include <charconv>

std::string FixedText(double value, int decimals) {
  // Large enough for any double with its integer part in full.
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}
