#pragma once
// Every window the program creates gets a handle of its own, never given to
// another window again, so a stored handle of a closed window stays
// recognisable as that window's.
#include <cstdint>

using WindowHandle = std::uint64_t;
constexpr WindowHandle kNoWindow = 0;

// A fresh handle, from any thread.
WindowHandle NewWindowHandle();

// The modeless dialog activated last. Written on the GUI thread, read by the
// drawing thread while it idles; the render preparation clears it.
WindowHandle CurrentModelessDialog();
void SetCurrentModelessDialog(WindowHandle handle);
