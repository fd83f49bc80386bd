#pragma once
// Whether and how an interrupted render can go on, from its record, what
// "Last render" still holds and the main view's drawing area now. No
// window: the fuzz tree builds it with the scene codecs.
#include <cstdint>

#include "app/render/last_render_state.h"

struct ResumeScreen {
  bool displayExists = false;
  std::int32_t displayWidth = 0, displayHeight = 0;  // "Last render"'s picture
  std::int32_t viewWidth = 0, viewHeight = 0;        // the drawing area: right - left, bottom - top
};

struct ResumePlan {
  // False: the record is cleared and a new render runs; nothing else below
  // applies then (the settings and the scene's area stay as they were).
  bool resumable = false;
  bool intoMainView = false;
  bool savePicture = false;
  bool areaOn = false;
  std::int32_t area[4] = {};  // left, top, right, bottom in view rows
};

// A record that cannot stand for the stop it names (DescribesStoppedRender)
// is not resumable.
ResumePlan PlanResume(const LastRenderState& last, const ResumeScreen& screen);
