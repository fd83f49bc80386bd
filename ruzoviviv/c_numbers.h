#pragma once
// Numbers in turtle strings are read and written as the C library does in the
// "C" locale, whatever locale the process runs under: the program sets its
// locale from the environment, and a decimal comma would break every string.
#include <initializer_list>
#include <string>

// atof on the bytes [begin, end): leading blanks skipped, "+" or "-" taken, the
// longest numeric prefix read; 0 when there is none.
double ParseNumberPrefix(const char* begin, const char* end);
// atol on the bytes [begin, end), the same way.
long ParseIntegerPrefix(const char* begin, const char* end);

// One argument of FormatC: a float or double for "%f", an integer for "%d".
struct FormatArg {
  FormatArg(double v) : real(v), integer(static_cast<long>(v)), is_integer(false) {}
  FormatArg(float v) : FormatArg(static_cast<double>(v)) {}
  FormatArg(int v) : real(v), integer(v), is_integer(true) {}
  double real;
  long integer;
  bool is_integer;
};

// sprintf for the formats the texts use ("%.02f", "%.2f", "%.0f", "%2d", "%d",
// "%%"), always with a decimal point.
std::string FormatC(const char* format, std::initializer_list<FormatArg> args);
