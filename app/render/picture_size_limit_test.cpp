/*
 * Tests the size rule at its edges, a changed limit, and an allocation that is refused after one
 * that succeeded. The limit is shared by the whole process, so the first test puts the default
 * back before it ends.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "app/render/picture_size_limit.h"
#include "app/test_support/test_files.h"
#include "engine/foundation/image.h"

namespace {

TEST(PictureSizeLimit, SidesAndAreaAreCheckedInSixtyFourBits) {
  struct Case {
    std::int64_t width, height;
    bool allowed;
  };
  // 16384 x 16384 is exactly the default 2^28, and one more column is over. 65535 x 4096 is
  // 268431360, just under 268435456, and one more row is over.
  const Case cases[] = {
      {1, 1, true},          {65535, 1, true},       {1, 65535, true},     {16384, 16384, true},
      {16385, 16384, false}, {65535, 4096, true},    {65535, 4097, false}, {65535, 65535, false},
      {0, 5, false},         {5, 0, false},          {-1, -1, false},      {65536, 1, false},
      {1, 65536, false},     {INT64_MAX, 2, false},  {-65535, -65535, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureSizeAllowed(c.width, c.height), c.allowed) << c.width << " x " << c.height;

  SetPictureSizeLimit(100);
  EXPECT_TRUE(PictureSizeAllowed(10, 10));
  EXPECT_FALSE(PictureSizeAllowed(10, 11));
  SetPictureSizeLimit(kDefaultPictureSizeLimit);
  EXPECT_EQ(PictureSizeLimit(), std::uint64_t{1} << 28);
}

TEST(PictureSizeLimit, AllocationGivesAFreshNamedPictureOrLeavesItAlone) {
  LibraryMessages messages;
  Image picture;
  ASSERT_TRUE(AllocatePicture(picture, 7, 3, "a.gif"));
  EXPECT_EQ(picture.width, 7);
  EXPECT_EQ(picture.height, 3);
  EXPECT_EQ(picture.bytesPerRow, 24);
  EXPECT_STREQ(picture.name, "a.gif");
  EXPECT_EQ(picture.ReferenceCount(), 1);
  // 400 million pixels exceed the default limit, though each side alone is allowed.
  EXPECT_FALSE(AllocatePicture(picture, 20000, 20000, "b.gif"));
  EXPECT_STREQ(picture.name, "a.gif");
  EXPECT_EQ(picture.width, 7);
  EXPECT_TRUE(messages.Texts().empty());  // refused quietly
}

}  // namespace
