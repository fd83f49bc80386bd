/*
 * Checks PlanResume with a table that pairs a render record with the state of the display and the
 * main view. Each row changes a few fields of a default record, Make turns it into a
 * LastRenderState, and the resulting plan is compared field by field. The rows cover when a render
 * may go on, whether it goes into the main view, and how an area is converted to view rows.
 */
#include "app/scenewindow/resume_plan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
// The defaults describe a full 64 × 48 screen render with no file, stopped at its lowest row, so a
// row of the table names only what differs.
struct Record {
  bool mainView = false, saved = false, areaSet = false;
  const char* file = "";
  std::int32_t width = 64, height = 48;
  std::int32_t area[4] = {0, 0, 63, 47};  // left, low, right, high in picture rows
  std::int32_t stopAboveLow = 0;          // anti-aliasing that row
};

LastRenderState Make(const Record& r) {
  LastRenderState last;
  last.resumable = 1;
  last.mainView = r.mainView, last.saved = r.saved, last.areaSet = r.areaSet;
  last.pictureWidth = r.width, last.pictureHeight = r.height;
  std::memcpy(last.area, r.area, sizeof last.area);
  // The stop is given relative to the area's low row. With the default area, 48 gives row 48, one
  // past the high row 47, which makes a record no stop could leave.
  last.stopRow = r.area[1] + r.stopAboveLow;
  std::snprintf(last.outputPath, sizeof last.outputPath, "%s", r.file);
  return last;
}
}  // namespace

TEST(PlanResume, FollowsWhatTheDisplayAndTheMainViewStillHold) {
  const ResumeScreen holding{true, 64, 48, 200, 150};  // "Last render" holds a 64 × 48 render
  // The view's width must be one less than the picture's, while its height may equal the picture's
  // or be one less; hence 63 with either 48 or 47 matches 64 × 48.
  const ResumeScreen mainView{true, 64, 48, 63, 48};    // a view the picture's size (w + 1 = width)
  struct Case {
    const char* what;
    Record record;
    ResumeScreen screen;
    bool resumable, intoMainView, savePicture, areaOn;
    std::vector<std::int32_t> area;
  } cases[] = {
      {"screen render, no display", {}, {false, 0, 0, 200, 150}, false, false, false, false, {}},
      {"screen render, display of another size", {}, {true, 64, 47, 200, 150}, false, false, false, false, {}},
      {"screen render still displayed", {}, holding, true, false, false, false, {}},
      {"a record no stop could leave: new render", {.stopAboveLow = 48}, holding, false, false, false, false, {}},
      {"on disk, likewise", {.saved = true, .width = 0}, {false, 0, 0, 200, 150}, false, false, false, false, {}},
      {"an area's size in the display", {.area = {10, 5, 19, 14}}, {true, 10, 10, 200, 150}, true, false, false, false, {}},
      {"a file of it: the display is not asked", {.file = "/p/last.bmp"}, {false, 0, 0, 200, 150}, true, false, false, false, {}},
      {"to disk", {.saved = true}, {false, 0, 0, 200, 150}, true, false, true, false, {}},
      {"main view of the same size", {.mainView = true}, mainView, true, true, false, false, {}},
      {"main view one row lower", {.mainView = true}, {true, 64, 48, 63, 47}, true, true, false, false, {}},
      {"main view one row higher: display", {.mainView = true}, {true, 64, 48, 63, 49}, true, false, false, false, {}},
      {"main view one column wider: display", {.mainView = true}, {true, 64, 48, 64, 48}, true, false, false, false, {}},
      {"area, main view resized: new render", {.mainView = true, .areaSet = true}, {true, 64, 48, 63, 49}, false, false, false, false, {}},
      {"area into the main view: view rows",
       {.mainView = true, .areaSet = true, .area = {4, 10, 30, 40}}, mainView, true, true, false, true, {4, 8, 30, 38}},
      {"area into the main view one row lower",
       {.mainView = true, .areaSet = true, .area = {4, 10, 30, 40}}, {true, 64, 48, 63, 47}, true, true, false, true, {4, 7, 30, 37}},
  };
  for (const Case& c : cases) {
    const ResumePlan plan = PlanResume(Make(c.record), c.screen);
    EXPECT_EQ(plan.resumable, c.resumable) << c.what;
    // The other fields of a refused plan have no meaning, so the values in those rows are not
    // compared.
    if (!plan.resumable) continue;
    EXPECT_EQ(plan.intoMainView, c.intoMainView) << c.what;
    EXPECT_EQ(plan.savePicture, c.savePicture) << c.what;
    EXPECT_EQ(plan.areaOn, c.areaOn) << c.what;
    // Top and bottom come from the view height minus the area's high and low rows. For rows 10 to
    // 40, a height of 48 gives 8 and 38, and a height of 47 gives 7 and 37.
    if (c.areaOn) {
      EXPECT_EQ(std::vector<std::int32_t>(plan.area, plan.area + 4), c.area) << c.what;
    }
  }
}
