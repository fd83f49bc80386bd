/*
 * Holds one process-wide handler and passes hint text to it; with none installed the text is
 * dropped.
 */
#include "app/platform/status_hint.h"

#include "app/platform/message_box.h"

namespace {
constexpr std::size_t kHintSize = 200;

std::function<void(const std::string&)>& Handler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}
}  // namespace

void SetStatusHintHandler(std::function<void(const std::string&)> handler) { Handler() = std::move(handler); }

void SetStatusHint(const std::string& text) {
  if (Handler()) Handler()(text);
}

std::string CommandHint(int id) {
  const char* text = MessageText(id);
  // substr stops at the text's end, so a shorter text comes back whole.
  return text ? std::string(text).substr(0, kHintSize) : std::string();
}
