// The kinds' folders and the collections of a first start.
#include "app/browser/browser_kinds.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/platform/program_folder.h"

namespace {

TEST(BrowserKinds, AFirstStartGetsOneCollectionPerKindUnderTheProgramFolder) {
  // Decides what ProgramFolder answers, so it must come before the defaults are built. The folder
  // need not exist: only path strings are made and compared.
  setenv("KOR2_HOME", "/tmp/kor-home", 1);
  KindTableType table;
  FillKindTable(table);
  TFamily own;
  std::strcpy(own.folder, "/elsewhere");
  std::strcpy(own.name, "Mine");
  // Atmospheres, index 1, is the one kind that already has a collection and so must come out
  // unchanged.
  table[1].collections.push_back(own);
  table[1].currentCollection = 0;
  AddDefaultCollections(table);
  const char* names[] = {"Landscapes", "Atmospheres", "Materials", "Functions",
                         "Filters",    "Color maps",  "Objects",   "Plants"};
  for (int i = 0; i < kKindCount; ++i) {
    const BrowserKind& kind = table[static_cast<std::size_t>(i)];
    if (i == 1) {
      ASSERT_EQ(kind.collections.size(), 1u);
      EXPECT_EQ(kind.collections[0], own);  // a kind with collections keeps them
      continue;
    }
    // The materials: the folder, then a collection per first-start sub-folder.
    std::vector<std::pair<std::string, std::string>> expected{{names[i], std::string("/tmp/kor-home/") + names[i]}};
    // For the materials this gives four entries: "Materials", "rocks", "liquids", "clouds". That
    // is why index 1, the rocks, is expected as current below.
    if (i == 2)
      for (const char* sub : {"rocks", "liquids", "clouds"})
        expected.emplace_back(sub, std::string("/tmp/kor-home/Materials/") + sub);
    ASSERT_EQ(kind.collections.size(), expected.size()) << i;
    EXPECT_EQ(kind.currentCollection, i == 2 ? 1 : 0) << i;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      const TFamily& family = kind.collections[k];
      EXPECT_EQ(family.name, expected[k].first);
      EXPECT_EQ(std::string(family.folder), expected[k].second);
      EXPECT_EQ(family.verified, 0);
      // -1 in both fields marks a collection not shown yet; the browser then starts at item 0 and
      // picks a random visible one.
      EXPECT_EQ(family.firstVisible, -1);
      EXPECT_EQ(family.selected, -1);
    }
  }
}

// The two functions have to agree: an extension without a kind answers -1 and gets the program
// folder itself. "mat" is among these although Materials is a kind.
TEST(BrowserKinds, TheGenericDialogsFolderAndInvalidatedKindFollowTheExtension) {
  setenv("KOR2_HOME", "/tmp/kor-home", 1);
  struct Case {
    const char* extension;
    const char* folder;
    int kind;
  } cases[] = {{"kor", "/tmp/kor-home/Landscapes", 0}, {"vob", "/tmp/kor-home/Objects", 6},
               {"atm", "/tmp/kor-home/Atmospheres", 1}, {"veg", "/tmp/kor-home/Plants", 7},
               {"mat", "/tmp/kor-home", -1},            {"dxf", "/tmp/kor-home", -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(InitialFolderFor(c.extension), c.folder);
    EXPECT_EQ(BrowserKindOf(c.extension), c.kind) << c.extension;
  }
  BrowserKind kind;
  kind.collections.resize(3);
  // Set to 1 first, so that the zeros afterwards can only come from the call.
  for (TFamily& f : kind.collections) f.verified = 1;
  InvalidateCollections(kind);
  for (const TFamily& f : kind.collections) EXPECT_EQ(f.verified, 0);
}

}  // namespace
