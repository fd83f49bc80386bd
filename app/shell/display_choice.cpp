/*
 * Picks a Qt platform from environment values given as arguments, and separately probes a Wayland
 * socket by connecting to it. ChooseDisplay does no probing itself, so the caller runs the probe
 * first and passes its result in.
 */
#include "app/shell/display_choice.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {
bool Set(const char* value) { return value && *value; }
}  // namespace

DisplayChoice ChooseDisplay(const char* qpaPlatform, const char* display, const char* waylandDisplay,
                            bool waylandAnswers) {
  DisplayChoice choice;
  if (Set(qpaPlatform)) return choice;
  const bool wayland = Set(waylandDisplay) && waylandAnswers;
  if (!Set(display) && !wayland) {
    choice.platform = "offscreen";
    choice.noDisplay = true;
  } else if (!Set(display)) {
    choice.platform = "wayland";
  } else if (Set(waylandDisplay) && !wayland) {
    // DISPLAY ":0" beside a dead "wayland-0" ends here; an empty platform would leave Qt free to
    // try the dead one.
    choice.platform = "xcb";
  }
  return choice;
}

bool WaylandCompositorAnswers(const char* waylandDisplay, const char* runtimeDir) {
  if (!Set(waylandDisplay)) return false;
  std::string path = waylandDisplay;
  if (path[0] != '/') {
    if (!Set(runtimeDir)) return false;
    path = std::string(runtimeDir) + "/" + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The closing zero must fit too: with Linux's 108 bytes, 107 characters is the longest path.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool answered = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return answered;
}
