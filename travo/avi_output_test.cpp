/*
 * Runs the writer and the walker together through the two callbacks, on files in a temporary
 * folder. Frames are noise from fixed seeds, so a render that was finished, resumed and finished
 * again can be compared byte by byte with one done in a single go. The options, the part size and
 * the writer are shared by the process, which is why the fixture puts the first two back after a
 * test.
 */
#include "travo/avi_output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/test_support/test_files.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"
#include "travo/avi_options.h"
#include "travo/avi_reader.h"
#include "travo/avi_writer.h"

namespace {

// The same seed gives the same bytes, which lets two renders receive equal frames. Noise also
// compresses badly, so the JPEG frames stay large enough to overfill the small parts.
std::vector<std::uint8_t> Noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

struct Output {
  AviFrameCallback frame = nullptr;
  AviEndCallback end = nullptr;
};

// The frames' chunks of a file, read by the walker.
std::vector<std::vector<std::uint8_t>> Chunks(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  AviContents contents;
  // A file the walker refuses gives no chunks, so the caller's check for three of them fails.
  if (!ReadAviContents(bytes.data(), bytes.size(), &contents)) return {};
  std::vector<std::vector<std::uint8_t>> chunks;
  for (const auto& c : contents.frames)
    chunks.emplace_back(bytes.begin() + static_cast<long>(c.offset), bytes.begin() + static_cast<long>(c.offset + c.size));
  return chunks;
}

// The RIFF parts following one another at the top of a file.
int Parts(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  int parts = 0;
  // Jumps from one RIFF head to the next by the size stored in it, plus 8 for the tag and the size
  // field. The top byte is widened before its shift, as 24 places could reach the sign bit of an
  // int.
  for (std::size_t at = 0; at + 8 <= bytes.size() && std::equal(bytes.begin() + static_cast<long>(at),
                                                                  bytes.begin() + static_cast<long>(at) + 4, "RIFF");
       ++parts)
    at += 8 + (bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | static_cast<std::size_t>(bytes[at + 7]) << 24);
  return parts;
}

class AviOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.OutputWidth = 9;
    settings.OutputHeight = 4;
    scene.frameRate = 15;
  }
  void TearDown() override {
    InitAVIOptions();
    SetAviPartSizeForTests(AviWriter::kPartBytes);
  }
  // A row of 9 pixels takes 27 bytes, rounded up to 28, and there are 4 rows: 112 bytes.
  std::size_t FrameSize() const { return 28u * 4u; }
  // The pixels die when this returns, so the callback has to be done with them by then.
  bool Hand(const Output& out, int frame, unsigned seed) {
    std::vector<std::uint8_t> pixels = Noise(FrameSize(), seed);
    return out.frame(&scene, frame, reinterpret_cast<char*>(pixels.data()), static_cast<int>(pixels.size()));
  }
  TEnvironment settings;
  TPaysage scene;
  TempFolder folder;
};

