// The drawn previews of colour maps and filters, pixel by pixel against the
// closed forms of their definitions.
#include "app/browser/element_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/foundation/colour_map.h"
#include "engine/foundation/filter.h"
#include "engine/materials/filter_evaluation.h"

namespace {

struct Picture {
  explicit Picture(int w, int h) : bytes(PixelBuffer24::ByteSizeFor(w, h), 7), buffer{w, h, nullptr} {
    buffer.bits = bytes.data();
  }
  const std::uint8_t* At(int x, int y) const { return buffer.PixelAt(x, y); }
  std::vector<std::uint8_t> bytes;
  PixelBuffer24 buffer;
};

TEST(ElementPictures, AColourMapIsDrawnInThreePixelStripesOfItsColours) {
  // Black to white: the stripe at p has grey p x 10000 / W x 255 / 10000.
  TableDeCouleurs map;
  map.Flush();
  map.Add({0, {0, 0, 0}});
  map.Add({10000, {250, 250, 250}});
  for (int w : {1, 2, 3, 10, 100, 101}) {
    Picture picture(w, 4);
    DrawColorMap(&map, picture.buffer);
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < 4; ++y) {
        const int stripe = x - x % 3;
        const int position = static_cast<int>(static_cast<float>(stripe) * (10000.0f / static_cast<float>(w)));
        const double expected = position * 250.0 / 10000.0;
        EXPECT_NEAR(picture.At(x, y)[0], expected, 1.0) << "width " << w << " x " << x;
        EXPECT_EQ(picture.At(x, y)[0], picture.At(stripe, 0)[0]);
      }
  }
}

// Straight and smooth curves on pictures of several sizes: pixels well
// inside the polygon are white, well outside grey, and no other shade than
// black, grey and white appears.
TEST(ElementPictures, AFilterIsItsCurvesWhitePolygonOnGrey) {
  FiltreNumerique straight;  // (10000, 10000): the diagonal from the origin
  FiltreNumerique smooth = straight;
  smooth.smooth = 1;
  FiltreNumerique bent;
  bent.Flush();
  for (auto [x, y] : {std::pair{0, 2000}, {5000, 9000}, {10000, 1000}}) {
    FILTRE key;
    key.point = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    bent.Add(key);
  }
  struct Case {
    FiltreNumerique* filter;
    int w, h;
  } cases[] = {{&straight, 100, 100}, {&straight, 96, 32}, {&bent, 120, 80}, {&bent, 30, 17}, {&smooth, 100, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << (c.filter->smooth ? " smooth" : ""));
    Picture picture(c.w, c.h);
    DrawCurve(c.filter, picture.buffer);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const std::uint8_t v = picture.At(x, y)[0];
        ASSERT_TRUE(v == 0 || v == 192 || v == 255) << int(v);
        ASSERT_TRUE(picture.At(x, y)[1] == v && picture.At(x, y)[2] == v);
        // The curve's height at the pixel's centre, by the straight lines
        // between keys or the smooth evaluation.
        const double cx = x + 0.5;
        double curve;
        if (c.filter->smooth) {
          curve = c.h - ExtraireFiltre(static_cast<float>(cx * 10000.0 / c.w), c.filter) * c.h;
        } else {
          std::vector<std::pair<double, double>> points{{0, static_cast<double>(c.h)}};
          for (int i = 0; i < c.filter->GetItemsInContainer(); ++i)
            points.push_back({(*c.filter)[i].point.x * 0.0001 * c.w, c.h - (*c.filter)[i].point.y * 0.0001 * c.h});
          curve = c.h;
          for (std::size_t i = 0; i + 1 < points.size(); ++i)
            if (cx >= points[i].first && cx <= points[i + 1].first && points[i + 1].first > points[i].first)
              curve = points[i].second + (cx - points[i].first) / (points[i + 1].first - points[i].first) *
                                             (points[i + 1].second - points[i].second);
        }
        const double cy = y + 0.5;
        const double margin = c.filter->smooth ? 4.0 : 2.5;  // truncation, sampling and the outline
        if (x == 0) continue;  // the polygon's left side, outlined
        if (cy > curve + margin) {
          EXPECT_EQ(v, 255) << x << "," << y;
        } else if (cy < curve - margin) {
          EXPECT_EQ(v, 192) << x << "," << y;
        }
      }
  }
}

TEST(ElementPictures, NothingIsDrawnWithoutAnItem) {
  Picture picture(10, 10);
  DrawColorMap(nullptr, picture.buffer);
  DrawCurve(nullptr, picture.buffer);
  EXPECT_TRUE(std::all_of(picture.bytes.begin(), picture.bytes.end(), [](std::uint8_t b) { return b == 7; }));
}

}  // namespace
