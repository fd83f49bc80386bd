/*
 * Round-trips the counters through a temporary folder and pins their byte layout, the refusal of
 * short files and the absence of leftovers.
 */
#include "app/shell/counters_file.h"

#include <gtest/gtest.h>

#include "app/test_support/test_files.h"

namespace {

TEST(CountersFile, ThreeLittleEndianCountersAndNothingFromAShortFile) {
  TempFolder folder;
  const std::string path = folder.File("Ravu.env");
  EXPECT_FALSE(ReadCounters(path));
  const StartCounters counters{1, 0x01020304, 65001};
  ASSERT_TRUE(WriteCounters(path, counters));
  // 65001 is 0xfde9, so its low byte e9 comes first; 0x01020304 likewise turns into 4, 3, 2, 1.
  EXPECT_EQ(ReadFileBytes(path), (std::vector<std::uint8_t>{1, 0, 0, 0, 4, 3, 2, 1, 0xe9, 0xfd, 0, 0}));
  EXPECT_EQ(ReadCounters(path), counters);
  for (std::size_t size : {0u, 4u, 11u}) {
    ASSERT_TRUE(WriteFileBytes(path, std::vector<std::uint8_t>(size, 7)));
    EXPECT_FALSE(ReadCounters(path)) << size;
  }
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"Ravu.env"});  // no temporary left behind
}

}  // namespace
