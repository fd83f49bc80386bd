#pragma once
// The state of the last interrupted render: filled by the render loop when
// it stops early, kept with the scene, read back to resume. One record for
// the process (the GUI thread's).
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/foundation/environment.h"

struct LastRenderState {
  static constexpr std::size_t kPathSize = 260;
  // The scene file's form: every field in order except the quality block's
  // motion-blur byte, which the file keeps apart (older files lack it).
  static constexpr std::size_t kSceneFormSize = 342;

  std::uint8_t resumable = 0;  // also tells the render code that it resumes
  std::uint8_t mainView = 0;   // the render went into the main view
  std::uint8_t saved = 0;      // the picture was being written to disk
  std::uint8_t areaSet = 0;    // the scene's render area was in use
  std::int32_t stopColumn = 0;  // the area's left column
  std::int32_t stopRow = 0;     // the row being worked on
  std::int32_t passStep = 0;    // 16, 8, 4, 2, 1; 0 for the anti-aliasing pass
  std::int32_t pictureWidth = 0, pictureHeight = 0;
  std::int32_t area[4] = {};     // left, low, right, high
  std::int32_t display[4] = {};  // the part of the display picture covered
  TRenderQuality quality;
  std::int32_t elapsedSeconds = 0;
  char outputPath[kPathSize] = {};  // NUL-terminated; empty unless saved

  // The path is cut to 259 characters and stored with its NUL.
  void ToSceneBytes(std::uint8_t (&out)[kSceneFormSize]) const;
  // Everything but quality.motionBlur; the path gets its NUL.
  void FromSceneBytes(const std::uint8_t (&in)[kSceneFormSize]);

  bool operator==(const LastRenderState& other) const;
};

// Where a resumed render goes on.
struct ResumeStart {
  std::int32_t row = 0;    // the first row the loop works on
  std::int32_t step = 16;  // the pass it goes on with (0: anti-aliasing); on screen only
  int shift = 4;           // that pass's block shift before its first row
};

// The record comes from a scene file or a companion: empty unless it can
// stand for a render of its own picture stopped on disk or on screen. Both
// sides 1..32000, the area inside the picture, no negative time. On disk the
// stop row lies from the area's low row to two above its high one (every
// row written). On screen the picture is within the picture size limit (its
// work and display pictures fit), the pass step is 16, 8, 4, 2, 1 or 0, the
// stop row lies in the area on its pass's grid (a coarse pass every 16 rows
// down from the high row, a pass of step K every 2K; any row when
// anti-aliasing) and the display rectangle lies in the picture.
std::optional<ResumeStart> ResumeStartOf(const LastRenderState& last, bool onDisk);
// Whether the record can stand for the stop it says it was (on disk when
// saved).
bool DescribesStoppedRender(const LastRenderState& last);

// The process's record.
LastRenderState& CurrentLastRenderState();
