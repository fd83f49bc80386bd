#pragma once
// A number typed into an edit control, read as a float within bounds.
#include <string_view>

// Reads text as a decimal number in the C locale whatever the process
// locale is (leading blanks skipped, reading stops at the first character
// that does not fit, no number reads 0). The exponent after the first "e"
// (else the first "E") is clamped to -19..19 first. The result is maximum
// when it is greater, minimum when it is smaller or not a number. A value
// beyond the float range reads as an infinity of its sign.
float TextToFloat(std::string_view text, float minimum, float maximum);
