#pragma once
// The arithmetic of the float spin control. Its positions run from 0 to an
// upper bound; position p stands for the value (p + offset) x step, which
// the buddy edit shows printed with a printf format. Text is printed and
// read in the C locale whatever locale the process runs in, so that a text
// the control wrote reads back as the position it came from.
#include <optional>
#include <string>
#include <string_view>

struct SpinScale {
  float step = 0;
  int offset = 0;  // the minimum's position: trunc(minimum / step)
  int upper = 0;   // the highest position: trunc(maximum / step - offset); below 0 when maximum < minimum
  bool valid = false;  // false: the step was refused and the range is 0..0
};

// The buddy's text holds at most this many characters.
constexpr std::size_t kSpinTextLength = 19;

// The scale of step over minimum .. maximum. The quotients are taken in
// double and truncated toward zero (in float 30 / 0.1f rounds to 300, one
// position too many); they saturate to the int range. A step of 0 or one
// that is not finite is refused: offset 0, upper 0, not valid.
SpinScale MakeSpinScale(float step, float minimum, float maximum);

// v truncated toward zero, saturated to the int range; NaN gives 0.
int TruncSaturated(double v);
// a + b, saturated to the int range.
int AddSaturated(int a, int b);
// p held between a and b, whichever of the two is the lower.
int ClampBetween(int p, int a, int b);

// The position change of one step on the increment or decrement arrow from
// pos in lower .. upper, or in an inverted range (upper < lower) towards
// upper; 0 at the range's end.
int SpinDelta(bool increment, int lower, int upper, int pos);

// True when format prints one double: a single %f, %e, %g or %a conversion
// (flags, width and precision as digits, an optional l), any other text and %%.
bool IsSpinFormat(const char* format);
// The buddy's text for position pos: format applied to (pos + offset) x step,
// cut to kSpinTextLength characters. Empty when the scale was refused or the
// format prints no single double.
std::string SpinText(const char* format, const SpinScale& scale, int pos);
// The position a buddy text stands for, held between lower and upper; none
// for an empty text or a refused scale. Only the first kSpinTextLength
// characters count and commas are left out (1,250.5 reads 1250.5); the
// leading number is read, 0 when there is none or it is not a number.
std::optional<int> SpinPosition(std::string_view text, const SpinScale& scale, int lower, int upper);
