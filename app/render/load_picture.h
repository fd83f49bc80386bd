#pragma once
// The one way a picture file becomes an Image: the names that mean no
// picture, a missing file looked for in two other places (asking before one
// is used instead), pictures already loaded shared through the engine's list
// of pictures in use, and the reader chosen by the extension (bmp, tga, jpg,
// gif, dem; any case).
//
// The caller's path keeps its case: the extension is compared ignoring case,
// and a file whose name differs only in case is found and opened silently.
#include <cstddef>
#include <string>

#include "engine/foundation/image.h"

// The item file the visual browser opened last (empty until it opens one):
// its folder is the first place a missing picture is looked for.
void SetLastBrowserItemFile(const std::string& path);
std::string LastBrowserItemFile();

// Loads the picture at path into result under the kind type (the key of
// the list of pictures in use, which bypassList skips). progress goes to the
// reader; rawDem reads DEM elevations raw instead of as grey levels.
//   - "None", "none", "Aucune" or "aucune" after the last separator: the
//     default picture, true, nothing read.
//   - A path longer than an Image's name (143 characters): false (cut, two
//     could share one entry of the list).
//   - No file at path: first the browser's last folder with the same name
//     (shared from the list when there, without a question), then the
//     program folder's Bitmaps. Found: message 50200, Yes puts the found
//     file's path into path and loads it, No gives the default picture named
//     path (true), Cancel false. Not found: message 50103, OK gives the
//     default picture named path (true), Cancel false.
//   - In the list under type: shared, true.
//   - Otherwise the reader's answer; false for another extension or none.
// result is unchanged whenever the answer is false.
bool LoadPicture(std::string& path, Image& result, ImageType type, bool progress, bool rawDem, bool bypassList);

// A path shortened for a label of n characters (the terminator included,
// as the system counts): the path itself when shorter than n; else the
// drive letter and ":\..\" (or "/../" for a path from the root) followed by
// as many trailing components as fit; else, or for a relative path, the
// file name alone, cut to n - 1 characters. Either separator ends a
// component.
std::string ShortenPathForDisplay(const std::string& source, std::size_t n);
