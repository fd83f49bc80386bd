#pragma once
// Choosing where a picture goes and how it is written. For now the save
// dialog alone and the format read from the name: the picture-option dialog
// joins later and takes these bodies over, with the same calls.
#include <cstdint>
#include <string>

class TWindow;

// "Save picture as": the platform's save dialog on path, in the program's
// Pictures folder. True when the user confirmed; path is then the chosen
// one. The option record is handed on for the options dialog; until it
// exists the record stays as passed.
bool SavePictureAsDialog(TWindow* parent, std::string& path, std::int32_t* format, std::int32_t* depth,
                         std::int32_t* quality, std::uint8_t* dither);

// The options of a picture about to be written at path; false when the user
// cancels. Until the options dialog exists: the format follows the file
// name's extension ("bmp", "gif", "jpg", "tga" in any case; none: BMP;
// another: kept), a GIF takes 8 bits and a JPEG 24, the rest stays.
bool SavePictureOptions(TWindow* parent, const std::string& path, std::int32_t* format, std::int32_t* depth,
                        std::int32_t* quality, std::uint8_t* dither);
