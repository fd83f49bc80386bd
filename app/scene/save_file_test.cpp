/*
 * Checks file saving against a real temporary folder: a save either replaces the whole file or
 * changes nothing. Each test runs SaveFile with a small writer and then looks at the result code,
 * the file's bytes and mostly the names in the folder, where a leftover temporary would show.
 * Failures come from the writer itself, a file size limit, a read-only file and paths where
 * nothing can be created.
 */
#include "app/scene/save_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/scene/data_stream.h"
#include "app/test_support/test_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns 0 for a file that cannot be examined, which matches none of the modes expected here.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Writes through the stream, then straight at the descriptor, as the
// settings file does.
bool WriteBoth(TDataStream& stream, int descriptor, const Bytes& first, const Bytes& second) {
  // A short count is a failure. The second part lands after the first only because the stream
  // keeps nothing back, so the order of the bytes tests that too.
  if (stream.Write(first.data(), static_cast<std::int32_t>(first.size())) != static_cast<std::int32_t>(first.size()))
    return false;
  return write(descriptor, second.data(), second.size()) == static_cast<ssize_t>(second.size());
}

TEST(SaveFile, ASuccessReplacesTheFileAndKeepsItsMode) {
  TempFolder folder;
  const std::string path = folder.File("scene.kor");
  ASSERT_TRUE(WriteFileBytes(path, {1, 2, 3, 4, 5, 6, 7, 8}));
  // Differs from the 0644 a plain create gives under a 022 mask, so a mode that was not carried
  // over would show.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const SaveResult result =
      SaveFile(path, [](TDataStream& s, int fd) { return WriteBoth(s, fd, {'a', 'b'}, {'c'}); });
  EXPECT_EQ(result, SaveResult::kSaved);
  EXPECT_EQ(ReadFileBytes(path), (Bytes{'a', 'b', 'c'}));
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"scene.kor"});

  // A new file gets the mode of a plain create.
  const mode_t mask = umask(022);
  // With the mask at 022, 0666 becomes 0644.
  EXPECT_EQ(SaveFile(folder.File("new.kor"), [](TDataStream& s, int fd) { return WriteBoth(s, fd, {1}, {2}); }),
            SaveResult::kSaved);
  // The mask belongs to the whole process, so it is put back at once.
  umask(mask);
  EXPECT_EQ(ModeOf(folder.File("new.kor")), 0644u);
}

TEST(SaveFile, AFailedSaveLeavesTheOldFileAndNoTemporary) {
  TempFolder folder;
  const std::string path = folder.File("settings.env");
  const Bytes old = {'o', 'l', 'd', 0, 0xff};
  struct Case {
    const char* what;
    FileWriter writer;
    SaveResult result;
  } cases[] = {
      {"writer fails half-way", [](TDataStream& s, int) { return s.Write("half", 4) == 4 && false; },
       SaveResult::kWriterFailed},
      {"writer fails at once", [](TDataStream&, int) { return false; }, SaveResult::kWriterFailed},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFileBytes(path, old));
    EXPECT_EQ(SaveFile(path, c.writer), c.result) << c.what;
    EXPECT_EQ(ReadFileBytes(path), old) << c.what;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"settings.env"}) << c.what;
  }

  // A disk that fills up part way: the file size limit fails writes as a
  // full disk does, and the stream reports the short count.
  struct sigaction ignore {}, saved {};
  // By default this signal ends the process; ignored, the write over the limit simply fails.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &saved);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  rlimit small = limit;
  // Only the soft limit drops, so it can be raised again. At 1000 bytes the 5000-byte write falls
  // short, the writer answers false, and the result is kWriterFailed and not kNotWritten.
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  const Bytes big(5000, 7);
  const SaveResult result = SaveFile(path, [&big](TDataStream& s, int) {
    return s.Write(big.data(), static_cast<std::int32_t>(big.size())) == static_cast<std::int32_t>(big.size());
  });
  setrlimit(RLIMIT_FSIZE, &limit);
  sigaction(SIGXFSZ, &saved, nullptr);
  EXPECT_EQ(result, SaveResult::kWriterFailed);
  EXPECT_EQ(ReadFileBytes(path), old);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"settings.env"});

  // A file made read-only stays, also for root.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // Refused before a temporary is created, so the writer is never called.
  EXPECT_EQ(SaveFile(path, [](TDataStream& s, int) { return s.Write("new", 3) == 3; }), SaveResult::kNotCreated);
  EXPECT_EQ(ReadFileBytes(path), old);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"settings.env"});
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);

  // No folder to put the temporary in.
  EXPECT_EQ(SaveFile(folder.File("missing/x.env"), [](TDataStream&, int) { return true; }),
            SaveResult::kNotCreated);
  EXPECT_EQ(SaveFile("", [](TDataStream&, int) { return true; }), SaveResult::kNotCreated);
}

TEST(SaveFile, SavingOverALinkReplacesItsTarget) {
  TempFolder folder;
  const std::string target = folder.File("real.kor");
  ASSERT_TRUE(WriteFileBytes(target, {1}));
  // The link is relative; SaveFile resolves it and puts its temporary beside real.kor.
  ASSERT_EQ(symlink("real.kor", folder.File("link.kor").c_str()), 0);
  EXPECT_EQ(SaveFile(folder.File("link.kor"), [](TDataStream& s, int) { return s.Write("new", 3) == 3; }),
            SaveResult::kSaved);
  struct stat st;
  // lstat looks at the link itself, where stat would follow it and hide a link replaced by a plain
  // file.
  ASSERT_EQ(lstat(folder.File("link.kor").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFileBytes(target), (Bytes{'n', 'e', 'w'}));
}

}  // namespace
