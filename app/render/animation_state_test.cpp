/*
 * Checks that an animation state survives writing and reading back, that its bytes keep the fixed
 * layout, and that a file which cannot be written or parsed is reported by its path. Sample builds
 * the state the tests write into a temporary folder. A Python script unpacks the file on its own,
 * so a mistake the writer and reader share would still show. The refusal cases are cuts and
 * patches of one good file, and RecordingUi supplies the message texts that are compared.
 */
#include "app/render/animation_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/test_support/picture_fixtures.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_files.h"

namespace {

// The display rectangle is 5 by 3, so a row is 15 bytes padded to 16 and an image is 16 * 3 = 48
// bytes. frame and first set how many pictures belong to the state: one when they are equal, two
// when frame is first + 1, three beyond that.
AnimationState Sample(int frame, int first) {
  AnimationState s;
  s.currentTime = 1.25f;
  s.animationStart = 0.5f;
  s.animationEnd = 3;
  s.framesPerSecond = 15;
  s.otherRate = 29.97f;
  s.sequenceFlag = 1;
  s.frame = frame;
  s.first = first;
  s.last = 40;
  LastRenderState& r = s.render;
  r.areaSet = 1;
  r.stopColumn = 2;
  r.stopRow = 7;
  r.passStep = 4;
  r.pictureWidth = 5;
  r.pictureHeight = 3;
  for (int i = 0; i < 4; ++i) r.area[i] = i + 1;
  r.display[0] = 0, r.display[1] = 0, r.display[2] = 5, r.display[3] = 3;
  r.quality.antialiasSuperior = 1;
  r.quality.softShadows = 1;
  r.quality.samplesPerPass = 9;
  r.quality.threshold = 0.5f;
  r.quality.motionBlur = 3;
  r.elapsedSeconds = 77;
  return s;
}

// Our decoder of the layout, in Python: the fields and the picture count.
const char* kDecoder = R"(
import struct, sys
b = open(sys.argv[1], 'rb').read()
f = struct.unpack_from('<5fB3i3B5i4i4i14Bif B i', b, 0)
print(' '.join('%g' % v for v in f))
dw, dh = f[23] - f[21], f[24] - f[22]
row = (dw * 3 + 3) // 4 * 4
print(len(b) - 115, (len(b) - 115) // (row * dh))
)";

TEST(AnimationState, TheFileHasTheLayoutOutsideDecodersRead) {
  ASSERT_TRUE(ToolPresent(kPython));
  TempFolder folder;
  const std::string path = folder.File("flight.prv");
  const std::string script = folder.File("decode.py");
  // The length comes from strlen, so the terminating zero stays out of the script.
  ASSERT_TRUE(WriteFileBytes(script, std::vector<std::uint8_t>(kDecoder, kDecoder + std::strlen(kDecoder))));
  struct Case {
    int frame, first, pictures;
  };
  // One case for each possible picture count, all written to the same path, so each write must
  // replace the file before it.
  for (const Case c : {Case{3, 3, 1}, Case{4, 3, 2}, Case{9, 3, 3}}) {
    SCOPED_TRACE(c.frame);
    const AnimationState s = Sample(c.frame, c.first);
    ASSERT_EQ(s.ImageSize(), 16u * 3u);
    std::vector<std::vector<std::uint8_t>> blocks;
    std::vector<const std::uint8_t*> pictures;
    // The blocks are filled with 1, 11 and 21, so pictures written or read in the wrong order fail
    // the comparison.
    for (int i = 0; i < c.pictures; ++i) blocks.emplace_back(s.ImageSize(), static_cast<std::uint8_t>(10 * i + 1));
    for (const auto& b : blocks) pictures.push_back(b.data());
    ASSERT_TRUE(WriteAnimationState(path, s, pictures));
    std::string out;
    ASSERT_EQ(RunProgram({kPython, script, path}, &out), 0);
    // The second line is the decoder's own sum: 48 bytes per picture after the 115 of the header,
    // for example 144 and 3 for frame 9.
    EXPECT_EQ(out, "1.25 0.5 3 15 29.97 1 " + std::to_string(c.frame) + " " + std::to_string(c.first) +
                       " 40 0 0 1 2 7 4 5 3 1 2 3 4 0 0 5 3 0 0 1 0 0 0 0 0 0 0 0 1 0 0 9 0.5 3 77\n" +
                       std::to_string(48 * c.pictures) + " " + std::to_string(c.pictures) + "\n");
    AnimationState back;
    std::vector<std::vector<std::uint8_t>> read;
    RecordingUi ui;
    ASSERT_TRUE(ReadAnimationState(path, &back, &read));
    EXPECT_EQ(read, blocks);
    EXPECT_EQ(back.frame, c.frame);
    EXPECT_EQ(back.render.quality, s.render.quality);
    EXPECT_EQ(back.render.elapsedSeconds, 77);
    EXPECT_EQ(back.otherRate, 29.97f);
    // Sample does not set resumable, yet a state read from a file must have it at 1.
    EXPECT_EQ(back.render.resumable, 1);
    EXPECT_TRUE(ui.Boxes().empty());
  }
}

TEST(AnimationState, ABadFileShowsItsPathReadsNothingAndStays) {
  TempFolder folder;
  const std::string path = folder.File("bad.prv");
  const AnimationState good = Sample(5, 3);
  std::vector<std::uint8_t> block(good.ImageSize(), 9);
  ASSERT_TRUE(WriteAnimationState(path, good, {block.data(), block.data(), block.data()}));
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  // Overwrites four bytes in little-endian order. The value goes through an unsigned type so that
  // shifting a negative number is well defined.
  auto with = [&](std::size_t at, std::int32_t v) {
    std::vector<std::uint8_t> b = bytes;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    return b;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // The patched offsets are 12 for framesPerSecond, 21 for frame, 25 for first and 80 for
  // display[2]. Frame 41 still asks for three pictures, so only the range check can refuse it. A
  // width of 6 needs rows of 20 bytes, 180 for three pictures where the file has 144.
  const Case cases[] = {
      {"cut in the header", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 100)},
      {"one picture short", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 48)},
      {"one byte short", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1)},
      {"one byte more", [&] { auto b = bytes; b.push_back(0); return b; }()},
      {"a zero rate", with(12, 0)},
      {"a negative rate", with(12, static_cast<std::int32_t>(0xbf800000u))},
      {"frame before first", with(21, 2)},
      {"frame after last", with(21, 41)},
      {"first above last", with(25, 50)},
      {"an empty display", with(80, 0)},
      {"a display too wide for the file", with(80, 6)},
      {"fewer pictures than the frame asks", with(21, 4)},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    RecordingUi ui;
    AnimationState read = Sample(0, 0);
    // A marker value: a refused file must leave the caller's state untouched.
    read.frame = -7;
    std::vector<std::vector<std::uint8_t>> pictures;
    EXPECT_FALSE(ReadAnimationState(path, &read, &pictures));
    EXPECT_EQ(read.frame, -7);
    EXPECT_TRUE(pictures.empty());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Unable to read file " + path + "."});
    EXPECT_EQ(ReadFileBytes(path), c.bytes);
  }
  RecordingUi ui;
  AnimationState none;
  std::vector<std::vector<std::uint8_t>> pictures;
  EXPECT_FALSE(ReadAnimationState(folder.File("missing.prv"), &none, &pictures));
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST(AnimationState, AFailedWriteShowsThePathAndLeavesNoFile) {
  TempFolder folder;
  RecordingUi ui;
  const AnimationState s = Sample(4, 3);
  std::vector<std::uint8_t> block(s.ImageSize(), 1);
  // The folder "none" does not exist, so the file cannot be created.
  const std::string path = folder.File("none/x.prv");
  EXPECT_FALSE(WriteAnimationState(path, s, {block.data(), block.data()}));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Unable to create file " + path + "."});
  // Pictures missing for the frame: refused alike, nothing written.
  EXPECT_FALSE(WriteAnimationState(folder.File("y.prv"), s, {block.data()}));
  // Neither call may leave a file or a folder behind.
  EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
