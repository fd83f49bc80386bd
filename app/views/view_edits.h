#pragma once
// The keyboard's edits of the active view without Qt: the six nudges (move,
// or scale with Ctrl), the six alignments and the two flips, with the scene
// window's snapshot before and its refresh after. Objects whose ancestor is
// selected go with that ancestor, so nothing moves twice.
#include "engine/foundation/vecteur.h"

class TCamera;
class ToolOwner;
class ViewCore;
struct TPaysage;

enum class NudgeOp { Up, Down, Right, Left, PageDown, PageUp };
enum class AlignOp { CentresVertically, CentresHorizontally, TopSides, BottomSides, LeftSides, RightSides };

// The modifiers a nudge reads (the keyboard's, given by the caller).
struct NudgeKeys {
  bool shift = false;
  bool ctrl = false;
};

// The scene's first camera object; null when it has none (the views then
// look through a default camera that no nudge moves).
TCamera* SceneCamera(TPaysage& scene);

// The view's part: moves, scales, aligns or mirrors; gridStep is the x grid
// step of the render settings.
void NudgeView(ToolOwner& owner, ViewCore& view, NudgeOp op, NudgeKeys keys, float gridStep);
void AlignInView(ToolOwner& owner, ViewCore& view, AlignOp op, const VECTEUR& reference);
void FlipInView(ToolOwner& owner, ViewCore& view, bool vertically);

// The commands around them: the snapshot (of the active camera when a main
// view nudge has nothing selected), the view's part, the change and the
// redraws. An alignment with fewer than two objects does nothing at all.
void RunNudge(ToolOwner& owner, ViewCore& activeView, NudgeOp op, NudgeKeys keys, float gridStep);
void RunAlign(ToolOwner& owner, ViewCore& activeView, AlignOp op);
void RunFlip(ToolOwner& owner, ViewCore& activeView, bool vertically);
