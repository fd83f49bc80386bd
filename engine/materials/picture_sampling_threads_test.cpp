/*
 * Compares picture sampling from several threads at once with sampling from one thread. A single
 * pass first records the colour and grey results as the reference. Each thread then repeats the
 * same calls and counts differences in its own slot, which is read only after the joins.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/foundation/image.h"
#include "engine/materials/picture_mapping.h"

namespace {

// Renders and previews sample one picture at once: each thread reads what
// one thread alone reads, and every lock of the block is given back.
TEST(PictureSamplingThreads, SampleOnePictureTogether) {
  Image picture;
  ASSERT_TRUE(picture.Allocate(16, 16, kColourImage));
  {
    ImagePixels pixels(picture);
    // The i >> 4 term shifts the byte pattern every 16 bytes, so a read from the wrong place tends
    // to show.
    for (int i = 0; i < 16 * picture.bytesPerRow; ++i) pixels.Rows()[i] = static_cast<std::uint8_t>(i * 37 + (i >> 4));
  }
  constexpr int kThreads = 4, kSamples = 2000;
  std::vector<CLRINT> colours(kSamples);
  std::vector<int> greys(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    // i & 3 takes the over-sampling codes 0 to 3 in turn, while u runs to 19.99 across many
    // mirrored tiles.
    SamplePictureColour(&picture, i & 3, true, false, i * 0.01f, 0.5f, colours[i]);
    greys[i] = SamplePicture(&picture, i & 3, true, true, 0.37f + i * 0.003f, 1.61f);
  }
  std::vector<std::thread> threads;
  std::vector<int> wrong(kThreads, 0);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kSamples; ++i) {
        CLRINT out{};
        SamplePictureColour(&picture, i & 3, true, false, i * 0.01f, 0.5f, out);
        wrong[t] += out.r != colours[i].r || out.g != colours[i].g || out.b != colours[i].b;
        wrong[t] += SamplePicture(&picture, i & 3, true, true, 0.37f + i * 0.003f, 1.61f) != greys[i];
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
  EXPECT_EQ(picture.block->LockCount(), 0);
}

}  // namespace
