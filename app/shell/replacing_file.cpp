/*
 * Writes through a temporary file that mkstemp makes beside the target, and renames it over the
 * target on Commit. An empty temporary_ and a file_ of -1 mean nothing is left to clean up, so
 * Abandon can run again, as it does in the destructor.
 */
#include "app/shell/replacing_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

ReplacingFile::ReplacingFile(std::string target) : target_(std::move(target)) {
  std::vector<char> pattern(target_.begin(), target_.end());
  for (char c : std::string(".XXXXXX")) pattern.push_back(c);
  pattern.push_back('\0');
  file_ = mkstemp(pattern.data());
  if (file_ < 0) return;
  temporary_ = pattern.data();
  // The settings are the user's own: keep an existing file's permissions, else 0644.
  struct stat old;
  // mkstemp makes the file with mode 0600, which the rename would otherwise carry over to the
  // target.
  fchmod(file_, stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
}

ReplacingFile::~ReplacingFile() { Abandon(); }

void ReplacingFile::Abandon() {
  if (file_ >= 0) close(file_);
  file_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

bool ReplacingFile::Commit() {
  if (file_ < 0) return false;
  const bool synced = fsync(file_) == 0;
  const bool closed = close(file_) == 0;
  file_ = -1;
  if (synced && closed && std::rename(temporary_.c_str(), target_.c_str()) == 0) {
    temporary_.clear();
    return true;
  }
  Abandon();
  return false;
}
