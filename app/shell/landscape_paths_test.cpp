/*
 * Checks the path helpers against tables of names and expected results, each failure printing the
 * name that caused it. The recent-entry test also sets the program folder, which is shared state,
 * and puts it back at the end.
 */
#include "app/shell/landscape_paths.h"

#include <gtest/gtest.h>

#include "engine/foundation/paths.h"

namespace {

using Paths = std::vector<std::string>;

TEST(LandscapePaths, WhereASceneNameIsLookedFor) {
  const struct {
    const char* name;
    Paths tried;
  } cases[] = {
      {"a.kor", {"/home/k/a.kor", "/home/k/Landscapes/a.kor"}},
      {"sub/A.kor", {"/home/k/sub/A.kor", "/home/k/Landscapes/sub/A.kor"}},
      {"/abs/a.kor", {"/abs/a.kor"}},
      {"c:\\abs\\a.kor", {"c:\\abs\\a.kor"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(LandscapeCandidates(c.name, "/home/k"), c.tried) << c.name;
}

// The two checks differ on case: "$BACKUP$.KOR" is a backup but not a dropped scene. The backup
// name must match whole, so "my$backup$.kor" fails, while a bare ".kor" passes as a dropped scene.
TEST(LandscapePaths, TheBackupAndTheDroppedScenesByName) {
  const struct {
    const char* name;
    bool backup, dropped;
  } cases[] = {
      {"/k/$backup$.kor", true, true},   {"/k/$BACKUP$.KOR", true, false}, {"c:\\k\\$Backup$.kor", true, true},
      {"$backup$.kor", true, true},      {"/k/$backup$.kor.bak", false, false}, {"/k/my$backup$.kor", false, true},
      {"/k/a.KOR", false, false},        {"/k/a.kor2", false, false},      {"/k.kor/a", false, false},
      {"/k/a", false, false},            {"/k/a.psg", false, false},       {"/k/.kor", false, true},
  };
  for (auto c : cases) {
    EXPECT_EQ(IsBackupLandscape(c.name), c.backup) << c.name;
    EXPECT_EQ(IsDroppedLandscape(c.name), c.dropped) << c.name;
  }
}

TEST(LandscapePaths, RecentEntriesAreRelativeToTheProgramFolderWithSlashes) {
  // Kept so that the folder can be restored below; EXPECT_EQ does not leave the test on a failure,
  // so the restoring line is still reached.
  const std::string base = GetCheminInEngine();
  SetCheminInEngine("/home/k");
  const struct {
    const char* path;
    const char* entry;
  } cases[] = {
      {"/home/k/Landscapes/a.kor", "Landscapes/a.kor"},
      {"/HOME/K/Landscapes/deep/b.kor", "Landscapes/deep/b.kor"},
      {"/elsewhere/c.kor", "/elsewhere/c.kor"},
      {"/home/kk/d.kor", "/home/kk/d.kor"},
  };
  // "/home/kk/d.kor" begins with the text "/home/k" but lies in another folder, so it must stay
  // whole; "/HOME/K" must count as the program folder despite its case.
  for (auto c : cases) EXPECT_EQ(RecentEntryFor(c.path), c.entry) << c.path;
  SetCheminInEngine(base);
}

}  // namespace
