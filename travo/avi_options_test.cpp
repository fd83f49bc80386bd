/*
 * Checks the 16-byte options block through real files and descriptors. The writer's bytes are
 * compared with a block built by hand, so a mistake shared by writer and reader would still show.
 * The options in force are one shared object, so the tests set it to a known other value before a
 * read and then look at what the read left there.
 */
#include "travo/avi_options.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/test_support/test_files.h"

namespace {

// The block spelled out byte by byte, independent of the writer.
std::vector<std::uint8_t> Block(const char tag[4], std::int32_t version, std::int32_t compression,
                                std::int32_t quality) {
  std::vector<std::uint8_t> bytes(tag, tag + 4);
  // The cast to unsigned comes before the shift, so -1 gives four 0xff bytes, and 42 gives 2a 00
  // 00 00. Three values after the four tag bytes make 16.
  for (std::int32_t v : {version, compression, quality})
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  return bytes;
}

TEST(AviOptions, TheBlockSitsAtTheDescriptorsPositionAndReadsBackThere) {
  TempFolder folder;
  const std::string path = folder.File("settings");
  const std::vector<std::uint8_t> before = {'a', 'b', 'c'};
  ASSERT_TRUE(WriteFileBytes(path, before));
  struct Case {
    AviCompression compression;
    std::int32_t quality;
  };
  for (const Case& c : {Case{AviCompression::Uncompressed, 1}, Case{AviCompression::MotionJpeg, 100},
                        Case{AviCompression::MotionJpeg, 42}}) {
    // The case appends to the file, so it starts again from the three bytes; otherwise the second
    // block would land at 19 and not at 3.
    ASSERT_TRUE(WriteFileBytes(path, before));
    CurrentAviOptions() = {c.compression, c.quality};
    const int out = open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(out, 0);
    EXPECT_EQ(WriteAVIOptions(out), AviOptions::kBlockSize);
    close(out);

    std::vector<std::uint8_t> expected = before;
    const auto block = Block("TRVO", 1, static_cast<std::int32_t>(c.compression), c.quality);
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(ReadFileBytes(path), expected);

    // Puts Motion JPEG and 85 back, so that the values compared below have to come from the read.
    InitAVIOptions();
    const int in = open(path.c_str(), O_RDONLY);
    ASSERT_GE(in, 0);
    ASSERT_EQ(lseek(in, 3, SEEK_SET), 3);
    EXPECT_EQ(ReadAVIOptions(in), AviOptions::kBlockSize);
    close(in);
    EXPECT_EQ(CurrentAviOptions(), (AviOptions{c.compression, c.quality}));
  }
}

TEST(AviOptions, AnythingButAWholeValidBlockGivesTheDefaults) {
  const AviOptions defaults;
  EXPECT_EQ(defaults.compression, AviCompression::MotionJpeg);
  EXPECT_EQ(defaults.jpegQuality, 85);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  auto cut = [](std::vector<std::uint8_t> v, std::size_t n) {
    v.resize(n);
    return v;
  };
  const Case cases[] = {
      {"other tag", Block("TRVX", 1, 0, 50)},
      {"version 2", Block("TRVO", 2, 0, 50)},
      {"version 0", Block("TRVO", 0, 0, 50)},
      {"compression 2", Block("TRVO", 1, 2, 50)},
      {"compression -1", Block("TRVO", 1, -1, 50)},
      {"quality 0", Block("TRVO", 1, 0, 0)},
      {"quality 101", Block("TRVO", 1, 0, 101)},
      {"short", cut(Block("TRVO", 1, 0, 50), 15)},
      {"empty", {}},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder.File("avi");
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    // Differs from the defaults in both fields, so a read that left the options alone would fail
    // the comparison.
    CurrentAviOptions() = {AviCompression::Uncompressed, 7};
    const int in = open(path.c_str(), O_RDONLY);
    ASSERT_GE(in, 0);
    // The count tells what was read, not whether it was accepted: 16 for a whole block with a bad
    // field, 15 for the short one, 0 for the empty one.
    EXPECT_EQ(ReadAVIOptions(in), static_cast<int>(c.bytes.size()));
    close(in);
    EXPECT_EQ(CurrentAviOptions(), defaults);
  }
  // The same block with valid values is taken: the cases above fail only by the field named.
  const auto valid = Block("TRVO", 1, 0, 50);
  EXPECT_EQ(AviOptionsFromBytes(valid.data(), 16), (AviOptions{AviCompression::Uncompressed, 50}));
}

}  // namespace
