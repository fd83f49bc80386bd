#include "app/scenewindow/resume_plan.h"

ResumePlan PlanResume(const LastRenderState& last, const ResumeScreen& screen) {
  ResumePlan plan;
  // A record that no stopped render could leave (a damaged file's) starts anew.
  if (!DescribesStoppedRender(last)) return plan;
  // A screen render with no file of it lives only in "Last render".
  if (!last.saved && last.outputPath[0] == '\0') {
    const std::int64_t w = last.mainView ? last.pictureWidth : std::int64_t{last.area[2]} - last.area[0] + 1;
    const std::int64_t h = last.mainView ? last.pictureHeight : std::int64_t{last.area[3]} - last.area[1] + 1;
    if (!screen.displayExists || screen.displayWidth != w || screen.displayHeight != h) return plan;
  }
  const std::int32_t w = screen.viewWidth, h = screen.viewHeight;
  if (last.mainView && std::int64_t{w} + 1 == last.pictureWidth &&
      (h == last.pictureHeight || std::int64_t{h} + 1 == last.pictureHeight)) {
    plan.intoMainView = true;
  } else if (last.areaSet) {
    return plan;  // an area goes on only in a main view of its size
  }
  plan.resumable = true;
  plan.savePicture = last.saved != 0;
  if (last.areaSet && last.mainView) {
    plan.areaOn = true;
    // Picture rows run the other way from the view's.
    plan.area[0] = last.area[0], plan.area[1] = h - last.area[3];
    plan.area[2] = last.area[2], plan.area[3] = h - last.area[1];
  }
  return plan;
}
