#include "app/scene/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "app/scene/data_stream.h"

namespace {

// Where the bytes for path end up: a link's own target, so that saving over
// a link writes through it as truncating the file did.
std::string TargetOf(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = realpath(path.c_str(), nullptr)) {
      std::string target(real);
      std::free(real);
      return target;
    }
  }
  return path;
}

// A new file beside target, by a name no other save uses; -1 when none can
// be created there.
int CreateTemporary(const std::string& target, std::string& name) {
  static std::atomic<unsigned> counter{0};
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  base.resize(std::min<std::size_t>(base.size(), 200));  // room for the suffix within a name's limit
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + "." + base + "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Root may write anything: a file without any write bit was still meant
// not to be changed.
bool ReadOnly(const std::string& target, const struct stat& st) {
  if (geteuid() == 0) return (st.st_mode & 0222) == 0;
  return access(target.c_str(), W_OK) != 0;
}

// Devices and pipes take no sync; a file must be on the disk before it
// replaces the previous one.
bool SyncAndClose(int fd) {
  bool ok = fsync(fd) == 0 || errno == EINVAL;
  if (close(fd) != 0) ok = false;
  return ok;
}

}  // namespace

SaveResult SaveFile(const std::string& path, const FileWriter& write) {
  if (path.empty()) return SaveResult::kNotCreated;
  const std::string target = TargetOf(path);
  struct stat existing;
  if (stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) && ReadOnly(target, existing))
    return SaveResult::kNotCreated;
  std::string temporary;
  const int fd = CreateTemporary(target, temporary);
  if (fd < 0) return SaveResult::kNotCreated;
  struct stat previous;
  if (stat(target.c_str(), &previous) == 0 && S_ISREG(previous.st_mode) &&
      fchmod(fd, previous.st_mode & 07777) != 0) {
    close(fd);
    unlink(temporary.c_str());
    return SaveResult::kNotCreated;
  }
  bool written;
  {
    TDataStream stream;
    stream.AttachFile(fd);
    written = write(stream, fd);
  }
  const bool closed = SyncAndClose(fd);
  if (written && closed && rename(temporary.c_str(), target.c_str()) == 0) return SaveResult::kSaved;
  unlink(temporary.c_str());
  return written ? SaveResult::kNotWritten : SaveResult::kWriterFailed;
}
