/*
 * Turns a step and a range into whole positions, and positions into text and back. MakeSpinScale
 * derives the offset and upper bound; SpinText and SpinPosition apply the same offset in opposite
 * directions, and both turn away a scale not marked valid. Doubles become positions through
 * TruncSaturated, because a plain cast of a value outside the int range is undefined.
 */
#include "app/platform/spin_scale.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/platform/c_locale.h"

SpinScale MakeSpinScale(float step, float minimum, float maximum) {
  if (step == 0 || !std::isfinite(step)) return {};
  SpinScale scale;
  scale.step = step;
  scale.offset = TruncSaturated(static_cast<double>(minimum) / step);
  // The truncated offset is subtracted before the second truncation: for 0.1f over 0.1f .. 30 the
  // quotient is just under 300, less 1 is just under 299, so upper is 298.
  scale.upper = TruncSaturated(static_cast<double>(maximum) / step - scale.offset);
  scale.valid = true;
  return scale;
}

int TruncSaturated(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0) return INT_MAX;
  // Values between this bound and -2147483648 still truncate to INT_MIN, so the cast below can
  // take them.
  if (v <= -2147483649.0) return INT_MIN;
  return static_cast<int>(v);
}

int AddSaturated(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

int ClampBetween(int p, int a, int b) { return std::clamp(p, std::min(a, b), std::max(a, b)); }

int SpinDelta(bool increment, int lower, int upper, int pos) {
  if (increment) {
    if (lower < upper && pos < upper) return 1;
    if (upper < lower && upper < pos) return -1;
  } else {
    if (lower < upper && lower < pos) return -1;
    if (upper < lower && pos < lower) return 1;
  }
  return 0;
}

bool IsSpinFormat(const char* format) {
  if (!format) return false;
  int conversions = 0;
  for (const char* c = format; *c; ++c) {
    if (*c != '%') continue;
    if (*++c == '%') continue;
    while (*c && std::strchr("-+ #0", *c)) ++c;
    while (*c >= '0' && *c <= '9') ++c;
    if (*c == '.') {
      ++c;
      while (*c >= '0' && *c <= '9') ++c;
    }
    if (*c == 'l') ++c;
    // strchr also finds the terminating null, so the end of the text is tested first; a lone % at
    // the end is refused here.
    if (!*c || !std::strchr("fFeEgGaA", *c)) return false;
    ++conversions;
  }
  return conversions == 1;
}

std::string SpinText(const char* format, const SpinScale& scale, int pos) {
  if (!scale.valid || !IsSpinFormat(format)) return {};
  const double value = (static_cast<double>(pos) + scale.offset) * scale.step;
  char text[kSpinTextLength + 1];
  CNumericScope c;
  if (std::snprintf(text, sizeof text, format, value) < 0) return {};
  return text;
}

std::optional<int> SpinPosition(std::string_view text, const SpinScale& scale, int lower, int upper) {
  if (!scale.valid) return std::nullopt;
  // An embedded null ends the text early. The cut comes before the commas are dropped, so they
  // count towards the limit.
  text = text.substr(0, std::min(text.find('\0'), kSpinTextLength));
  if (text.empty()) return std::nullopt;
  std::string digits;
  std::remove_copy(text.begin(), text.end(), std::back_inserter(digits), ',');
  double number = strtod_l(digits.c_str(), nullptr, CLocale());
  if (std::isnan(number)) number = 0;
  // Rounded to float, as the position is kept: 15.3 / 0.1f - 1 is a hair
  // below 152 in double, 152 in float.
  double a = number / scale.step - scale.offset;
  // A larger value skips the conversion, as float cannot hold it; the clamp below brings it into
  // range.
  if (std::fabs(a) <= FLT_MAX) a = static_cast<float>(a);
  a = std::clamp(a, static_cast<double>(std::min(lower, upper)), static_cast<double>(std::max(lower, upper)));
  return TruncSaturated(a);
}
