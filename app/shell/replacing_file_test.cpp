/*
 * Checks ReplacingFile in a real folder: an abandoned write, a committed one, and one whose folder
 * is missing.
 */
#include "app/shell/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/shell/descriptor_io.h"
#include "app/test_support/test_files.h"

namespace {

TEST(ReplacingFile, TheOldFileStaysUntilACommitAndNoTemporaryIsLeft) {
  TempFolder folder;
  const std::string path = folder.File("kor2.env");
  const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
  ASSERT_TRUE(WriteFileBytes(path, old));
  // 0600 differs from the 0644 given to new files, so the check after the commit shows that the
  // old file's mode was taken over.
  chmod(path.c_str(), 0600);
  {  // abandoned half-way: a stopped write
    ReplacingFile file(path);
    ASSERT_GE(file.Descriptor(), 0);
    ASSERT_TRUE(WriteAll(file.Descriptor(), "new", 3));
    EXPECT_EQ(ReadFileBytes(path), old);
  }
  EXPECT_EQ(ReadFileBytes(path), old);
  // The end of the block ran the destructor, which must have removed the temporary: only the
  // target's name is listed.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"kor2.env"});
  {
    ReplacingFile file(path);
    ASSERT_TRUE(WriteAll(file.Descriptor(), "new", 3));
    EXPECT_TRUE(file.Commit());
  }
  EXPECT_EQ(ReadFileBytes(path), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"kor2.env"});
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // A folder that is not there: nothing to write, nothing made.
  ReplacingFile missing(folder.File("no/such/file"));
  EXPECT_LT(missing.Descriptor(), 0);
  EXPECT_FALSE(missing.Commit());
}

}  // namespace
