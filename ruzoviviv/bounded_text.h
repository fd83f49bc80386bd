#pragma once
// Every string the library builds goes through this builder: a piece is either
// appended whole or refused, so no string can outgrow the caller's buffer and no
// half-written command (half a range, half a bracket group) reaches it.
#include <cstddef>
#include <string>
#include <string_view>

// Longest turtle string the caller's buffer takes, its terminator aside.
inline constexpr std::size_t kMaxTurtleLength = 99999;

class BoundedText {
 public:
  explicit BoundedText(std::size_t limit = kMaxTurtleLength) : limit_(limit) { text_.reserve(256); }

  // Appends the whole piece, or nothing when it would pass the limit; a refusal
  // is remembered in overflowed().
  bool Append(std::string_view piece);
  bool Append(char c) { return Append(std::string_view(&c, 1)); }
  // Replaces the byte range [at, at + count) by `piece`, or changes nothing.
  bool Replace(std::size_t at, std::size_t count, std::string_view piece);
  void Clear() {
    text_.clear();
    overflowed_ = false;
  }
  bool Fits(std::size_t more) const { return text_.size() + more <= limit_; }

  const std::string& str() const { return text_; }
  std::string& mutable_str() { return text_; }
  const char* c_str() const { return text_.c_str(); }
  std::size_t size() const { return text_.size(); }
  std::size_t limit() const { return limit_; }
  void set_limit(std::size_t limit) { limit_ = limit; }
  bool overflowed() const { return overflowed_; }

 private:
  std::string text_;
  std::size_t limit_;
  bool overflowed_ = false;
};
