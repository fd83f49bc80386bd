#pragma once
// The keys long loops poll (Escape stops a render, Space hides its dialog,
// Shift and Ctrl change a drag). The window system records their state as
// its events pass; without one every key is up.
enum class Key { Escape, Space, Shift, Ctrl };

bool IsKeyDown(Key key);
// Recorded by the window system's event filter, or by a test.
void SetKeyDown(Key key, bool down);
// Every key up again (the window system lost the keyboard).
void ReleaseAllKeys();
// One press of Escape without a keyboard: the next IsKeyDown(Escape) reads
// it down and takes it, so no wait for the release ever blocks. Safe to call
// from a signal handler.
void PressEscapeOnce();

// Handles the pending events of the window system without running any
// command: user input and close requests are swallowed (the key state above
// still sees the keys). Long loops call it between units of work; nothing
// without a window system.
void PumpEvents();

// Waits until Escape is up, pumping events, so that a press that started an
// operation does not stop it at once. Gives up after timeoutMs on the
// program's clock.
void WaitForEscapeRelease(int timeoutMs = 5000);
