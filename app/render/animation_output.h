#pragma once
// The animation render's output: two process-wide slots that the output
// (AVI or a picture sequence) fills before the render and the render driver
// calls, and the names an output path gives.
#include <string>

struct TPaysage;

using AnimationFrameFunction = bool (*)(TPaysage* scene, int frame, char* pixels, int size);
using AnimationEndFunction = bool (*)();

extern AnimationFrameFunction AnimationFrameCallback;
extern AnimationEndFunction AnimationEndCallback;

// Empties both slots.
void ClearAnimationCallbacks();

// Where the extension of the path's file name begins (its last '.'), or
// npos when the file name has none: a '.' in a folder name is no extension.
std::size_t FileExtensionAt(const std::string& path);

// The animation state file of an output path: its file name's extension
// replaced by ".prv", or ".prv" appended when it has none.
std::string MakeResumeFileName(const std::string& animationPath);

// Whether the path's file-name extension begins with "avi", case ignored:
// such a path is written as AVI, any other as a picture sequence.
bool IsAviOutputPath(const std::string& path);
