#pragma once
// Choosing where a picture goes and how it is written: the save dialog in
// the program's Pictures folder, then the picture's options. A false return
// leaves the caller's path and options as they were.
#include <cstdint>
#include <string>

class TWindow;

// "Save picture as": the platform's save dialog on path; a file that exists
// asks 50104 (OK, Cancel) first; then the options dialog on the chosen name
// and the caller's four values. True when both were confirmed; path is then
// the chosen one.
bool SavePictureAsDialog(TWindow* parent, std::string& path, std::int32_t* format, std::int32_t* depth,
                         std::int32_t* quality, std::uint8_t* dither);

// "Save animation as": the same dialog in the Animations folder for an AVI
// file or a picture sequence, with 50104 for a file that exists; no
// options. True when a name was chosen; path is then that name.
bool SaveAnimationAsDialog(TWindow* parent, std::string& path);

// The options dialog alone, for a picture about to be written at path;
// false when the user cancels.
bool SavePictureOptions(TWindow* parent, const std::string& path, std::int32_t* format, std::int32_t* depth,
                        std::int32_t* quality, std::uint8_t* dither);
