#include "app/platform/text_to_float.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/platform/c_locale.h"

namespace {

// The integer after an exponent letter as strtol reads it: blanks, a sign,
// digits; saturated, since only its comparison with +-19 matters.
long ReadExponent(const std::string& text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (value < 1000) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

// Doubles from the largest float plus half its spacing on round to infinity.
float ToFloat(double value) {
  constexpr double kOverflow = static_cast<double>(FLT_MAX) + 0x1p103;
  if (std::isnan(value)) return NAN;
  if (value >= kOverflow) return INFINITY;
  if (value <= -kOverflow) return -INFINITY;
  return static_cast<float>(value);
}

}  // namespace

float TextToFloat(std::string_view text, float minimum, float maximum) {
  std::string work(text.substr(0, text.find('\0')));
  std::size_t letter = work.find('e');
  if (letter == std::string::npos) letter = work.find('E');
  if (letter != std::string::npos) {
    const long exponent = ReadExponent(work, letter + 1);
    if (exponent > 19) work.replace(letter + 1, std::string::npos, "19");
    else if (exponent < -19) work.replace(letter + 1, std::string::npos, "-19");
  }
  const float value = ToFloat(strtod_l(work.c_str(), nullptr, CLocale()));
  if (value > maximum) return maximum;
  if (value >= minimum) return value;
  return minimum;
}
