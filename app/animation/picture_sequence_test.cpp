/*
 * Tests the frame names, the search for existing output and the writing of frames. The names are
 * checked against tables of cases, while the search and the writer work on files in temporary
 * folders. Frames go in as random bytes and are compared with what a separate decoder reads back
 * from the written files. The fixture clears the global animation callbacks after each of its
 * tests, so an installed writer does not stay behind.
 */
#include "app/animation/picture_sequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/render/animation_output.h"
#include "app/test_support/picture_fixtures.h"
#include "app/test_support/recording_ui.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"

namespace {

TEST(PictureSequence, FrameNamesCarryTheWholeSecondsAndTheFrameWithin) {
  struct Case {
    float fps;
    int frame;
    const char* path;
    const char* name;  // null: no extension, no name
  };
  // At 29.97 frames a second, frame 29 is still in second 0. Frame 30 gives 30 / 29.97, just over
  // 1, and the 0.03 of a frame left over truncates to 00.
  const Case cases[] = {
      {15, 0, "/anim/flight.bmp", "/anim/flight_0000-00.bmp"},
      {15, 14, "/anim/flight.bmp", "/anim/flight_0000-14.bmp"},
      {15, 15, "/anim/flight.bmp", "/anim/flight_0001-00.bmp"},
      {15, 37, "/anim/flight.bmp", "/anim/flight_0002-07.bmp"},
      {29.97f, 29, "/anim/f.tga", "/anim/f_0000-29.tga"},
      {29.97f, 30, "/anim/f.tga", "/anim/f_0001-00.tga"},
      {5, 5 * 10000 + 3, "/anim/f.gif", "/anim/f_10000-03.gif"},  // pads, never cuts
      {24, 50, "/anim/f.jpeg", "/anim/f_0002-02.jpeg"},
      {15, 16, "/anim/a.b.AVI", "/anim/a.b_0001-01.AVI"},       // the path keeps its case
      {15, 0, "/my.dir/anim", nullptr},                            // the folder's '.' is not split
      {15, 0, "/anim/flight", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.frame));
    const auto name = MakeSequenceFrameName(c.fps, c.frame, c.path);
    ASSERT_EQ(name.has_value(), c.name != nullptr);
    if (!name) continue;
    EXPECT_EQ(*name, c.name);
    // AnimationOutputExists finds frames through this check, so each name made here has to pass
    // it. It gets the part after the last slash, like a directory entry; f_10000-03.gif passes on
    // the last four of its five digits.
    EXPECT_TRUE(IsSequenceFrameName(name->substr(name->rfind('/') + 1)));
  }
}

TEST(PictureSequence, FrameNamesAreRecognisedAtTheirLastDash) {
  // In "0002-07." the dash is at index 4, the lowest that is accepted, and nothing need follow the
  // '.'. In "f_0002-07.bmp-" the last dash is the final character, so the digits before the other
  // dash are not looked at.
  const std::pair<const char*, bool> cases[] = {
      {"flight_0002-07.bmp", true}, {"x0002-07.bmp", true},     {"flight_002-07.bmp", false},
      {"flight_0002-7.bmp", false}, {"a-b_0002-07.bmp", true},  {"0002-07", false},
      {"0002-07.", true},           {"002-07.bmp", false},      {"flight_0002-07bmp", false},
      {"f_0002-07.bmp-", false},    {"f_00a2-07.bmp", false},   {"", false},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(IsSequenceFrameName(name), expected) << name;
}

TEST(PictureSequence, AnOutputExistsAsItsAviFileOrAnyFrameOfTheSequence) {
  struct Case {
    const char* name;
    std::vector<const char*> files;
    const char* output;
    bool exists;
  };
  // An AVI path stands for that one file, so out_0000-00.avi does not count for out.avi. Other
  // paths stand for their frames, so there the plain out.bmp does not count.
  const Case cases[] = {
      {"avi there", {"out.avi"}, "out.avi", true},
      {"avi in capitals there", {"out.AVI"}, "out.AVI", true},
      {"avi missing", {"out_0000-00.avi"}, "out.avi", false},
      {"a frame", {"out_0003-01.bmp"}, "out.bmp", true},
      {"a frame of another extension", {"out_0003-01.tga"}, "out.bmp", false},
      {"a frame of another base", {"other_0003-01.bmp"}, "out.bmp", false},
      {"the plain picture only", {"out.bmp"}, "out.bmp", false},
      {"no extension", {"out_0000-00"}, "out", false},
      {"nothing", {}, "out.bmp", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // One byte is enough: the search looks at names and read access, not at contents.
    for (const char* f : c.files) ASSERT_TRUE(WriteFileBytes(folder.File(f), {1}));
    EXPECT_EQ(AnimationOutputExists(folder.File(c.output)), c.exists);
  }
  // A folder that cannot be opened counts as no output.
  EXPECT_FALSE(AnimationOutputExists("/no/such/folder/out.bmp"));
}

class SequenceWriting : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seven pixels take 21 bytes in a row of 24, so a writer that ignored the padding would shift
    // every row after the first.
    settings.OutputWidth = 7;
    settings.OutputHeight = 3;
    scene.frameRate = 15;
    scene.pictureFormat = 0;
    scene.pictureDepth = 24;
  }
  void TearDown() override { ClearAnimationCallbacks(); }
  // A frame in the handed layout, with its pixels in screen order.
  std::vector<std::uint8_t> Frame(unsigned seed, std::vector<Bgr>* screen) const {
    std::mt19937 random(seed);
    const int w = settings.OutputWidth, h = settings.OutputHeight;
    // Rounds up to a multiple of 4: (21 + 3) / 4 * 4 = 24 for a width of 7, which makes 72 bytes
    // for 3 rows.
    const std::size_t row = (static_cast<std::size_t>(w) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(h));
    for (auto& b : pixels) b = static_cast<std::uint8_t>(random());
    screen->clear();
    // The rows are stored bottom up, so screen order begins with the last one. The padding bytes
    // are random too and are left out of the screen pixels.
    for (int y = h - 1; y >= 0; --y)
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = &pixels[row * static_cast<std::size_t>(y) + 3 * static_cast<std::size_t>(x)];
        screen->push_back({p[0], p[1], p[2]});
      }
    return pixels;
  }
  TEnvironment settings;
  TPaysage scene;
  TempFolder folder;
  RecordingUi ui;
};

