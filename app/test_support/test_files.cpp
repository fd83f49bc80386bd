/*
 * Gives tests scratch folders, whole-file reads and writes, child processes with captured output,
 * and temporary changes to process-wide state. The guard objects undo their change in the
 * destructor. The environment and the message handler belong to the whole process, so overlapping
 * guards of one kind must end in reverse order for the environment, and shouldn't overlap at all
 * for messages, which share one list and one handler.
 */
#include "app/test_support/test_files.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/kor_message.h"

extern char** environ;

TempFolder::TempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kor-test-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // On failure path_ stays empty, and the destructor then removes nothing.
  if (mkdtemp(buffer.data())) path_ = buffer.data();
}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::Names() const {
  std::vector<std::string> names;
  std::error_code ignored;
  // With an error code the iterator doesn't throw on a folder it can't open; it equals the end,
  // and the result is empty.
  for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  // A file that can't be opened gives an empty vector, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushing before the test brings out write errors that buffering would otherwise hide until the
  // stream closes.
  return static_cast<bool>(out.flush());
}

int RunProgram(const std::vector<std::string>& argv, std::string* output, bool mergeErrors) {
  if (argv.empty()) return -1;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The file actions run in the child in the order added, so the pipe must be duplicated onto 1
  // and 2 before its own descriptors are closed.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  if (mergeErrors) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or the read loop below would never see the end of the
  // output.
  close(pipeFds[1]);
  std::string collected;
  char chunk[4096];
  // The pipe is drained before waiting: a child with more output than the pipe holds would block
  // on writing and never exit. A read interrupted by a signal is tried again.
  for (;;) {
    const ssize_t n = read(pipeFds[0], chunk, sizeof chunk);
    if (n > 0) {
      collected.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipeFds[0]);
  // Nothing was started, so there is no child to wait for. *output is left untouched on this and
  // the other -1 returns above the assignment.
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (output) *output = std::move(collected);
  // A child ended by a signal has no exit status and gives -1 too, though its output has been
  // handed over.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ToolPresent(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

namespace {
// The handler is a plain function without a context argument, so the texts live in a static list
// that outlasts the guard.
std::vector<std::string>& RecordedMessages() {
  static std::vector<std::string> texts;
  return texts;
}
void Record(const char*, const char* text, KorMessageKind) { RecordedMessages().push_back(text ? text : ""); }
}  // namespace

LibraryMessages::LibraryMessages() {
  RecordedMessages().clear();
  KorSetMessageHandler(&Record);
}

LibraryMessages::~LibraryMessages() { KorSetMessageHandler(nullptr); }

const std::vector<std::string>& LibraryMessages::Texts() const { return RecordedMessages(); }

ProgramFolderOverride::ProgramFolderOverride(const std::string& path) {
  // The old value is copied because setenv may invalidate the pointer getenv returned. An unset
  // variable leaves old_ empty, which the destructor tells apart from one set to an empty string.
  if (const char* old = std::getenv("KOR2_HOME")) old_ = old;
  setenv("KOR2_HOME", path.c_str(), 1);
}

ProgramFolderOverride::~ProgramFolderOverride() {
  if (old_)
    setenv("KOR2_HOME", old_->c_str(), 1);
  else
    unsetenv("KOR2_HOME");
}
