// The trackball images and the pointer seam over the offscreen platform.
#include <gtest/gtest.h>

#include <QCursor>
#include <cmath>

#include "app/platform/pointer_screen.h"
#include "app/platform/trackball_images.h"

namespace {

TEST(TrackBallImages, RedOutsideTheHitCirclesOnly) {
  const auto& images = TrackBallImages();
  // Both circles are centred off the image's origin. Pixel (0, 0) lies about 17 from (12, 12),
  // past 13.5, and about 11.3 from (8, 8), past 9.5, so it must be red in both images.
  const struct {
    int centre, radius;
  } balls[] = {{12, 12}, {8, 8}};
  for (int i = 0; i < 2; ++i) {
    const QImage& image = images[static_cast<std::size_t>(i)];
    // Asserted, since the loops below take their bounds from the image: an empty one would pass
    // without a single pixel tested.
    ASSERT_EQ(image.size(), QSize(kTrackBallImageSize, kTrackBallImageSize));
    const int c = balls[i].centre, r = balls[i].radius;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const double d = std::hypot(x - c, y - c);
        const bool red = image.pixel(x, y) == qRgb(255, 0, 0);
        // One pixel of slack for the circle's outline on either side.
        if (d < r - 1) {
          EXPECT_FALSE(red) << i << ": " << x << ", " << y;
        } else if (d > r + 1.5) {
          EXPECT_TRUE(red) << i << ": " << x << ", " << y;
        }
      }
  }
}

TEST(PointerScreen, TheSystemsPointerWarpsAndTestsReplaceIt) {
  // Starts from the system's pointer, whatever was installed before.
  SetPointerScreen(nullptr);
  PointerScreen& system = CurrentPointerScreen();
  const QPoint target(37, 41);
  // The offscreen platform keeps the position it is given.
  EXPECT_TRUE(system.WarpTo(target));
  EXPECT_EQ(system.Position(), target);
  EXPECT_EQ(QCursor::pos(), target);

  class Still final : public PointerScreen {
   public:
    QPoint Position() override { return {5, 6}; }
    bool WarpTo(QPoint) override { return false; }
  } still;
  SetPointerScreen(&still);
  EXPECT_EQ(&CurrentPointerScreen(), &still);
  EXPECT_FALSE(CurrentPointerScreen().WarpTo(target));
  EXPECT_EQ(CurrentPointerScreen().Position(), QPoint(5, 6));
  // The object is a local of this test and must be uninstalled before it goes out of scope.
  SetPointerScreen(nullptr);
  EXPECT_EQ(&CurrentPointerScreen(), &system);
}

}  // namespace
