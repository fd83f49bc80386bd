#include "app/shell/display_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayChoice, OffscreenWithoutADisplayWaylandAloneAndTheUsersChoiceKept) {
  struct Case {
    const char *qpa, *display, *wayland;
    const char* platform;
    bool noDisplay;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "offscreen", true},
      {nullptr, "", "", "offscreen", true},
      {nullptr, nullptr, "wayland-0", "wayland", false},
      {nullptr, "", "wayland-0", "wayland", false},
      {nullptr, ":0", nullptr, "", false},
      {nullptr, ":0", "wayland-0", "", false},
      {"xcb", nullptr, nullptr, "", false},
      {"offscreen", ":0", nullptr, "", false},
      {"", nullptr, nullptr, "offscreen", true},
  };
  for (const Case& c : cases) {
    const DisplayChoice choice = ChooseDisplay(c.qpa, c.display, c.wayland);
    EXPECT_EQ(choice.platform, c.platform) << (c.qpa ? c.qpa : "-") << " " << (c.display ? c.display : "-");
    EXPECT_EQ(choice.noDisplay, c.noDisplay);
  }
}

}  // namespace