TEST_F(SequenceWriting, EachFrameBecomesAPictureOfTheScenesFormatReadBackWhole) {
  ASSERT_TRUE(ToolPresent(kPython));
  const std::string path = folder.File("seq.bmp");
  ASSERT_TRUE(InstallPictureSequenceCallbacks(path.c_str(), &settings));
  ASSERT_NE(AnimationFrameCallback, nullptr);
  // Frames 14 and 15 lie on either side of the first whole second at 15 frames a second.
  for (int f : {0, 14, 15}) {
    SCOPED_TRACE(f);
    std::vector<Bgr> screen;
    // The seed changes with the frame, so pictures written under each other's names would not
    // match.
    std::vector<std::uint8_t> frame = Frame(static_cast<unsigned>(f) + 5, &screen);
    // Called through the slot, which also shows that the install put a working writer there.
    EXPECT_TRUE(AnimationFrameCallback(&scene, f, reinterpret_cast<char*>(frame.data()), static_cast<int>(frame.size())));
    Ppm read;
    ASSERT_TRUE(DecodeWithPil(*MakeSequenceFrameName(15, f, path), read));
    EXPECT_EQ(read.width, 7);
    EXPECT_EQ(read.height, 3);
    EXPECT_EQ(read.pixels, screen);
  }
  EXPECT_TRUE(AnimationEndCallback());
  // The full list of names shows that no other file was left in the folder.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"seq_0000-00.bmp", "seq_0000-14.bmp", "seq_0001-00.bmp"}));
  EXPECT_TRUE(AnimationOutputExists(path));
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(SequenceWriting, FramesThatCannotBeWrittenAreRefused) {
  std::vector<Bgr> screen;
  const std::vector<std::uint8_t> whole = Frame(1, &screen);
  // A name past the system's limit is not cut: the writer's box names it.
  std::string longFile(300, 'n');
  longFile.append(".bmp");
  const std::string longName = folder.File(longFile);
  struct Case {
    const char* name;
    std::string path;
    std::size_t size;
    std::size_t boxes;
  };
  // The first two cases are refused before the picture writer is reached, so no box appears. The
  // other two get as far as creating the file, and each gives one box.
  const Case cases[] = {
      {"short frame", folder.File("s.bmp"), whole.size() - 1, 0},
      {"no extension", folder.File("s"), whole.size(), 0},
      {"name too long", longName, whole.size(), 1},
      {"no folder", folder.File("none/s.bmp"), whole.size(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The boxes add up over the cases, so each case is counted from where the one before it ended.
    const std::size_t before = ui.Boxes().size();
    InstallPictureSequenceCallbacks(c.path.c_str(), &settings);
    // The frame sits at the end of a block of its size: a read past it shows
    // under the address sanitizer.
    std::vector<std::uint8_t> frame(whole.begin(), whole.begin() + static_cast<long>(c.size));
    EXPECT_FALSE(WriteSequenceFrame(&scene, 0, reinterpret_cast<char*>(frame.data()), static_cast<int>(frame.size())));
    // An assertion that ends the test, because back() below needs at least one box.
    ASSERT_EQ(ui.Boxes().size() - before, c.boxes);
    if (c.boxes) {
      EXPECT_EQ(ui.Boxes().back().text, "Unable to create file " + *MakeSequenceFrameName(15, 0, c.path) + ".");
    }
    // A refused frame must leave nothing behind, not even a partial file.
    EXPECT_TRUE(folder.Names().empty());
  }
}

}  // namespace
