/*
 * Tests the recent-files list in temporary folders and on texts held in memory. The tests that
 * save go through TRecentFiles and then look at what is on disk, so the list in memory and the
 * file are checked separately; the damaged texts go straight to ParseRecentFiles. The last test
 * changes the process's environment and puts it back.
 */
#include "app/shell/recent_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/test_support/test_files.h"

namespace {

using Entries = std::vector<std::string>;

std::string Text(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Each step's list, and what a fresh list reads back from the file.
TEST(RecentFiles, NewestFirstFourAtMostAndTwinsIgnoringCaseMoveUp) {
  TempFolder folder;
  const std::string ini = folder.File("config/kor2.ini");  // its folder is made
  TRecentFiles recent(ini);
  recent.Read();
  EXPECT_TRUE(recent.Entries().empty());
  const struct {
    const char* path;
    Entries after;
  } steps[] = {
      {"Landscapes/a.kor", {"Landscapes/a.kor"}},
      {"Landscapes\\b.kor", {"Landscapes/b.kor", "Landscapes/a.kor"}},
      {"/x/c.kor", {"/x/c.kor", "Landscapes/b.kor", "Landscapes/a.kor"}},
      {"LANDSCAPES/A.KOR", {"LANDSCAPES/A.KOR", "/x/c.kor", "Landscapes/b.kor"}},
      {"/x/d.kor", {"/x/d.kor", "LANDSCAPES/A.KOR", "/x/c.kor", "Landscapes/b.kor"}},
      {"/x/e.kor", {"/x/e.kor", "/x/d.kor", "LANDSCAPES/A.KOR", "/x/c.kor"}},
      {"/x/c.kor", {"/x/c.kor", "/x/e.kor", "/x/d.kor", "LANDSCAPES/A.KOR"}},
  };
  // The steps share one list, so each depends on those before it. The fourth moves a twin up with
  // its new spelling, the fifth fills all four places, and the sixth pushes out Landscapes/b.kor.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.path);
    EXPECT_TRUE(recent.SaveMenuChoice(step.path));
    EXPECT_EQ(recent.Entries(), step.after);
    TRecentFiles again(ini);
    again.Read();
    EXPECT_EQ(again.Entries(), step.after);
  }
  EXPECT_EQ(Text(ini), "[Recent Files]\nFile1=/x/c.kor\nFile2=/x/e.kor\nFile3=/x/d.kor\nFile4=LANDSCAPES/A.KOR\n");
  EXPECT_EQ(recent.EntryOf(24401), "/x/c.kor");
  EXPECT_EQ(recent.EntryOf(24404), "LANDSCAPES/A.KOR");
  EXPECT_FALSE(recent.EntryOf(24405));
  EXPECT_FALSE(recent.EntryOf(24400));

  // A path no entry can hold changes neither the list nor the file.
  for (const std::string& bad : {std::string(), std::string(260, 'a'), std::string("/x/new\nline.kor")}) {
    // An empty path, one a character over the limit of 259, and one with a line break, which would
    // split the entry into two ini lines.
    EXPECT_FALSE(recent.SaveMenuChoice(bad));
  }
  EXPECT_EQ(recent.Entries().front(), "/x/c.kor");
}

// Read as far as the file is sound; unsound entries dropped one by one.
TEST(RecentFiles, ADamagedFileIsReadAsFarAsItIsSound) {
  // The two lengths stand on either side of the limit: 260 is dropped, 259 kept.
  const std::string tooLong(260, 'p');
  const std::string longest(259, 'p');
  // The text with a NUL is given its length, as a string made from the bare literal would end at
  // the NUL. File3 ahead of File1 shows that the number sets the order, and File0, File5 and FileX
  // name no slot.
  const struct {
    std::string text;
    Entries entries;
  } cases[] = {
      {"", {}},
      {"[Recent Files]\r\nFile1=/a.kor\r\nFile2 = /b b.kor \r\n", {"/a.kor", "/b b.kor"}},
      {"[Other]\nFile1=/no.kor\n[recent files]\nfile3=/c.kor\nFile1=/a.kor\n", {"/a.kor", "/c.kor"}},
      {"[Recent Files]\nFile1=\nFile2=/b.kor\nFile3=" + tooLong + "\nFile4=" + longest + "\n", {"/b.kor", longest}},
      {"[Recent Files]\nFile1=/a\x01.kor\nFile2=/b\x7f.kor\nFile3=/c.kor\n", {"/c.kor"}},
      {"[Recent Files]\nFile1=/a.kor\ngarbage\nFile2=/b.kor\n", {"/a.kor"}},
      {std::string("[Recent Files]\nFile1=/a.kor\nFi\0le2=/b.kor\n", 40), {"/a.kor"}},
      {"[Recent Files]\nFile1=/a.kor\nFile1=/z.kor\nFile5=/e.kor\nFile0=/f.kor\nFileX=/g.kor\n", {"/a.kor"}},
      {"[Recent Files]\nFile1=/a.kor\nFile2=/A.KOR\n", {"/a.kor"}},
      {"; comment\n# another\n\n[Recent Files]\nFile4=/d.kor\n", {"/d.kor"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseRecentFiles(c.text), c.entries);
  }
}

TEST(RecentFiles, TheOtherSectionsOfTheFileStay) {
  TempFolder folder;
  const std::string ini = folder.File("kor2.ini");
  ASSERT_TRUE(WriteFileBytes(ini, {}));
  const std::string before = "[Window]\nx=1\n[Recent Files]\nFile1=/old.kor\n[Later]\ny=2\n";
  ASSERT_TRUE(WriteFileBytes(ini, std::vector<std::uint8_t>(before.begin(), before.end())));
  TRecentFiles recent(ini);
  recent.Read();
  ASSERT_TRUE(recent.SaveMenuChoice("/new.kor"));
  // /old.kor is still listed because Read took it in before the save. The list's section now comes
  // first, and [Window] and [Later] keep their order.
  EXPECT_EQ(Text(ini), "[Recent Files]\nFile1=/new.kor\nFile2=/old.kor\n\n[Window]\nx=1\n[Later]\ny=2\n");
}

// Where no file can take the list's place (the name is a folder's, or under
// a plain file) the answer says so and what is there stays.
TEST(RecentFiles, AFailedWriteLeavesWhatWasThere) {
  TempFolder folder;
  // A file cannot be renamed over a folder; "inside" shows afterwards that the folder's content
  // was not removed either.
  ASSERT_TRUE(std::filesystem::create_directories(folder.File("kor2.ini/inside")));
  ASSERT_TRUE(WriteFileBytes(folder.File("plain"), {'x'}));
  for (const char* name : {"kor2.ini", "plain/kor2.ini"}) {
    TRecentFiles recent(folder.File(name));
    EXPECT_FALSE(recent.SaveMenuChoice("/a.kor")) << name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder.File("kor2.ini/inside")));
  EXPECT_EQ(Text(folder.File("plain")), "x");
}

// Python's own ini reader finds our entries, bytes as written.
TEST(RecentFiles, PythonsConfigParserReadsOurFile) {
  ASSERT_TRUE(ToolPresent("/usr/bin/python3"));
  TempFolder folder;
  const std::string ini = folder.File("kor2.ini");
  TRecentFiles recent(ini);
  // Each path holds something an ini reader could trip over: a percent sign, the lone byte 0xe9,
  // which is not valid UTF-8, an equals sign and a semicolon.
  const Entries paths = {"/x/100% sure.kor", "Landscapes/caf\xe9.kor", "/with = sign.kor", "Landscapes/a;b.kor"};
  // Saved from last to first, so that paths[0] is the newest and becomes File1.
  for (auto p = paths.rbegin(); p != paths.rend(); ++p) ASSERT_TRUE(recent.SaveMenuChoice(*p));
  // interpolation=None leaves the percent sign alone, and latin-1 maps each byte to one character
  // and back, so the output can be compared byte for byte.
  const std::string script =
      "import configparser, sys\n"
      "c = configparser.ConfigParser(interpolation=None)\n"
      "c.read(sys.argv[1], encoding='latin-1')\n"
      "s = c['Recent Files']\n"
      "sys.stdout.buffer.write(b'|'.join(s['File%d' % i].encode('latin-1') for i in range(1, 5)))\n";
  std::string output;
  ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script, ini}, &output), 0) << output;
  EXPECT_EQ(output, paths[0] + "|" + paths[1] + "|" + paths[2] + "|" + paths[3]);
}

TEST(RecentFiles, TheIniLiesInTheUsersConfigFolder) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may invalidate the pointer from getenv; config itself is
  // afterwards only tested for null.
  const std::string saved = config ? config : "";
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(RecentFilesIniPath(), "/cfg/kor2.ini");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(RecentFilesIniPath(), std::string(std::getenv("HOME")) + "/.config/kor2.ini");
  if (config) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  EXPECT_EQ(RecentFileCaption(0, "/x/a.kor"), "&1 /x/a.kor");
  EXPECT_EQ(RecentFileCaption(3, "/x/Rock & Roll.kor"), "&4 /x/Rock && Roll.kor");
}

}  // namespace
