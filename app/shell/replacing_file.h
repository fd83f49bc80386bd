#pragma once
// Writing a file whole or not at all: the bytes go to a temporary file in
// the target's folder, which replaces the target only when every write, the
// sync and the close succeeded. A write that fails or is abandoned leaves the
// old file as it was and no temporary behind.
#include <string>

class ReplacingFile {
 public:
  explicit ReplacingFile(std::string target);
  ~ReplacingFile();  // abandons an uncommitted write
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // The temporary file's descriptor, -1 when it could not be made.
  int Descriptor() const { return file_; }
  // Syncs, closes and renames over the target; false (old file kept) on any failure.
  bool Commit();

 private:
  void Abandon();

  std::string target_, temporary_;
  int file_ = -1;
};
