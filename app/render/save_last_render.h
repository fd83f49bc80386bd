#pragma once
// Writing "Last render" to a picture file: the part of the display picture
// that holds the render, as a picture of its own, with the scene's options.
#include <cstdint>
#include <string>

#include "app/render/display_picture.h"

class Image;

struct PictureFileOptions {
  std::int32_t format = 0;  // 0 BMP, 1 GIF, 2 JPEG, 3 Targa
  std::int32_t depth = 24;
  std::int32_t quality = 80;
  bool dither = true;
};

// The rectangle within a width × height picture; all zero when it is not one
// (right ≤ left, bottom ≤ top, negative or beyond the picture size limit),
// since it comes from a scene file.
PictureRect ClipToPicture(const PictureRect& rect, std::int32_t width, std::int32_t height);

// Writes display's DisplayRect part to path. Nothing happens without a
// picture of at least one pixel or without a rectangle in it. True when the
// file was written; the last-render record then names it, so that a resume
// can load it back.
bool SaveLastRender(const DisplayPicture& display, const std::string& path, const PictureFileOptions& options);

// The way back: a picture written by SaveLastRender becomes rows rect.top
// on of display (sized rect.right × rect.bottom, forced, by the caller),
// from column rect.left, each cut to both pictures. False, display
// untouched, when rect is no rectangle (it comes from a scene file).
bool RestoreDisplayRows(DisplayPicture& display, const Image& picture, const PictureRect& rect);
