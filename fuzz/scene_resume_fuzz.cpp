// Any bytes as a scene body, then what resuming its render record does
// without windows: the plan over the screen as the stopped render left it,
// the cells of the work picture the loop goes on from, and "Last render"
// sized by the display rectangle for a picture written of it. Whatever the
// reader lets through as resumable must fit all three, and the job must
// agree to resume it.
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/render/display_picture.h"
#include "app/render/last_render_state.h"
#include "app/render/save_last_render.h"
#include "app/scene/scene_body.h"
#include "app/scenewindow/resume_plan.h"
#include "engine/foundation/colour.h"
#include "engine/foundation/image.h"
#include "engine/foundation/paysage.h"
#include "fuzz/element_fuzzing.h"

namespace {

// Taken as 64-bit sums: a record may hold anything.
std::int32_t Span(std::int32_t from, std::int32_t to) {
  return static_cast<std::int32_t>(std::int64_t{to} - from + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return WithInputStream(data, size, [](TDataStream& in) {
    CurrentLastRenderState() = LastRenderState{};
    TPaysage scene;
    if (!ReadSceneBody(scene, in, 25)) return;
    const LastRenderState& last = CurrentLastRenderState();
    if (!last.resumable) return;
    const std::int32_t left = last.area[0], low = last.area[1], right = last.area[2], high = last.area[3];

    // "Last render" still holding the render, a main view of the picture's size.
    ResumeScreen screen;
    screen.displayExists = true;
    screen.displayWidth = last.mainView ? last.pictureWidth : Span(left, right);
    screen.displayHeight = last.mainView ? last.pictureHeight : Span(low, high);
    screen.viewWidth = last.pictureWidth - 1, screen.viewHeight = last.pictureHeight - 1;
    const ResumePlan plan = PlanResume(last, screen);
    if (!plan.resumable) return;  // an area render off the main view starts anew

    if (!plan.savePicture) {
      // The work picture holds the area, from (left, low) in rows of
      // right - left + 1; the loop goes on at the stop row.
      const std::size_t width = static_cast<std::size_t>(Span(left, right));
      std::vector<CLR> cells(width * static_cast<std::size_t>(Span(low, high)));
      for (std::int32_t x = left; x <= right; ++x)
        cells[static_cast<std::size_t>(last.stopRow - low) * width + static_cast<std::size_t>(x - left)] = CLR{};
    }
    const std::optional<ResumeStart> start = ResumeStartOf(last, plan.savePicture);
    if (!start) abort();

    if (last.outputPath[0] != '\0' && !last.saved) {
      const PictureRect rect{last.display[0], last.display[1], last.display[2], last.display[3]};
      if (ClipToPicture(rect, rect.right, rect.bottom).right <= 0) return;
      DisplayPicture display;
      display.SetPictureSize(rect.right, rect.bottom, true);
      Image picture;
      if (picture.Allocate(rect.right - rect.left, rect.bottom - rect.top, kColourImage))
        RestoreDisplayRows(display, picture, rect);
    }
  });
}
