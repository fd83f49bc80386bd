#pragma once
// The libraries raise their own message boxes (out of memory, unknown plant
// species). They have no window system, so they go through this one hook; the
// program installs a handler that shows a real box on its GUI thread.

enum class KorMessageKind { Warning, Error, Information };

using KorMessageHandler = void (*)(const char* caption, const char* text, KorMessageKind kind);

extern "C" {
// Installs a handler (null restores the default, which writes to standard
// error) and returns the previous one.
KorMessageHandler KorSetMessageHandler(KorMessageHandler handler);
// Shows a message through the installed handler. Callable from any thread.
void KorShowMessage(const char* caption, const char* text, KorMessageKind kind);
}
