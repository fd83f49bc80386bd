/*
 * Checks the conversions between stored and openable paths, the limits of the buffer versions, the
 * cut of the base folder and the lookup that ignores case. The conversion tests set a base folder,
 * convert a path, and compare both the returned flag and the path left behind. Only the
 * ResolvePathCase test touches the disk, in a folder of its own that it clears before and after.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/foundation/paths.h"

namespace {

class Paths : public ::testing::Test {
 protected:
  // The base folder is shared by the whole process, so it is emptied lest one test's folder reach
  // the next.
  void TearDown() override { SetCheminInEngine(""); }
};

// One table row: the base folder to set, the path to convert, the path expected afterwards and the
// expected return value.
struct Case {
  const char* base;
  const char* path;
  const char* result;
  bool ok;
};

TEST_F(Paths, AbsoluteForm) {
  const Case cases[] = {
      {"/home/u/kor", "Textures\\Rock.bmp", "/home/u/kor/Textures/Rock.bmp", true},
      {"/home/u/kor", "Textures/Rock.bmp", "/home/u/kor/Textures/Rock.bmp", true},
      {"/home/u/kor/", "Textures\\Rock.bmp", "/home/u/kor/Textures/Rock.bmp", true},
      {"/home/u/kor", "/data/x\\y.bmp", "/data/x/y.bmp", true},
      {"/home/u/kor", "", "/home/u/kor", true},
      // A stored drive-letter path cannot be inside a Linux folder: nothing to open.
      {"/home/u/kor", "c:\\kor\\Textures\\Rock.bmp", "c:\\kor\\Textures\\Rock.bmp", false},
      // A drive-letter base: string operations, backslashes and case kept.
      {"c:\\kor", "Textures\\Rock.bmp", "c:\\kor\\Textures\\Rock.bmp", true},
      {"c:\\kor", "Textures/Rock.bmp", "c:\\kor\\Textures\\Rock.bmp", true},
      {"c:\\kor", "C:\\KOR\\Textures\\rock.bmp", "C:\\KOR\\Textures\\rock.bmp", true},
      {"c:\\kor", "d:\\pictures\\Sky.bmp", "d:\\pictures\\Sky.bmp", true},
      {"", "Textures\\Rock.bmp", "Textures/Rock.bmp", true},
  };
  for (const Case& c : cases) {
    SetCheminInEngine(c.base);
    std::string p = c.path;
    EXPECT_EQ(MakeAbsolutePath(p), c.ok) << c.base << " | " << c.path;
    // Compared for failing rows too, since a refused path must come back unchanged.
    EXPECT_EQ(p, c.result) << c.base << " | " << c.path;
  }
}

TEST_F(Paths, RelativeForm) {
  // A matching prefix is not enough: /home/u/kor has 11 characters, and in /home/u/korea/x.bmp the
  // next one is an e, not a separator, so that path counts as outside. A base that already ends in
  // a separator needs no such check.
  const Case cases[] = {
      {"/home/u/kor", "/home/u/KOR/Textures/rock.bmp", "Textures\\rock.bmp", true},
      {"/home/u/kor", "\\home\\u\\kor\\a/b.bmp", "a\\b.bmp", true},
      {"/home/u/kor", "/home/u/kor", "", true},
      {"/home/u/kor", "/home/u/korea/x.bmp", "/home/u/korea/x.bmp", false},
      {"/home/u/kor", "/other/Rock.bmp", "/other/Rock.bmp", false},
      {"/home/u/kor", "Textures\\Rock.bmp", "Textures\\Rock.bmp", false},
      {"/home/u/kor/", "/home/u/kor/Textures/a.bmp", "Textures\\a.bmp", true},
      {"/", "/home/a.bmp", "home\\a.bmp", true},
      {"c:\\kor", "C:\\KOR\\Textures\\rock.bmp", "Textures\\rock.bmp", true},
      {"c:\\kor", "c:\\korea\\rock.bmp", "c:\\korea\\rock.bmp", false},
      {"c:\\kor\\", "c:\\kor\\rock.bmp", "rock.bmp", true},
      {"c:\\kor", "c:\\kor", "", true},
      {"", "/home/u/kor/a.bmp", "/home/u/kor/a.bmp", false},
  };
  for (const Case& c : cases) {
    SetCheminInEngine(c.base);
    std::string p = c.path;
    EXPECT_EQ(MakeRelativePath(p), c.ok) << c.base << " | " << c.path;
    EXPECT_EQ(p, c.result) << c.base << " | " << c.path;
  }
}

TEST_F(Paths, RelativeThenAbsoluteFindsTheSameFile) {
  SetCheminInEngine("/home/u/kor");
  for (const char* original : {"/home/u/kor/Textures/Rock.bmp", "/home/u/kor/a/b/c.gif"}) {
    std::string p = original;
    ASSERT_TRUE(MakeRelativePath(p));
    // The stored form must hold no forward slash, whichever separators came in.
    EXPECT_EQ(p.find('/'), std::string::npos);
    ASSERT_TRUE(MakeAbsolutePath(p));
    EXPECT_EQ(p, original);
  }
}

TEST_F(Paths, BuffersAreNeverOverrun) {
  SetCheminInEngine("/home/u/kor");
  char guarded[32];
  // The filler shows any write beyond the size that is offered.
  std::memset(guarded, '#', sizeof guarded);
  std::strcpy(guarded, "Textures\\Rock.bmp");
  // "/home/u/kor/Textures/Rock.bmp" needs 30 bytes; offer 20.
  EXPECT_FALSE(MakeAbsolutePath(guarded, 20));
  EXPECT_STREQ(guarded, "Textures\\Rock.bmp");
  EXPECT_EQ(guarded[31], '#');
  // An exact fit: 11 characters of folder, a separator, 17 of path and the terminator make 30.
  EXPECT_TRUE(MakeAbsolutePath(guarded, 30));
  EXPECT_STREQ(guarded, "/home/u/kor/Textures/Rock.bmp");
  EXPECT_TRUE(MakeRelativePath(guarded, 30));
  EXPECT_STREQ(guarded, "Textures\\Rock.bmp");

  // No terminator within the size: only the size is read.
  char unterminated[4] = {'a', 'b', 'c', 'd'};
  // Reading stops after four characters; the joined path /home/u/kor/abcd needs 17 bytes, so it is
  // refused and the buffer stays as it was.
  EXPECT_FALSE(MakeAbsolutePath(unterminated, sizeof unterminated));
  EXPECT_EQ(std::memcmp(unterminated, "abcd", 4), 0);
  EXPECT_FALSE(MakeAbsolutePath(nullptr, 10));
}

TEST_F(Paths, BaseFolderIsCutTo259Characters) {
  SetCheminInEngine(std::string(400, 'x'));
  EXPECT_EQ(GetCheminInEngine().size(), 259u);
  // The pointer overload takes null as an empty folder.
  SetCheminInEngine(static_cast<const char*>(nullptr));
  EXPECT_EQ(GetCheminInEngine(), "");
}

TEST(ResolvePathCase, FindsTheFileWhateverTheCaseOfEachPart) {
  namespace fs = std::filesystem;
  const char* out = std::getenv("KOR_TEST_OUTPUT");
  const fs::path root = fs::path(out ? out : fs::temp_directory_path().string()) / "resolve_path_case";
  // Leftovers of an earlier run would otherwise take part in the lookup.
  fs::remove_all(root);
  fs::create_directories(root / "Textures");
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // first lookup.
  std::ofstream(root / "Textures" / "Rock.bmp") << "x";
  const std::string base = root.string();

  // Both parts differ in case, so each is searched for in its own folder. This needs a
  // case-sensitive file system: on a case-blind one the path exists as written and comes back as
  // it is.
  std::string p = base + "/textures/ROCK.bmp";
  EXPECT_TRUE(ResolvePathCase(p));
  EXPECT_EQ(p, base + "/Textures/Rock.bmp");
  p = base + "/Textures/Rock.bmp";  // exact: kept
  EXPECT_TRUE(ResolvePathCase(p));
  EXPECT_EQ(p, base + "/Textures/Rock.bmp");
  // The folder part would match, but the file does not, and a half-corrected path must not be
  // handed back.
  p = base + "/textures/Sand.bmp";
  EXPECT_FALSE(ResolvePathCase(p));
  EXPECT_EQ(p, base + "/textures/Sand.bmp");
  p = "";
  EXPECT_FALSE(ResolvePathCase(p));
  fs::remove_all(root);
}

TEST(IsAbsolutePath, SlashOrDriveLetter) {
  EXPECT_TRUE(IsAbsolutePath("/a"));
  EXPECT_TRUE(IsAbsolutePath("c:\\a"));
  // Two characters are enough; nothing has to follow the colon.
  EXPECT_TRUE(IsAbsolutePath("Z:"));
  EXPECT_FALSE(IsAbsolutePath("a/b"));
  // A digit before the colon is not a drive letter.
  EXPECT_FALSE(IsAbsolutePath("1:\\a"));
  EXPECT_FALSE(IsAbsolutePath(""));
}

}  // namespace
