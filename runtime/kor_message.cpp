/*
 * Keeps the one message handler of the process in an atomic pointer, so it can be swapped while
 * other threads show messages. The pointer is never null, which lets a message be passed on
 * without a check.
 */
#include "runtime/kor_message.h"

#include <atomic>
#include <cstdio>

namespace {
void WriteToStandardError(const char* caption, const char* text, KorMessageKind kind) {
  const char* label = kind == KorMessageKind::Error     ? "error"
                      : kind == KorMessageKind::Warning ? "warning"
                                                        : "information";
  std::fprintf(stderr, "%s: %s: %s\n", caption ? caption : "", label, text ? text : "");
}

constinit std::atomic<KorMessageHandler> handler{&WriteToStandardError};
}  // namespace

extern "C" KorMessageHandler KorSetMessageHandler(KorMessageHandler h) {
  KorMessageHandler previous = handler.exchange(h ? h : &WriteToStandardError);
  // The default is reported as null, the same value that restores it, so a caller can hand the
  // result back later.
  return previous == &WriteToStandardError ? nullptr : previous;
}

extern "C" void KorShowMessage(const char* caption, const char* text, KorMessageKind kind) {
  handler.load()(caption, text, kind);
}
