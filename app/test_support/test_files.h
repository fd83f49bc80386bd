#pragma once
// Files and outside programs for the app's tests.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with
// everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

// Names path as the program folder (KOR2_HOME) while it lives, then puts
// back what was there before.
class ProgramFolderOverride {
 public:
  explicit ProgramFolderOverride(const std::string& path);
  ~ProgramFolderOverride();
  ProgramFolderOverride(const ProgramFolderOverride&) = delete;
  ProgramFolderOverride& operator=(const ProgramFolderOverride&) = delete;

 private:
  std::optional<std::string> old_;
};

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Runs argv[0] (a full path, no shell) with standard input from /dev/null;
// its standard output (and standard error too, when mergeErrors) goes to
// *output. The exit status, or -1 when the program could not be run.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr, bool mergeErrors = false);

// Whether an outside tool the tests need is there; the caller fails its test
// when it is not (the setup script installs them all).
bool ToolPresent(const std::string& path);

// Records the messages the libraries raise through the run-time's hook
// (out of memory) while it lives.
class LibraryMessages {
 public:
  LibraryMessages();
  ~LibraryMessages();
  LibraryMessages(const LibraryMessages&) = delete;
  LibraryMessages& operator=(const LibraryMessages&) = delete;
  const std::vector<std::string>& Texts() const;
};
