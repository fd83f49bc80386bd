#pragma once
// The animation render's AVI output: the writer behind the two callbacks
// the render driver calls, set up for a fresh file or for one an
// interrupted render left. Boxes are the caller's.
#include <cstdint>

struct TPaysage;
struct TEnvironment;

using AviFrameCallback = bool (*)(TPaysage* scene, int frame, char* pixels, int size);
using AviEndCallback = bool (*)();

// Prepares a new file at the path for frames of the settings' picture size
// at the scene's rate, in the current options' compression, and fills both
// slots. False (slots untouched) when the temporary file cannot be made.
bool InitAVISave(const char* path, TPaysage* scene, TEnvironment* settings, int first, int last,
                 AviFrameCallback* frameSlot, AviEndCallback* endSlot);
// Continues the file at the path: it must be one of ours with one video
// stream of the settings' size, OpenDML or not; its frames are copied one
// by one as they are, in their compression, into a new temporary file,
// which the handed frames follow.
// False, the file untouched and the slots too, for anything else.
bool InitAVIResume(const char* path, TPaysage* scene, TEnvironment* settings, int first, int last,
                   AviFrameCallback* frameSlot, AviEndCallback* endSlot);

// Lowers the size of the next files' RIFF parts (tests).
void SetAviPartSizeForTests(std::uint64_t bytes);
