#pragma once
// Which handle lies under a view's picture point (the hit code that picks
// the mouse tool, the cursor and the tooltip), and the selection marks that
// show those handles. Picture coordinates; the view's GUI context is
// prepared here.
#include <vector>

#include "engine/foundation/pixel_buffer.h"
#include "engine/foundation/rect.h"

class ToolOwner;
class ViewCore;

struct PicturePoint {
  int x = 0;
  int y = 0;
  bool operator==(const PicturePoint&) const = default;
};

enum HitCode : int {
  kHitNothing = 0,
  kHitMove = 1,
  kHitRotateAxes = 3,   // the large trackball
  kHitRotateInView = 4, // the small one
  kHitResizeBoth = 5,   // corners
  kHitResizeVertical = 6,
  kHitResizeHorizontal = 7,
  kHitAreaMove = 8,
  kHitAreaTop = 9,
  kHitAreaRight = 10,
  kHitAreaBottom = 11,
  kHitAreaLeft = 12,
  kHitAreaTopRight = 13,
  kHitAreaTopLeft = 14,
  kHitAreaBottomRight = 15,
  kHitAreaBottomLeft = 16,
  kHitKeyFrame = 17,    // 17 + k: key k of the selected camera's path
};
inline bool IsRenderAreaCode(int code) { return code >= kHitAreaMove && code <= kHitAreaBottomLeft; }

// 0 for an inactive view, a point above the picture, Shift held, or an
// orthographic view without a selection.
int HitTest(ViewCore& view, ToolOwner& owner, int px, int py, bool active, bool shiftHeld);

// The handles as drawn: squares (filled, pen around), the two trackball
// images' top-left corners and the key squares of a selected camera.
struct SelectionMarks {
  struct KeyMark {
    TRect square;
    bool insideBox;  // drawn light grey, else red
  };
  bool shown = false;
  bool single = false;  // one selected object: white pen, black fill; else the reverse
  std::vector<TRect> squares;
  PicturePoint largeBall, smallBall;
  std::vector<KeyMark> keys;
};
inline constexpr int kTrackBallSize = 30;
// Hit circles about the images' corners.
inline constexpr int kLargeBallCentre = 12, kLargeBallRadius = 12;
inline constexpr int kSmallBallCentre = 8, kSmallBallRadius = 8;

// Orthographic views only; nothing for an empty selection or box, or while
// a material is dragged over the views.
SelectionMarks ComputeSelectionMarks(ViewCore& view, ToolOwner& owner, bool materialDragOver);
// The trackballs' pictures, kTrackBallSize square, red (255, 0, 0)
// transparent: the large ball first.
struct TrackBallPictures {
  PixelBuffer24 large, small;
};
// Squares and key marks into the picture, then the trackballs: their
// pictures when given, else their hit circles.
void DrawSelectionMarks(const PixelBuffer24& picture, const SelectionMarks& marks,
                        const TrackBallPictures* balls = nullptr);
