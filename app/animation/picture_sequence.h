#pragma once
// An animation written as one picture a frame, named after the output path
// with the frame's time in it: flight.bmp at 15 frames a second gives
// flight_0002-07.bmp for frame 37 (2 s and 7 frames).
#include <optional>
#include <string>

struct TPaysage;
struct TEnvironment;

// The frame's file name: the path's file name split at its extension, with
// "_%04d-%02d." of the whole seconds and the frame within the second
// between. None when the file name has no extension.
std::optional<std::string> MakeSequenceFrameName(float framesPerSecond, int frame, const std::string& path);

// Whether a file name ends the way frame names do: four digits, '-', two
// digits and '.' at its last '-'.
bool IsSequenceFrameName(const std::string& name);

// Whether an animation with this output path is on the disk already: the
// AVI file, or any frame file of the sequence.
bool AnimationOutputExists(const std::string& path);

// Fills both animation slots with the sequence writer for frames of the
// settings' picture size; always true.
bool InstallPictureSequenceCallbacks(const char* path, const TEnvironment* settings);

// Writes one frame through the picture writer in the scene's picture
// format, depth, quality and dither (the writer's boxes on failure). False
// for a path without extension, a frame shorter than the installed size
// (nothing past size is read) or a failed write.
bool WriteSequenceFrame(TPaysage* scene, int frame, char* pixels, int size);
bool EndSequence();
