/*
 * Supplies a valid record of a stopped render and a table of named changes that each spoil it. A
 * test takes SoundStop for the entry's onDisk value, applies the entry's change to it and then has
 * a record to be refused. The changes are written against SoundStop's exact numbers, so altering
 * its size, area, stop row or step means working through the table again.
 */
#pragma once
// Records of a stopped render as a damaged or crafted file could hold them:
// each a sound stop with one field no stopped render of that picture could
// leave. Tests only.
#include <climits>
#include <functional>
#include <vector>

#include "app/render/last_render_state.h"

namespace crafted_records {

// A 40 x 30 picture stopped in the pass of step 8 at its second block row,
// on screen ("Last render", the whole picture), or on disk at row 10.
inline LastRenderState SoundStop(bool onDisk) {
  // Fields not set below keep what default construction gives them.
  LastRenderState last;
  last.resumable = 1;
  last.saved = onDisk ? 1 : 0;
  last.pictureWidth = 40, last.pictureHeight = 30;
  // Left, low, right and high, with both ends included, so the last column is 39 and the last row
  // 29.
  last.area[0] = 0, last.area[1] = 0, last.area[2] = 39, last.area[3] = 29;
  last.stopColumn = 0;
  // On screen the rows of this pass count down from the high row 29 in steps of 16, which makes 13
  // the second one. On disk the stop row is a plain 10, not tied to that grid.
  last.stopRow = onDisk ? 10 : 29 - 16;
  last.passStep = 8;
  // Right and bottom are one past the last pixel here, unlike the area's: 40 is sound as
  // display[2] but too large as area[2].
  last.display[0] = 0, last.display[1] = 0, last.display[2] = 40, last.display[3] = 30;
  last.quality.samplesPerPass = 2;
  last.quality.threshold = 10;
  last.elapsedSeconds = 12;
  return last;
}

// One spoiled record: the label names the case in a failure message, onDisk picks the SoundStop
// the change was written for, and change edits that record in place. The label is only a pointer,
// so it needs text that outlives the table, such as a literal.
struct Crafted {
  const char* what;
  bool onDisk;
  std::function<void(LastRenderState&)> change;
};

// Stop rows stay on their pass's grid (every 16 rows from the high row) where
// they can, so that only the range they break refuses them.
inline std::vector<Crafted> CraftedRecords() {
  // On the grid, -3 is 13 - 16 and 45 is 29 + 16. Rows 30 and -1 lie just outside but off the
  // grid, so those entries also set step 0. Row 20 is in range and fails only because 29 - 20 is
  // no multiple of 16. Raising the area's high row to 30 moves the stop row to 14 to stay on the
  // grid. A 20000 x 20000 picture passes the limit on a side but not the one on size. INT_MAX and
  // INT_MIN catch sums done before the range check, which would overflow.
  return {
      {"stop row below the area", false, [](LastRenderState& l) { l.stopRow = -3; }},
      {"stop row above the area", false, [](LastRenderState& l) { l.stopRow = 45; }},
      {"stop row one above the area, anti-aliasing", false, [](LastRenderState& l) { l.stopRow = 30, l.passStep = 0; }},
      {"stop row one below the area, anti-aliasing", false, [](LastRenderState& l) { l.stopRow = -1, l.passStep = 0; }},
      {"stop row 2000", false, [](LastRenderState& l) { l.stopRow = 2000, l.passStep = 0; }},
      {"stop row huge", false, [](LastRenderState& l) { l.stopRow = INT_MAX, l.passStep = 0; }},
      {"stop row most negative", false, [](LastRenderState& l) { l.stopRow = INT_MIN, l.passStep = 0; }},
      {"stop row off its pass's grid", false, [](LastRenderState& l) { l.stopRow = 20; }},
      {"pass step 3", false, [](LastRenderState& l) { l.passStep = 3; }},
      {"pass step 32", false, [](LastRenderState& l) { l.passStep = 32; }},
      {"pass step negative", false, [](LastRenderState& l) { l.passStep = -1; }},
      {"pass step most negative", false, [](LastRenderState& l) { l.passStep = INT_MIN; }},
      {"width 0", false, [](LastRenderState& l) { l.pictureWidth = 0; }},
      {"height 0", false, [](LastRenderState& l) { l.pictureHeight = 0; }},
      {"width negative", false, [](LastRenderState& l) { l.pictureWidth = -40; }},
      {"height negative", false, [](LastRenderState& l) { l.pictureHeight = -30; }},
      {"width past the largest side", false, [](LastRenderState& l) { l.pictureWidth = 32001; }},
      {"height huge", false, [](LastRenderState& l) { l.pictureHeight = INT_MAX; }},
      {"a picture past the size limit on screen", false,
       [](LastRenderState& l) { l.pictureWidth = 20000, l.pictureHeight = 20000; }},
      {"area right at the picture's width", false, [](LastRenderState& l) { l.area[2] = 40; }},
      {"area high at the picture's height", false, [](LastRenderState& l) { l.area[3] = 30, l.stopRow = 14; }},
      {"area left negative", false, [](LastRenderState& l) { l.area[0] = -1; }},
      {"area low negative", false, [](LastRenderState& l) { l.area[1] = -16; }},
      {"area left past its right", false, [](LastRenderState& l) { l.area[0] = 39, l.area[2] = 0; }},
      {"area low past its high", false, [](LastRenderState& l) { l.area[1] = 29, l.area[3] = 13; }},
      {"area huge", false, [](LastRenderState& l) { l.area[2] = INT_MAX, l.area[3] = INT_MAX; }},
      {"display rectangle left negative", false, [](LastRenderState& l) { l.display[0] = -1; }},
      {"display rectangle past the picture's width", false, [](LastRenderState& l) { l.display[2] = 41; }},
      {"display rectangle past the picture's height", false, [](LastRenderState& l) { l.display[3] = INT_MAX; }},
      {"display rectangle right before its left", false, [](LastRenderState& l) { l.display[0] = 20, l.display[2] = 10; }},
      {"display rectangle bottom most negative", false, [](LastRenderState& l) { l.display[3] = INT_MIN; }},
      {"elapsed time negative", false, [](LastRenderState& l) { l.elapsedSeconds = -1; }},
      {"on disk, stop row below the area", true, [](LastRenderState& l) { l.stopRow = -1; }},
      {"on disk, stop row past every row", true, [](LastRenderState& l) { l.stopRow = 32; }},
      {"on disk, stop row huge", true, [](LastRenderState& l) { l.stopRow = INT_MAX; }},
      {"on disk, stop row most negative", true, [](LastRenderState& l) { l.stopRow = INT_MIN; }},
      {"on disk, width 0", true, [](LastRenderState& l) { l.pictureWidth = 0; }},
      {"on disk, height past the largest side", true, [](LastRenderState& l) { l.pictureHeight = 40000; }},
      {"on disk, area outside the picture", true, [](LastRenderState& l) { l.area[2] = 40, l.area[3] = 30; }},
  };
}

}  // namespace crafted_records
