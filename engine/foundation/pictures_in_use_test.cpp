/*
 * Checks how images share picture blocks, from registration to the release of the last user, and
 * how Image::Display puts pictures on a small surface. The sharing tests mostly go through Load,
 * which fills a picture only when the lookup fails. The fixture wants the list empty before and
 * after each of its tests, so an entry left behind is reported by the test that left it. The
 * at-exit test does without the fixture and runs its image in a child process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/dib24.h"
#include "engine/foundation/image.h"
#include "engine/foundation/paths.h"
#include "engine/foundation/pictures_in_use.h"
#include "engine/foundation/raster_surface.h"
#include "runtime/kor_message.h"

namespace {

// One byte per pixel, against three for kColourImage.
constexpr ImageType kGrey = 1;

// The program's sequence: look the file up, else read it (here: fill a
// 2 x 2 block with one value) and register it.
void Load(Image& image, const char* file, ImageType type, std::uint8_t value = 9) {
  // When the lookup succeeds, value goes unused. Tests pass different values for the same file and
  // read the pixels back to see whether the picture was shared or filled again.
  if (CheckIfPictureInUse(&image, file, type)) return;
  image.SetName(file);
  ASSERT_TRUE(image.Allocate(2, 2, type));
  ImagePixels pixels(image);
  // A row of two colour pixels is 6 bytes rounded up to 8, so 16 bytes are set, padding included.
  std::memset(pixels.Rows(), value, 2 * static_cast<std::size_t>(image.bytesPerRow));
  StoreInPicturesInUse(&image);
}

// The blue of the first stored pixel in a colour image. 0 also stands for a picture without rows.
std::uint8_t FirstByte(const Image& image) {
  ImagePixels pixels(image);
  return pixels.Rows() ? pixels.Rows()[0] : 0;
}

class PicturesInUseTest : public ::testing::Test {
 protected:
  // A fatal failure here makes the framework skip the test body, so counts of entries in the tests
  // start from zero.
  void SetUp() override { ASSERT_TRUE(PicturesInUseSnapshot().empty()); }
  // The body's local images are already destroyed at this point. The base folder is global and
  // shapes every key, so it is put back for the next test.
  void TearDown() override {
    // Every test releases its images: nothing may stay behind.
    EXPECT_TRUE(PicturesInUseSnapshot().empty());
    SetCheminInEngine("");
  }
};

// Images held in statics die after main returns, in no order the list can
// count on. The child process runs only this test, so the image below is made
// before the list's first use and destroyed after anything made with it.
TEST(PicturesInUseAtExit, AnImageDestroyedLateStillReleasesIntoTheList) {
  // This style starts the test program afresh for the child instead of only forking, so the list
  // has not been created by earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Exit code 0 needs two things: one entry present when std::exit is called, and the destructor
  // of late finishing without a crash after that. Code 2 means the registration itself went wrong.
  EXPECT_EXIT(
      {
        static Image late;
        Load(late, "late.bmp", kColourImage);
        std::exit(PicturesInUseSnapshot().size() == 1 ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(PicturesInUseTest, ADefaultImageIsOneBlackPixelOfItsOwn) {
  Image image;
  EXPECT_STREQ(image.name, "None");
  EXPECT_EQ(image.width, 1);
  EXPECT_EQ(image.height, 1);
  EXPECT_EQ(image.bytesPerRow, 4);
  EXPECT_EQ(image.type, kColourImage);
  EXPECT_EQ(image.ReferenceCount(), 1);
  // The reference count takes 4 bytes and the single row 4: three bytes of colour padded to a
  // multiple of four.
  EXPECT_EQ(image.block->Size(), 8u);
  EXPECT_EQ(FirstByte(image), 0);
  EXPECT_EQ(Image::RowSizeFor(1, kColourImage), 4);
  // Rows are rounded up to four bytes: 5 colour pixels need 15 and get 16, 5 grey ones need 5 and
  // get 8.
  EXPECT_EQ(Image::RowSizeFor(5, kColourImage), 16);
  EXPECT_EQ(Image::RowSizeFor(5, kGrey), 8);
}

TEST_F(PicturesInUseTest, OneFileOneKindSharesOneCountedBlock) {
  SetCheminInEngine("/home/u/kor");
  auto* first = new Image;
  Load(*first, "/home/u/kor/Textures/Rock.bmp", kColourImage, 40);
  auto* second = new Image;
  Load(*second, "/home/u/kor/Textures/Rock.bmp", kColourImage, 50);  // found: not read again
  Image grey;
  Load(grey, "/home/u/kor/Textures/Rock.bmp", kGrey, 60);

  EXPECT_EQ(first->block, second->block);
  EXPECT_EQ(first->ReferenceCount(), 2);
  // Still 40: the second Load found the entry, so its 50 was never written.
  EXPECT_EQ(FirstByte(*second), 40);
  // The kind is part of the key, so the same file read as grey has its own block and its own
  // entry.
  EXPECT_NE(grey.block, first->block);
  EXPECT_EQ(FirstByte(grey), 60);
  EXPECT_EQ(PicturesInUseSnapshot().size(), 2u);

  // Copies share and count; self-assignment keeps block and count.
  {
    Image copy(*first);
    Image assigned;
    assigned = copy;
    // The four users are first, second, copy and assigned; the block that assigned was born with
    // has been given up.
    EXPECT_EQ(first->ReferenceCount(), 4);
    Image& same = assigned;
    assigned = same;
    EXPECT_EQ(assigned.block, first->block);
    // Were the old block released before the new one was shared, with nothing else holding it,
    // self-assignment would free the pixels it is about to keep.
    EXPECT_EQ(first->ReferenceCount(), 4);
    EXPECT_TRUE(assigned == *first);
  }
  EXPECT_EQ(first->ReferenceCount(), 2);

  delete first;
  // One user is left, so the entry must stay; it goes only when second is deleted, which leaves
  // the grey one.
  EXPECT_EQ(second->ReferenceCount(), 1);
  EXPECT_EQ(PicturesInUseSnapshot().size(), 2u);
  delete second;
  const std::vector<TKorImageListElement> left = PicturesInUseSnapshot();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].type, kGrey);
}

TEST_F(PicturesInUseTest, NamesCompareWithoutCaseOrSeparatorAndKeepTheFirstForm) {
  SetCheminInEngine("c:\\kor");
  Image registered;
  Load(registered, "C:\\KOR\\Textures\\Rock.bmp", kColourImage);
  // The base folder is removed although its case differs, and the rest keeps the spelling it was
  // registered with.
  ASSERT_STREQ(PicturesInUseSnapshot().at(0).name, "Textures\\Rock.bmp");

  // The first three names differ from the registered one only in case, separator or a missing base
  // folder. The others change the kind, the drive or the end of the name, and must not match.
  struct Case {
    const char* file;
    ImageType type;
    bool found;
  } const cases[] = {
      {"C:\\KOR\\TEXTURES\\ROCK.BMP", kColourImage, true}, {"c:/kor/textures/rock.bmp", kColourImage, true},
      {"textures/ROCK.bmp", kColourImage, true},           {"C:\\KOR\\TEXTURES\\ROCK.BMP", kGrey, false},
      {"d:\\kor\\textures\\rock.bmp", kColourImage, false}, {"textures\\rock.bmp2", kColourImage, false},
  };
  for (const Case& c : cases) {
    Image image;
    // Remembered to show that a failed lookup leaves the image with the block it had.
    MemoryBlock* own = image.block;
    EXPECT_EQ(CheckIfPictureInUse(&image, c.file, c.type), c.found) << c.file;
    if (c.found) {
      EXPECT_STREQ(image.name, "Textures\\Rock.bmp");
      EXPECT_EQ(image.block, registered.block);
      EXPECT_EQ(image.width, 2);
      EXPECT_TRUE(image == registered);
    } else {
      EXPECT_STREQ(image.name, "None");
      EXPECT_EQ(image.block, own);
    }
  }
  // The images that matched in the loop are gone, and each gave back its share.
  EXPECT_EQ(registered.ReferenceCount(), 1);

  // A renamed copy still compares equal when it names the same file.
  Image renamed(registered);
  renamed.SetName("c:\\KOR\\textures/rock.BMP");
  EXPECT_TRUE(renamed == registered);
  // The block is still shared with registered, so this shows that equality depends on the name and
  // not on the block alone.
  renamed.SetName("c:\\kor\\textures\\other.bmp");
  EXPECT_FALSE(renamed == registered);
}

TEST_F(PicturesInUseTest, ARenamedImageReleasesTheEntryOfItsBlock) {
  auto* image = new Image;
  Load(*image, "textures\\a.bmp", kColourImage);
  // The entry still says a.bmp. Since ForgetPictureBlock searches by block pointer, the rename
  // does not hide it; an entry left over would hand the next image a freed block.
  image->SetName("textures\\b.bmp");
  delete image;  // its entry goes with its block, whatever its name now
  Image again;
  EXPECT_FALSE(CheckIfPictureInUse(&again, "textures\\a.bmp", kColourImage));
}

TEST_F(PicturesInUseTest, StoringCopiesPixelsOnlyIntoAMatchingOtherBlock) {
  Image registered;
  Load(registered, "sky.bmp", kColourImage, 1);
  // Shares the block of registered, so pixels copied into the entry can be seen through both
  // images.
  Image sharer;
  Load(sharer, "sky.bmp", kColourImage);

  struct Case {
    const char* what;
    int width, height;
    ImageType type;
    int bytesPerRow;  // 0: the natural one
    bool copied;
  } const cases[] = {
      {"same size", 2, 2, kColourImage, 0, true},
      {"other row size", 2, 2, kColourImage, 12, false},  // 12 bytes of rows would overrun the entry's block
      {"other width", 3, 2, kColourImage, 0, false},
      {"other height", 2, 3, kColourImage, 0, false},
  };
  std::uint8_t value = 100;
  // Each pass makes an image with a block of its own under the registered name in other letters,
  // as if the file had been read a second time.
  for (const Case& c : cases) {
    Image reread;
    reread.SetName("SKY.BMP");
    ASSERT_TRUE(reread.Allocate(c.width, c.height, kColourImage));
    if (c.bytesPerRow) {
      // Two rows of 12 bytes need 24 after the count, where the entry's block has room for 16. The
      // image itself is valid; only its row size differs.
      ASSERT_TRUE(reread.block->Resize(Image::kCountSize + static_cast<std::size_t>(c.height * c.bytesPerRow)));
      reread.bytesPerRow = c.bytesPerRow;
    }
    // A new value per pass makes an unwanted copy visible: the first case leaves 101 in the shared
    // block, and 102 to 104 must never appear there.
    ++value;
    {
      ImagePixels pixels(reread);
      std::memset(pixels.Rows(), value, static_cast<std::size_t>(c.height * reread.bytesPerRow));
    }
    const std::uint8_t before = FirstByte(sharer);
    StoreInPicturesInUse(&reread);
    EXPECT_EQ(FirstByte(sharer), c.copied ? value : before) << c.what;
    EXPECT_EQ(FirstByte(registered), FirstByte(sharer)) << c.what;
    EXPECT_EQ(PicturesInUseSnapshot().size(), 1u) << c.what;
  }
  // Storing an image onto its own entry changes nothing.
  StoreInPicturesInUse(&sharer);
  // The rereads never joined the shared block, so only registered and sharer count.
  EXPECT_EQ(sharer.ReferenceCount(), 2);
  EXPECT_EQ(PicturesInUseSnapshot().size(), 1u);
}

TEST_F(PicturesInUseTest, NullBlocksAndLongNamesStayOutOfTheList) {
  Image empty;
  empty.AssociateBitBlockToImage(nullptr);
  empty.SetName("nothing.bmp");
  StoreInPicturesInUse(&empty);
  EXPECT_TRUE(PicturesInUseSnapshot().empty());
  // On a null block both calls must do nothing, and the count reads 0.
  empty.AddReferenceToBitBlock();
  empty.RemoveReferenceToBitBlock();
  EXPECT_EQ(empty.ReferenceCount(), 0);

  const std::string longName(300, 'x');
  Image a;
  a.SetName(longName.c_str());
  EXPECT_EQ(std::strlen(a.name), 143u);  // the name field holds 144 bytes
  // Registers the default one-pixel block under the 143 characters the image kept, not under the
  // 300 it was given.
  StoreInPicturesInUse(&a);
  Image b;
  EXPECT_FALSE(CheckIfPictureInUse(&b, longName.c_str(), kColourImage));  // its key is cut at 259
  EXPECT_TRUE(CheckIfPictureInUse(&b, std::string(143, 'x').c_str(), kColourImage));
  EXPECT_EQ(b.block, a.block);
}

TEST_F(PicturesInUseTest, DisplayCopiesOrResamplesOntoTheSurface) {
  // 3 x 2 colour picture: pixel (column c, stored row r) = (b, g, r) = (10c, 100 + r, 7).
  Image picture;
  ASSERT_TRUE(picture.Allocate(3, 2, kColourImage));
  {
    ImagePixels pixels(picture);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) {
        std::uint8_t* p = pixels.Row(r) + 3 * c;
        p[0] = static_cast<std::uint8_t>(10 * c);
        p[1] = static_cast<std::uint8_t>(100 + r);
        p[2] = 7;
      }
  }
  Image grey;
  ASSERT_TRUE(grey.Allocate(3, 2, kGrey));
  {
    ImagePixels pixels(grey);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) pixels.Row(r)[c] = static_cast<std::uint8_t>(50 * r + c);
  }

  // Rectangles exclude their right and bottom edges: {1, 1, 4, 3} covers columns 1 to 3 and rows 1
  // to 2. Stored row 0 is the bottom of the picture, and scaling also counts from there: for four
  // rows the step is (2 - 1) / (4 - 1) = 0.33, giving stored rows 0 0 0 1 upwards, so only the top
  // line shows a, b and c.
  struct Case {
    const char* what;
    const Image* image;
    TRect rect;
    // Expected screen rows of an 8 x 4 surface, top first: a letter per
    // pixel, '.' untouched; letters a..f are columns 0..2 of stored rows 1
    // (a b c) and 0 (d e f).
    const char* rows[4];
  } const cases[] = {
      {"same size", &picture, {1, 1, 4, 3}, {"........", ".abc....", ".def....", "........"}},
      // (width - 1) / (w - 1) = 0.4: columns 0 0 0 1 1 2.
      {"twice as wide", &picture, {0, 0, 6, 2}, {"aaabbc..", "dddeef..", "........", "........"}},
      {"five wide, four high", &picture, {0, 0, 5, 4}, {"aabbc...", "ddeef...", "ddeef...", "ddeef..."}},
      {"one pixel", &picture, {2, 2, 3, 3}, {"........", "........", "..d.....", "........"}},
      {"one row", &picture, {0, 3, 3, 4}, {"........", "........", "........", "def....."}},
      {"one column", &picture, {0, 0, 1, 3}, {"a.......", "d.......", "d.......", "........"}},
      {"empty", &picture, {2, 2, 2, 4}, {"........", "........", "........", "........"}},
      {"reversed", &picture, {4, 4, 1, 1}, {"........", "........", "........", "........"}},
      {"grey same size", &grey, {0, 0, 3, 2}, {"abc.....", "def.....", "........", "........"}},
      {"grey wider", &grey, {0, 0, 6, 2}, {"aaabbc..", "dddeef..", "........", "........"}},
  };
  for (const Case& c : cases) {
    TDib24 screen(8, 4);
    // White everywhere first, so a pixel drawn outside the rectangle differs from the 255 expected
    // at each dot.
    screen.Blanc();
    AccesDib24 access(screen);
    RasterSurface surface(access.Buffer());
    c.image->Display(&surface, c.rect);
    const PixelBuffer24 buffer = access.Buffer();
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) {
        const std::uint8_t* p = buffer.PixelAt(x, y);
        const char letter = c.rows[y][x];
        std::uint8_t b = 255, g = 255, r = 255;
        if (letter != '.') {
          // For 'e', 4 % 3 gives column 1 and the letter is past 'c', so stored row 0: blue 10,
          // green 100 in colour, or 1 in all three channels in grey.
          const int column = (letter - 'a') % 3, stored = letter < 'd' ? 1 : 0;
          if (c.image->type == kColourImage) {
            b = static_cast<std::uint8_t>(10 * column);
            g = static_cast<std::uint8_t>(100 + stored);
            r = 7;
          } else {
            b = g = r = static_cast<std::uint8_t>(50 * stored + column);
          }
        }
        EXPECT_EQ(p[0], b) << c.what << " at " << x << "," << y;
        EXPECT_EQ(p[1], g) << c.what << " at " << x << "," << y;
        EXPECT_EQ(p[2], r) << c.what << " at " << x << "," << y;
      }
  }

  // Pictures whose block does not hold their rows draw nothing.
  Image broken;
  broken.width = 50;  // the default block holds one pixel
  TDib24 screen(8, 4);
  screen.Blanc();
  AccesDib24 access(screen);
  RasterSurface surface(access.Buffer());
  broken.Display(&surface, TRect{0, 0, 8, 4});
  // This rectangle has the picture's own size, 50 by 1, so the unscaled case is tried as well as
  // the resampled one above.
  broken.Display(&surface, TRect{0, 0, 50, 1});
  // 8 pixels of 3 bytes make 24 bytes a row with no padding, and 4 rows make 96.
  EXPECT_EQ(std::memcmp(access.GetBits(), std::vector<std::uint8_t>(96, 255).data(), 96), 0);
}

}  // namespace
