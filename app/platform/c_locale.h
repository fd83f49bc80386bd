#pragma once
// The C locale, for numbers in text that keep the point whatever locale the
// process runs in (Qt sets it from the environment).
#include <locale.h>

locale_t CLocale();

// Makes the calling thread print and read numbers in the C locale while it
// lives (printf and strtod keep their point under de_DE).
class CNumericScope {
 public:
  CNumericScope() : previous_(uselocale(CLocale())) {}
  ~CNumericScope() { uselocale(previous_); }
  CNumericScope(const CNumericScope&) = delete;
  CNumericScope& operator=(const CNumericScope&) = delete;

 private:
  locale_t previous_;
};
