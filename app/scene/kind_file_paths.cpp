/*
 * Saves a kind file through SaveFile, and reads one by resolving the case of its path, opening it
 * and running the caller's reader on the stream.
 */
#include "app/scene/kind_file_paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "app/scene/data_stream.h"
#include "engine/foundation/paths.h"

SaveResult SaveKindFile(const std::string& path, const StreamWriter& write) {
  return SaveFile(path, [&write](TDataStream& stream, int) { return write(stream); });
}

bool ReadKindFile(const std::string& path, const StreamReader& read) {
  std::string real = path;
  ResolvePathCase(real);
  const int descriptor = open(real.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  bool answer;
  {
    // The inner scope ends the stream before the descriptor under it is closed.
    TDataStream stream;
    stream.AttachFile(descriptor);
    answer = read(stream);
  }
  close(descriptor);
  return answer;
}

bool NoFileInAnyCase(const std::string& path) {
  std::string real = path;
  std::error_code error;
  return !ResolvePathCase(real) && !std::filesystem::exists(real, error);
}
