/*
 * Reads and writes numbers without consulting the process locale. Parsing strips blanks and the
 * sign by hand, then lets from_chars take the longest prefix within the given range, so the bytes
 * need no terminator. Formatting walks the format once and takes the arguments in order.
 */
#include "ruzoviviv/c_numbers.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <stdlib.h>
#include <string>
#include <cstddef>
#include <system_error>

namespace {
bool IsCBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Skips blanks and one sign; false when what follows cannot start a number.
bool SkipToDigits(const char*& p, const char* end, bool& negative) {
  while (p < end && IsCBlank(*p)) ++p;
  negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  // A second sign is refused here because from_chars accepts a minus itself: "+-5" would otherwise
  // give -5 instead of 0.
  return p < end && *p != '+' && *p != '-';
}
}  // namespace

double ParseNumberPrefix(const char* begin, const char* end) {
  const char* p = begin;
  bool negative;
  if (!SkipToDigits(p, end, negative)) return 0.0;
  double value = 0.0;
  auto [stop, ec] = std::from_chars(p, end, value, std::chars_format::general);
  if (ec == std::errc::invalid_argument) return 0.0;
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone here; the C library gives infinity
    // or the nearest tiny value.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    // The copy ends where the number does and adds the terminator strtod_l needs; "1.5e400"
    // becomes infinity and "2e-400" becomes 0.
    std::string digits(p, stop);
    value = strtod_l(digits.c_str(), nullptr, c_locale);
  }
  return negative ? -value : value;
}

long ParseIntegerPrefix(const char* begin, const char* end) {
  const char* p = begin;
  bool negative;
  if (!SkipToDigits(p, end, negative)) return 0;
  long value = 0;
  auto [stop, ec] = std::from_chars(p, end, value);
  (void)stop;
  // A number too large for a long gives 0, just as text without digits does.
  if (ec != std::errc()) return 0;
  return negative ? -value : value;
}

std::string FormatC(const char* format, std::initializer_list<FormatArg> args) {
  std::string out;
  auto next = args.begin();
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    ++p;
    if (*p == '%') {
      out += '%';
      continue;
    }
    // Without a precision, six decimals are written. The digit loops absorb leading zeros, so
    // "%.02f" gives precision 2.
    int width = 0, precision = 6;
    while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
    if (*p == '.') {
      ++p;
      precision = 0;
      while (*p >= '0' && *p <= '9') precision = precision * 10 + (*p++ - '0');
    }
    char digits[400];
    char* stop = digits;
    // With the arguments used up, the conversion writes no digits, only its padding.
    if (next != args.end()) {
      const FormatArg& a = *next++;
      if (*p == 'd')
        stop = std::to_chars(digits, digits + sizeof digits, a.is_integer ? a.integer : static_cast<long>(a.real)).ptr;
      else
        stop = std::to_chars(digits, digits + sizeof digits, a.real, std::chars_format::fixed, precision).ptr;
    }
    // Pads on the left and never cuts: "%2d" turns 9 into " 9" and leaves 42 as it is.
    for (int pad = width - static_cast<int>(stop - digits); pad > 0; --pad) out += ' ';
    out.append(digits, stop);
    // A format that ends inside a conversion stops here, before the loop would step past its
    // terminator.
    if (*p == '\0') break;
  }
  return out;
}