// Parts of 320 bytes take two frames after the first part's one: the file
// to resume is OpenDML already, and the resumed file goes on in parts.
TEST_F(AviOutput, AResumedFileHoldsItsFramesAsTheyWereThenTheNewOnes) {
  struct Case {
    std::uint64_t partSize;
    AviCompression compression;
  };
  const Case cases[] = {{AviWriter::kPartBytes, AviCompression::Uncompressed},
                        {AviWriter::kPartBytes, AviCompression::MotionJpeg},
                        {320, AviCompression::Uncompressed},
                        {320, AviCompression::MotionJpeg}};
  for (const auto& [partSize, compression] : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(compression)) + " parts of " + std::to_string(partSize));
    SetAviPartSizeForTests(partSize);
    CurrentAviOptions().compression = compression;
    const std::string path = folder.File("anim.avi");
    Output first;
    ASSERT_TRUE(InitAVISave(path.c_str(), &scene, &settings, 0, 5, &first.frame, &first.end));
    for (int f = 0; f < 3; ++f) ASSERT_TRUE(Hand(first, f, 100u + static_cast<unsigned>(f)));
    ASSERT_TRUE(first.end());
    const std::vector<std::vector<std::uint8_t>> before = Chunks(path);
    ASSERT_EQ(before.size(), 3u);
    // Uncompressed, a second part with two frames measures 24 + 2 * 120 + 32 + 16 = 312 bytes,
    // within 320, so three frames split into 1 and 2. A JPEG frame of this noise leaves no room
    // for another, which gives three parts.
    EXPECT_EQ(Parts(path), partSize == AviWriter::kPartBytes ? 1 : compression == AviCompression::Uncompressed ? 2 : 3);
    // The options changed meanwhile: the file keeps its own compression.
    CurrentAviOptions().compression = compression == AviCompression::Uncompressed ? AviCompression::MotionJpeg
                                                                                    : AviCompression::Uncompressed;
    Output resumed;
    ASSERT_TRUE(InitAVIResume(path.c_str(), &scene, &settings, 2, 5, &resumed.frame, &resumed.end));
    for (int f = 3; f < 6; ++f) ASSERT_TRUE(Hand(resumed, f, 100u + static_cast<unsigned>(f)));
    ASSERT_TRUE(resumed.end());
    // The whole render written at once, for comparison.
    CurrentAviOptions().compression = compression;
    const std::string whole = folder.File("whole.avi");
    Output once;
    ASSERT_TRUE(InitAVISave(whole.c_str(), &scene, &settings, 0, 5, &once.frame, &once.end));
    for (int f = 0; f < 6; ++f) ASSERT_TRUE(Hand(once, f, 100u + static_cast<unsigned>(f)));
    ASSERT_TRUE(once.end());
    // Equality covers the headers and indexes as well, so the copied frames must split into parts
    // at the same places as frames handed in directly.
    EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(whole));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"anim.avi", "whole.avi"}));
  }
}

TEST_F(AviOutput, AFileNotOfOursOrOfAnotherSizeIsNotResumedAndStaysUntouched) {
  const std::string path = folder.File("anim.avi");
  Output first;
  ASSERT_TRUE(InitAVISave(path.c_str(), &scene, &settings, 0, 5, &first.frame, &first.end));
  ASSERT_TRUE(Hand(first, 0, 1));
  ASSERT_TRUE(first.end());
  const std::vector<std::uint8_t> good = ReadFileBytes(path);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int width, height;
  };
  // With one frame the closing index takes 24 bytes, so cutting 70 also takes 46 off the 'movi'
  // list, whose stored size then reaches past the end. Losing the index alone would not be
  // refused.
  std::vector<std::uint8_t> cut(good.begin(), good.end() - 70);
  const Case cases[] = {
      {"another width", good, 10, 4},
      {"another height", good, 9, 5},
      {"cut", cut, 9, 4},
      {"empty", {}, 9, 4},
      {"text", {'R', 'I', 'F', 'F', 'x'}, 9, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    settings.OutputWidth = c.width;
    settings.OutputHeight = c.height;
    Output out;
    EXPECT_FALSE(InitAVIResume(path.c_str(), &scene, &settings, 0, 5, &out.frame, &out.end));
    EXPECT_EQ(out.frame, nullptr);
    EXPECT_EQ(out.end, nullptr);
    EXPECT_EQ(ReadFileBytes(path), c.bytes);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"anim.avi"});
  }
  Output none;
  EXPECT_FALSE(InitAVIResume(folder.File("missing.avi").c_str(), &scene, &settings, 0, 5, &none.frame, &none.end));
}

TEST_F(AviOutput, AFailedWriteEndsFalseAndLeavesNoFile) {
  CurrentAviOptions().compression = AviCompression::Uncompressed;
  // A part for each frame: the super index has room for so many.
  SetAviPartSizeForTests(1);
  const std::string path = folder.File("big.avi");
  Output out;
  ASSERT_TRUE(InitAVISave(path.c_str(), &scene, &settings, 0, 9, &out.frame, &out.end));
  int accepted = 0;
  // The first frame needs no new part and each later one does, so kMostParts frames fit. The next
  // one fails for want of a part, and the last because the writer stays failed.
  for (int f = 0; f < AviWriter::kMostParts + 2; ++f) accepted += Hand(out, f, static_cast<unsigned>(f));
  EXPECT_EQ(accepted, AviWriter::kMostParts);
  EXPECT_FALSE(out.end());
  EXPECT_TRUE(folder.Names().empty());
  // A folder that is not there: no file can be made.
  Output missing;
  EXPECT_FALSE(InitAVISave(folder.File("no/such.avi").c_str(), &scene, &settings, 0, 9, &missing.frame, &missing.end));
  EXPECT_EQ(missing.frame, nullptr);
}

}  // namespace
