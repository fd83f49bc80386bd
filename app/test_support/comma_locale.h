#pragma once
// Switches the process to de_DE.UTF-8 (a decimal comma) while it lives, for
// tests of text that must keep the C locale's point; Ok() is false when the
// locale is missing (setup.sh generates it).
#include <clocale>
#include <string>

class CommaLocale {
 public:
  CommaLocale() {
    const char* before = std::setlocale(LC_ALL, nullptr);
    saved_ = before ? before : "C";
    ok_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;
  bool Ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_ = false;
};
