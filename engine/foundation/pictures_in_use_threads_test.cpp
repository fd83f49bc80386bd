#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/image.h"
#include "engine/foundation/pictures_in_use.h"

namespace {

// Renders, previews and editors load, copy and release the same pictures at
// once: each image always shares its block with its copies, carries the
// file's name and size, and every block goes back with the last image.
TEST(PicturesInUseThreads, LoadCopyAndReleaseTogether) {
  ASSERT_TRUE(PicturesInUseSnapshot().empty());
  constexpr int kThreads = 4, kRounds = 500;
  const char* files[] = {"a.bmp", "b.bmp", "c.bmp"};
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        const char* file = files[(i + t) % 3];
        const ImageType type = (i & 4) ? 1 : kColourImage;
        Image image;
        if (!CheckIfPictureInUse(&image, file, type)) {
          image.SetName(file);
          if (!image.Allocate(2, 2, type)) ++wrong[t];
          StoreInPicturesInUse(&image);
        }
        Image copy = image;
        Image other;
        other = copy;
        wrong[t] += std::strcmp(image.name, file) != 0 || image.type != type || image.width != 2 ||
                    image.height != 2 || copy.block != image.block || other.block != image.block ||
                    image.ReferenceCount() < 3;
      }
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
  EXPECT_TRUE(PicturesInUseSnapshot().empty());
}

}  // namespace
