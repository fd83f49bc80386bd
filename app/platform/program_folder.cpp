#include "app/platform/program_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = Variable("HOME");
  if (!home.empty()) return home;
  // No HOME (a service, a bare environment): the account's own.
  std::vector<char> buffer(16384);
  passwd entry{}, *found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "/";
}

// keepRoot: "/" stays "/" (a folder of its own), else it becomes "" (a
// prefix of what is put after it).
std::string WithoutTrailingSeparators(std::string path, bool keepRoot) {
  while (path.size() > (keepRoot ? 1u : 0u) && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string ProgramFolder() {
  const std::string own = Variable("KOR2_HOME");
  if (!own.empty()) return WithoutTrailingSeparators(own, true);
  // XDG's rule: a relative XDG_DATA_HOME is invalid and ignored.
  const std::string data = Variable("XDG_DATA_HOME");
  const std::string base =
      !data.empty() && data[0] == '/' ? data : WithoutTrailingSeparators(HomeFolder(), false) + "/.local/share";
  return WithoutTrailingSeparators(base, false) + "/korvandelmir";
}
