#pragma once
// A view's caption bar and frame as pixels: the caption pictures (client
// width x 19) without their title, which the widget writes with the
// platform's fonts, and the six frame lines, each without its end point.
#include <cstdint>

#include "engine/foundation/colour.h"
#include "engine/foundation/pixel_buffer.h"

struct CaptionColour {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const CaptionColour&) const = default;
};

constexpr int kCaptionPictureHeight = 19;
constexpr int kCaptionLeftCapWidth = 17;
constexpr int kCaptionRightCapWidth = 22;

// The gradient colour of the strip that starts at column x of a caption
// `width` pixels wide; components clamped to 255 (narrow views overshoot).
CaptionColour CaptionStripColour(int x, int width, bool active);

// Fills the picture (its width is the client width, 19 rows): white, the
// gradient strips, the row lines, the two caps.
void PaintCaptionPicture(const PixelBuffer24& picture, bool active);

// Draws the frame lines onto a picture of the client area.
void DrawViewFrame(const PixelBuffer24& client, bool active);

// The title's colour: (200, 200, 255) inactive, white active.
CaptionColour CaptionTitleColour(bool active);
