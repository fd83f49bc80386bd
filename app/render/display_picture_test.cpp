/*
 * Checks the sizing of the render picture: row padding, header fields and block size, when a
 * repeated size keeps the pixels, and sizes that allocate nothing.
 */
#include "app/render/display_picture.h"

#include <gtest/gtest.h>

#include <cstring>


TEST(DisplayPicture, HeaderAndBlockSizes) {
  struct Case {
    int w, h;
    unsigned rowBytes, sizeImage;
    std::size_t block;
  } cases[] = {
      {1, 1, 4, 4, 2 * 8},  // (1+1)*24+31 = 79 -> 2 words
      {641, 480, 1924, 480u * 1924, 481u * ((642 * 24 + 31) / 32 * 4)},
      {4, 3, 12, 36, 4u * 16},
  };
  for (const auto& c : cases) {
    DisplayPicture p;
    EXPECT_TRUE(p.SetPictureSize(c.w, c.h, false));
    EXPECT_EQ(DisplayPicture::RowBytes(c.w), c.rowBytes) << c.w;
    EXPECT_EQ(p.Header().sizeImage, c.sizeImage) << c.w;
    EXPECT_EQ(p.Header().bitCount, 24);
    EXPECT_EQ(p.Header().xPelsPerMeter, 1000);
    EXPECT_EQ(p.Block().Size(), c.block) << c.w;
  }
}

TEST(DisplayPicture, SameSizeKeepsThePictureUnlessForced) {
  DisplayPicture p;
  ASSERT_TRUE(p.SetPictureSize(8, 8, false));
  {
    // The scope ends this lock before the next sizing works on the block.
    BlockLock lock(p.Block());
    // The mark tells a kept block from a new one: 77 survives the unforced call, and the forced
    // one must give a zero-filled block.
    lock.As<unsigned char>()[5] = 77;
  }
  EXPECT_FALSE(p.SetPictureSize(8, 8, false));
  {
    BlockLock lock(p.Block());
    EXPECT_EQ(lock.As<unsigned char>()[5], 77);
  }
  EXPECT_TRUE(p.SetPictureSize(8, 8, true));
  BlockLock lock(p.Block());
  EXPECT_EQ(lock.As<unsigned char>()[5], 0);
}

TEST(DisplayPicture, SizesBelowOneAllocateNothing) {
  for (auto [w, h] : {std::pair{-9, -9}, {0, 10}, {10, 0}}) {
    DisplayPicture p;
    EXPECT_TRUE(p.SetPictureSize(w, h, false));
    EXPECT_FALSE(p.HasPicture());
    EXPECT_EQ(p.Header().sizeImage, 0u);
  }
}
