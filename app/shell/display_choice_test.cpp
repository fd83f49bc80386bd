/*
 * Checks the platform choice against a table of environment values, then the socket probe against
 * a real listening socket in a temporary folder. The table needs no display, because the probe's
 * result is just another column.
 */
#include "app/shell/display_choice.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "app/test_support/test_files.h"

namespace {

TEST(DisplayChoice, OffscreenWithoutADisplayWaylandAloneAndTheUsersChoiceKept) {
  struct Case {
    const char *qpa, *display, *wayland;
    bool waylandAnswers;
    const char* platform;
    bool noDisplay;
  };
  // The first four columns are the inputs, the last two the expected result. An explicit platform
  // wins even where its compositor is dead, and the last row shows that an empty one counts as
  // unset.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, false, "offscreen", true},
      {nullptr, "", "", false, "offscreen", true},
      {nullptr, nullptr, "wayland-0", true, "wayland", false},
      {nullptr, "", "wayland-0", true, "wayland", false},
      // A compositor that does not answer is no display.
      {nullptr, nullptr, "wayland-0", false, "offscreen", true},
      {nullptr, ":0", "wayland-0", false, "xcb", false},
      {nullptr, ":0", nullptr, false, "", false},
      {nullptr, ":0", "wayland-0", true, "", false},
      {"xcb", nullptr, nullptr, false, "", false},
      {"wayland", nullptr, "wayland-0", false, "", false},
      {"offscreen", ":0", nullptr, false, "", false},
      {"", nullptr, nullptr, false, "offscreen", true},
  };
  for (const Case& c : cases) {
    const DisplayChoice choice = ChooseDisplay(c.qpa, c.display, c.wayland, c.waylandAnswers);
    // The inputs are printed to identify the failing row, with "-" for a null pointer, which must
    // not be streamed as a string.
    EXPECT_EQ(choice.platform, c.platform) << (c.qpa ? c.qpa : "-") << " " << (c.display ? c.display : "-") << " "
                                           << (c.wayland ? c.wayland : "-") << " " << c.waylandAnswers;
    EXPECT_EQ(choice.noDisplay, c.noDisplay);
  }
}

TEST(DisplayChoice, ACompositorAnswersOnlyWhereASocketListens) {
  TempFolder runtime;
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = runtime.File("wayland-test");
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // Nothing accepts the connections: a Unix stream connect succeeds once it is queued, and the
  // backlog of 4 has room for the two successful probes.
  ASSERT_EQ(listen(listener, 4), 0);
  const std::string folder = runtime.Path();
  EXPECT_TRUE(WaylandCompositorAnswers("wayland-test", folder.c_str()));
  EXPECT_TRUE(WaylandCompositorAnswers(path.c_str(), nullptr));
  EXPECT_FALSE(WaylandCompositorAnswers("wayland-none", folder.c_str()));
  EXPECT_FALSE(WaylandCompositorAnswers("wayland-test", nullptr));  // a name needs the runtime folder
  EXPECT_FALSE(WaylandCompositorAnswers("", folder.c_str()));
  // Closing does not remove the socket's file, so the last check meets a refused connection and
  // not a missing path.
  close(listener);
  // A socket file nobody listens on any more.
  EXPECT_FALSE(WaylandCompositorAnswers("wayland-test", folder.c_str()));
}

}  // namespace
