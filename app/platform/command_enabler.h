#pragma once
// Asks, before a menu opens or an accelerator sends, whether a command may
// run: the window that handles the command decides through its enabler.
#include <optional>
#include <string>

class TCommandEnabler {
 public:
  static constexpr unsigned kNonSender = 2;  // asked for a key, not by a control

  TCommandEnabler(int id, unsigned flags = 0) : id_(id), flags_(flags) {}

  int Id() const { return id_; }
  unsigned Flags() const { return flags_; }
  void Enable(bool enable = true) {
    enabled_ = enable;
    handled_ = true;
  }
  void SetCheck(bool checked) {
    checked_ = checked;
    handled_ = true;
  }
  void SetText(const std::string& text) {
    text_ = text;
    handled_ = true;
  }

  bool Handled() const { return handled_; }
  bool Enabled() const { return enabled_; }
  const std::optional<bool>& Checked() const { return checked_; }
  const std::optional<std::string>& Text() const { return text_; }

 private:
  int id_;
  unsigned flags_;
  bool handled_ = false;
  bool enabled_ = true;
  std::optional<bool> checked_;
  std::optional<std::string> text_;
};
