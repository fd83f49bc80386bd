/*
 * Checks that TWindow::RouteHandles searches from a window up through its parents and never down
 * to its children. The windows form a chain, list to panel to frame, and no Qt window is made.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/platform/response_table.h"
#include "app/platform/window.h"

namespace {

// A window that handles the ids it is given.
class Handler final : public TWindow {
 public:
  Handler(TWindow* parent, std::vector<int> ids) : TWindow(parent), ids_(std::move(ids)) {}
  CommandCall Find(int id, int code) override {
    for (int own : ids_)
      if (own == id && code == 0) return [] {};
    // An id not in the list falls to the base, whose empty call lets RouteHandles go on to the
    // parent.
    return TWindow::Find(id, code);
  }

 private:
  std::vector<int> ids_;
};

// From list, 11 is found two steps up in frame; from panel, 30 is not found, since only its child
// list has it.
TEST(Window, TheRouteHandlesWhatTheWindowOrAParentHandles) {
  Handler frame(nullptr, {10, 11});
  Handler panel(&frame, {20});
  Handler list(&panel, {30, 10});
  struct Case {
    TWindow* from;
    int id;
    bool handled;
  } cases[] = {
      {&list, 30, true},  {&list, 20, true},   {&list, 11, true}, {&list, 99, false},
      {&panel, 30, false}, {&panel, 20, true}, {&panel, 10, true}, {&frame, 20, false},
      {&frame, 11, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.from->RouteHandles(c.id), c.handled) << c.id;
}

}  // namespace
