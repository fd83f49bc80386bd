#pragma once
// Pictures that files name by path: a material's colour picture, the grey
// pictures of bumps and function layers.
#include "engine/foundation/image.h"

// The kind a file's picture is asked in.
inline constexpr ImageType kGreyPicture = 1;

// Loads the picture that path names (relative to the program folder, or
// absolute; either separator) into picture as kind (kColourImage, or
// kGreyPicture for a grey one). Unless bypassList, a picture of that file
// already in the list of pictures in use is shared: in the kind asked, or
// in colour and converted for a grey one. Otherwise LoadPicture reads it
// (progress, rawDem and bypassList go to it, with its questions for a
// missing file); a grey one is converted, a colour one registered in the
// list. On failure, message 50100 with the absolute path when
// reportFailure, and false with picture as it was.
bool LoadPictureByPath(Image& picture, const char* path, ImageType kind, bool progress, bool reportFailure,
                       bool rawDem, bool bypassList);

// Makes a colour picture an 8-bit grey one: g = 0.5 red + 0.35 green +
// 0.15 blue, its range (whole levels) stretched to 0..255; a uniform picture
// keeps its own level. The picture is then registered in the list of
// pictures in use as grey. A grey picture is left as it is; a grey picture
// of the same file in the list is shared instead. False, with the picture
// unchanged, when its pixels cannot be had.
bool ConvertPictureToGrey(Image& picture);
