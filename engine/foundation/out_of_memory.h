#pragma once
// The engine's one report of exhausted memory. It goes through the message
// hook of the run-time (standard error by default); preview threads call it
// too, so the program's handler must show the box on the GUI thread. The
// caller goes on after it, usually with an empty block.
void MessageOutOfmemory();

inline constexpr const char* kOutOfMemoryCaption = "Korvandelmir";
inline constexpr const char* kOutOfMemoryText =
    "Out of memory ! Crash imminent... Save your landscape immediately under a new name, then exit.";
