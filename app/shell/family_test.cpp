/*
 * Checks the stored form of collections at fixed offsets, their way back through a real file, and
 * the refusal of short files and impossible counts. The first test builds a kind, looks at its
 * bytes, then reads them into an empty kind. The second damages good bytes in several ways and
 * expects the target kind to stay as it was.
 */
#include "app/shell/family.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "app/shell/kind_table.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/paths.h"

namespace {

TEST(Collections, AKindsCollectionsRoundTripWithFoldersStoredRelative) {
  TempFolder home;
  // The stored paths are relative to this folder, so it must be set before anything is converted.
  SetCheminInEngine(home.Path());
  KindTableType table;
  FillKindTable(table);
  BrowserKind& kind = table[6];
  kind.currentCollection = 1;
  // A folder under home loses that prefix and gets backslashes; one elsewhere is stored as it is.
  const struct {
    std::string folder;
    const char* stored;
  } folders[] = {{home.Path() + "/Objects/Rocks", "Objects\\Rocks"}, {"/opt/shared/Objects", "/opt/shared/Objects"},
                 {home.Path(), ""}};
  for (const auto& f : folders) {
    TFamily family;
    family.verified = 1;  // never stored as set
    std::snprintf(family.folder, sizeof family.folder, "%s", f.folder.c_str());
    const std::string name = "A name of exactly 23 chr";  // one too long: cut to its field
    // The 24 characters fill the field and leave no closing zero, so this also tries a field
    // without an end.
    std::memcpy(family.name, name.data(), sizeof family.name);
    kind.collections.push_back(family);
  }
  const std::vector<std::uint8_t> bytes = CollectionsToBytes(kind);
  // The header takes 36 bytes and the three records 891, 927 in all.
  ASSERT_EQ(bytes.size(), 36u + 3 * 297u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 4)), "object");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 28), 3), "vob");
  for (int i = 0; i < 3; ++i) {
    const std::uint8_t* record = bytes.data() + 36 + 297 * i;
    // The flag is written as it stands in memory; it is the reader that drops it, as the check for
    // 0 below shows.
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record + 1)), folders[i].stored);
    // The name starts at 1 + 260 + 3 * 4 = 273, so this is byte 296, the last of the record.
    EXPECT_EQ(record[273 + 23], 0);  // the name ends in its field
  }
  // The folders in memory stay absolute after the write.
  EXPECT_EQ(std::string(kind.collections[0].folder), folders[0].folder);

  const std::string path = home.File("collections");
  ASSERT_TRUE(WriteFileBytes(path, bytes));
  BrowserKind read;
  const int file = open(path.c_str(), O_RDONLY);
  ASSERT_TRUE(ReadCollections(read, file));
  close(file);
  EXPECT_EQ(read.currentCollection, 1);
  ASSERT_EQ(read.collections.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::string(read.collections[i].folder), folders[i].folder);
    EXPECT_EQ(read.collections[i].verified, 0);
    EXPECT_EQ(std::string(read.collections[i].name), "A name of exactly 23 ch");
  }
}

TEST(Collections, ACountBeyondTheBytesLeftChangesNothing) {
  TempFolder home;
  BrowserKind kind;
  kind.collections.resize(2);
  std::vector<std::uint8_t> bytes = CollectionsToBytes(kind);
  // Two collections take 630 bytes. The cuts leave 629 (last record one short), 333 (one record
  // for a count of two), 35 (header one short) and 0.
  for (std::size_t cut : {bytes.size() - 1, std::size_t{36} + 297, std::size_t{35}, std::size_t{0}}) {
    const std::string path = home.File("c");
    ASSERT_TRUE(WriteFileBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut)));
    BrowserKind read;
    // Values unlike the defaults, so that any change made by a failed read would show.
    read.currentCollection = 5;
    read.collections.resize(1);
    const int file = open(path.c_str(), O_RDONLY);
    EXPECT_FALSE(ReadCollections(read, file)) << cut;
    close(file);
    EXPECT_EQ(read.currentCollection, 5);
    EXPECT_EQ(read.collections.size(), 1u);
  }
  // The count sits at offset 32, low byte first. With 0x7f on top it is the largest int32, and
  // with 0xff it becomes -1.
  bytes[32] = 0xff, bytes[33] = 0xff, bytes[34] = 0xff, bytes[35] = 0x7f;  // 2^31 - 1 collections
  EXPECT_FALSE(CollectionsFromBytes(bytes.data(), bytes.size()));
  bytes[35] = 0xff;  // negative
  EXPECT_FALSE(CollectionsFromBytes(bytes.data(), bytes.size()));
}

}  // namespace
