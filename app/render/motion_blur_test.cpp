#include "app/render/motion_blur.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "runtime/kor_random.h"

namespace {

// The uniform spread puts camera i in [i, i + 0.5] / (50 fps); the cosine
// spread stays within one frame, symmetric about its middle.
TEST(MotionBlur, OffsetsCoverOneFrame) {
  const float rates[] = {0.5f, 1, 15, 24, 30, 100};
  const float draws[] = {0, 0.1f, 0.25f, 0.5f};
  for (float fps : rates)
    for (int i = 0; i < kMotionBlurCameras; ++i)
      for (float r : draws) {
        const float uniform = MotionBlurOffset(i, r, fps, false);
        EXPECT_GE(uniform, i / (50 * fps) * (1 - 1e-6f)) << fps << " " << i;
        EXPECT_LE(uniform, (i + 0.5f) / (50 * fps) * (1 + 1e-6f)) << fps << " " << i;
        const float cosine = MotionBlurOffset(i, r, fps, true);
        EXPECT_GE(cosine, 0);
        EXPECT_LT(cosine, 1 / fps);
        // t and 50 - t meet at one frame time.
        const double t = i + r;
        EXPECT_NEAR(cosine + (1 - std::cos((50 - t) * M_PI / 50)) / (2 * fps), 1 / fps, 1e-5 / fps);
        if (i > 0) {
          EXPECT_GT(cosine, MotionBlurOffset(i - 1, r, fps, true));
        }
      }
  EXPECT_EQ(MotionBlurOffset(10, 0.3f, 0, false), 0);
  EXPECT_EQ(MotionBlurOffset(10, 0.3f, -5, true), 0);
}

// One draw per camera; a frame rate <= 0 or no table draws nothing.
TEST(MotionBlur, DrawsOfTheSharedSequence) {
  struct Case {
    float fps;
    bool table;
    int draws;
  } cases[] = {{15, true, 50}, {0, true, 0}, {-2, true, 0}, {15, false, 0}};
  for (const Case& c : cases) {
    TPaysage scene;
    scene.frameRate = c.fps;
    TDrawInfo draw;
    draw.scene = &scene;
    std::vector<TCamera> cameras(kMotionBlurCameras);
    std::vector<TCamera*> table;
    for (TCamera& camera : cameras) table.push_back(&camera);
    KorSrand(99);
    SetMotionBlurCameras(scene, draw, c.table ? table.data() : nullptr, false);
    const int next = KorRand();
    KorSrand(99);
    for (int i = 0; i < c.draws; ++i) KorRand();
    EXPECT_EQ(next, KorRand()) << c.fps;
  }
}

}  // namespace
