/*
 * Tests the grey conversion on small made-up pictures and the loading on a bitmap in a fixture's
 * program folder. The conversion tests compare each pixel with a value worked out apart from the
 * code under test. The loading tests compare memory blocks to tell shared pixels from copied ones,
 * and script the answers to message boxes so that the number and text of the boxes can be checked.
 */
#include "app/scene/picture_by_path.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/platform/ui_context.h"
#include "app/scene/testdata/element_bodies_fixture.h"
#include "app/test_support/scripted_answerer.h"
#include "engine/foundation/pictures_in_use.h"

namespace {

using namespace element_test;

Image Uniform(int width, int height, Bgr colour) {
  return MakePicture(width, height, [colour](int, int) { return colour; });
}

// y counts from the last stored row, hence the flip: in a picture 2 high, y 1 reads row 0.
std::uint8_t GreyAt(const Image& picture, int x, int y) {
  ImagePixels pixels(picture);
  return pixels.Row(picture.height - 1 - y)[x];
}

// Every uniform grey keeps its own level: no stretch, no level lost to
// rounding of the weighted sum.
TEST(ConvertPictureToGrey, UniformGreysKeepTheirLevel) {
  for (int level = 0; level < 256; ++level) {
    const auto v = static_cast<std::uint8_t>(level);
    Image picture = Uniform(3, 2, {v, v, v});
    // Each level needs its own name, since the conversion looks for a grey picture of that name in
    // the list and would share an earlier level's pixels.
    picture.SetName(("uniform-grey-" + std::to_string(level)).c_str());
    ASSERT_TRUE(ConvertPictureToGrey(picture));
    EXPECT_NE(picture.type, kColourImage);
    EXPECT_EQ(GreyAt(picture, 2, 1), level) << level;
  }
}

// The weighted levels are stretched from their whole minimum and maximum
// to 0..255; the stretch is worked out here in exact rationals.
TEST(ConvertPictureToGrey, LevelsAreStretchedToTheFullRange) {
  struct Case {
    const char* name;
    std::vector<Bgr> pixels;
  } cases[] = {
      {"greys", {{10, 10, 10}, {20, 20, 20}, {30, 30, 30}}},
      {"colours", {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {40, 80, 120}}},
      {"just above the maximum", {{0, 0, 0}, {1, 2, 2}}},  // 1.85 against a maximum of 1
      {"one colour", {{200, 100, 50}, {200, 100, 50}}},
  };
  for (const Case& c : cases) {
    const int width = static_cast<int>(c.pixels.size());
    Image picture = MakePicture(width, 1, [&c](int x, int) { return c.pixels[static_cast<std::size_t>(x)]; });
    picture.SetName((std::string("stretch-") + c.name).c_str());
    // g in hundredths, exactly: 50 r + 35 g + 15 b.
    std::vector<int> hundredths;
    // Whole hundredths avoid rounding: blue 1, green 2, red 2 gives 100 + 70 + 15 = 185.
    for (const Bgr& p : c.pixels) hundredths.push_back(50 * p.r + 35 * p.g + 15 * p.b);
    int low = 255, high = 0;
    for (int h : hundredths) {
      low = std::min(low, h / 100);
      high = std::max(high, h / 100);
    }
    if (low == high) {
      low = 0;
      high = 255;
    }
    ASSERT_TRUE(ConvertPictureToGrey(picture)) << c.name;
    for (int x = 0; x < width; ++x) {
      // Integer division cuts the fraction as the conversion's cast does. For the greys 10, 20, 30
      // the middle one is (2000 - 1000) * 255 / 2000 = 127; the 185 above gives 471, which is held
      // to 255.
      const int expected = std::min(255, (hundredths[static_cast<std::size_t>(x)] - 100 * low) * 255 / (100 * (high - low)));
      EXPECT_EQ(GreyAt(picture, x, 0), expected) << c.name << " pixel " << x;
    }
  }
}

TEST(ConvertPictureToGrey, AGreyPictureIsLeftAlone) {
  Image picture = Uniform(2, 2, {9, 9, 9});
  picture.SetName("already-grey");
  ASSERT_TRUE(ConvertPictureToGrey(picture));
  // An unchanged block shows that the second call made no new pixels.
  MemoryBlock* block = picture.block;
  ASSERT_TRUE(ConvertPictureToGrey(picture));
  EXPECT_EQ(picture.block, block);
}

TEST(LoadPictureByPath, StoredPathsLoadFromTheProgramFolder) {
  ProgramFolderFixture home;
  ScriptedAnswerer answers;
  // The same file is named with either separator.
  for (const char* stored : {"Bitmaps\\golden.bmp", "Bitmaps/golden.bmp"}) {
    Image colour;
    ASSERT_TRUE(LoadPictureByPath(colour, stored, kColourImage, false, true, false, false)) << stored;
    EXPECT_EQ(colour.type, kColourImage);
    EXPECT_EQ(colour.width, 5);
    // The picture is 5 wide, so index 6 is column 1 of row 1.
    EXPECT_EQ(PixelsOf(colour)[6], GoldenColour(1, 1));
  }
  // A second load shares the first one's pixels through the list.
  Image first, second;
  ASSERT_TRUE(LoadPictureByPath(first, "Bitmaps\\golden.bmp", kColourImage, false, true, false, false));
  ASSERT_TRUE(LoadPictureByPath(second, "Bitmaps\\golden.bmp", kColourImage, false, true, false, false));
  EXPECT_EQ(first.block, second.block);
  // Grey from the colour one in the list; the colour one stays as it was.
  Image grey;
  ASSERT_TRUE(LoadPictureByPath(grey, "Bitmaps\\golden.bmp", kGreyPicture, false, true, false, false));
  EXPECT_NE(grey.type, kColourImage);
  // A block of its own shows that the grey pixels were not written over the shared colour ones.
  EXPECT_NE(grey.block, first.block);
  EXPECT_EQ(first.type, kColourImage);
  EXPECT_EQ(PixelsOf(first)[6], GoldenColour(1, 1));
  EXPECT_TRUE(answers.Boxes().empty());
}

TEST(LoadPictureByPath, FailureIsReportedOnlyWhenAsked) {
  ProgramFolderFixture home;
  for (bool report : {false, true}) {
    ScriptedAnswerer answers;
    // The question about the missing file comes first whether or not report is set; the failure
    // message adds a second box.
    answers.ExpectBox(kIdCancel);  // 50103: the file is nowhere
    if (report) answers.ExpectBox(kIdOk);
    Image picture;
    picture.SetName("Before");
    EXPECT_FALSE(LoadPictureByPath(picture, "Gone\\missing.bmp", kColourImage, false, report, false, false));
    // The name set above is still there, so a failed load has not replaced the caller's picture.
    EXPECT_STREQ(picture.name, "Before");
    ASSERT_EQ(answers.Boxes().size(), report ? 2u : 1u);
    if (report) {
      EXPECT_EQ(answers.Boxes()[1].text, "Unable to read file " + home.Folder().File("Gone/missing.bmp") + ".");
    }
  }
}

}  // namespace
