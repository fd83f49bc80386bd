/*
 * Checks the Exec escaping against a table, then registers into a temporary data folder and lets
 * the desktop's own tools judge the result. The last test registers repeatedly and compares inode
 * numbers to see which files were written again. The user's real data folder is not used, as each
 * call gets its folder as an argument.
 */
#include "app/shell/file_association.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/test_support/test_files.h"

namespace {

TEST(FileAssociation, ExecArgumentsAreQuotedAndEscapedAsTheDesktopEntryRulesAsk) {
  // The values carry C++ escaping on top of the two layers under test: four backslashes in a
  // literal are two in the desktop entry, which stand for one inside the quotes.
  const struct {
    const char* argument;
    const char* value;
  } cases[] = {
      {"/usr/bin/kor2", "/usr/bin/kor2"},
      {"/opt/my apps/kor2", "\"/opt/my apps/kor2\""},
      {"/opt/a\"b/kor2", "\"/opt/a\\\\\"b/kor2\""},      // \" inside the quotes, its \ doubled
      {"/opt/$HOME/kor2", "\"/opt/\\\\$HOME/kor2\""},
      {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\""},  // \\ inside the quotes, each doubled
      {"/opt/100%/kor2", "/opt/100%%/kor2"},
      {"/opt/a`b", "\"/opt/a\\\\`b\""},
      {"/opt/it's", "\"/opt/it's\""},
  };
  for (auto c : cases) EXPECT_EQ(DesktopExecArgument(c.argument), c.value) << c.argument;
}

// A missing tool counts as a failure, not as a skipped test, so an incomplete machine can't pass
// unnoticed.
struct Tools {
  static bool Present() {
    for (const char* tool : {"/usr/bin/desktop-file-validate", "/usr/bin/update-mime-database", "/usr/bin/xdg-mime",
                             "/usr/bin/mimetype"})
      if (!ToolPresent(tool)) {
        ADD_FAILURE() << tool << " is missing (the setup script installs it)";
        return false;
      }
    return true;
  }
};

TEST(FileAssociation, TheDesktopToolsAcceptTheEntryAndKnowTheType) {
  if (!Tools::Present()) return;
  TempFolder home;
  const std::string dataHome = home.File("data");
  // The second path holds a space, a quote, a dollar sign and a backquote, so the validator sees
  // quoting and both layers of escaping. It replaces the entry of the first round in the same
  // folder.
  for (const char* program : {"/usr/bin/kor2", "/opt/my apps/k\"o$r`2"}) {
    SCOPED_TRACE(program);
    // Only the start of a PNG signature: the test asks whether the icon file exists, not whether
    // it can be drawn.
    RegisterFileTypes(dataHome, program, {0x89, 'P', 'N', 'G'});
    const AssociationFiles files = AssociationFor(dataHome, program);
    std::string output;
    EXPECT_EQ(RunProgram({"/usr/bin/desktop-file-validate", files.desktopPath}, &output, true), 0) << output;
    // The validator can print warnings and still exit with 0, so its output has to be empty as
    // well.
    EXPECT_TRUE(output.empty()) << output;
    EXPECT_TRUE(std::filesystem::exists(files.iconPath));
  }
  // The type as the desktop sees it, from a file whose content says nothing.
  const std::string scene = home.File("x.kor");
  ASSERT_TRUE(WriteFileBytes(scene, {0, 1, 2, 3}));
  const std::string env = "XDG_DATA_HOME=" + dataHome;
  std::string output;
  // The variables are set for this child only. They point the lookup at the temporary folder, with
  // /usr/share as the one system folder.
  const int status = RunProgram({"/usr/bin/env", env, "XDG_DATA_DIRS=/usr/share", "/usr/bin/xdg-mime", "query",
                                 "filetype", scene}, &output, true);
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output, std::string(kLandscapeMimeType) + "\n");

  UnregisterFileTypes(dataHome);
  const AssociationFiles files = AssociationFor(dataHome, "");
  EXPECT_FALSE(std::filesystem::exists(files.desktopPath));
  EXPECT_FALSE(std::filesystem::exists(files.mimePath));
  // Cleared so that the answer from before the removal can't be taken for the new one.
  output.clear();
  RunProgram({"/usr/bin/env", env, "XDG_DATA_DIRS=/usr/share", "/usr/bin/xdg-mime", "query", "filetype", scene}, &output, true);
  // The tool may still name some other type for the file; only ours must be gone.
  EXPECT_EQ(output.find(kLandscapeMimeType), std::string::npos) << output;
}

TEST(FileAssociation, UnchangedFilesAreNotRewritten) {
  TempFolder home;
  const std::string dataHome = home.File("data");
  RegisterFileTypes(dataHome, "/usr/bin/kor2", {1, 2, 3});
  const AssociationFiles files = AssociationFor(dataHome, "/usr/bin/kor2");
  // A save puts a new file in place of the old, so a rewritten file shows as another inode number.
  auto inode = [](const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_ino;
  };
  // Taken before the second registration, which passes the same path and icon and so should write
  // nothing.
  const auto desktop = inode(files.desktopPath), mime = inode(files.mimePath), icon = inode(files.iconPath);
  RegisterFileTypes(dataHome, "/usr/bin/kor2", {1, 2, 3});
  EXPECT_EQ(inode(files.desktopPath), desktop);
  EXPECT_EQ(inode(files.mimePath), mime);
  EXPECT_EQ(inode(files.iconPath), icon);
  RegisterFileTypes(dataHome, "/usr/local/bin/kor2", {1, 2, 3});  // moved: a new entry
  EXPECT_NE(inode(files.desktopPath), desktop);
  // The program's path is not part of the MIME package, so the move leaves that file alone.
  EXPECT_EQ(inode(files.mimePath), mime);
  EXPECT_EQ(ReadFileBytes(files.iconPath), (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace
