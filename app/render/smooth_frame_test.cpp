/*
 * Checks the smoothing against a second, slower calculation on random frames and against a few
 * hand-made pixels. Random builds repeatable frames from a seed, Expected works out one channel
 * from coordinates, and the first test compares the two channel by channel.
 */
#include "app/render/smooth_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

struct Picture {
  int width, height;
  std::size_t stride;
  std::vector<std::uint8_t> bytes;
  int At(int x, int y, int c) const { return bytes[stride * y + 3 * x + c]; }
};

Picture Random(int width, int height, unsigned seed, int spread) {
  std::mt19937 random(seed);
  // Rounds a row up to a multiple of four bytes, so width 5 takes 16 bytes for its 15 and the
  // tests cover rows with padding.
  Picture p{width, height, (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4, {}};
  p.bytes.resize(p.stride * height);
  const int base = static_cast<int>(random() % 256);
  // Values lie within spread of one base, clamped to a byte. A small spread keeps most neighbours
  // within reach of 60, a large one pushes many beyond it.
  for (auto& b : p.bytes) b = static_cast<std::uint8_t>(std::clamp(base + static_cast<int>(random() % (2 * spread + 1)) - spread, 0, 255));
  return p;
}

// The smoothing spelled out by coordinates with its weights as defined,
// (60 - d) / 60 x v / 255, kept exact as integer fractions over 60 x 255.
int Expected(const Picture& newer, const Picture* older, const Picture* next, int x, int y, int c) {
  const int v = newer.At(x, y, c);
  std::vector<int> us = {v};
  const int dx[] = {-1, 1, 0, 0}, dy[] = {0, 0, -1, 1};
  for (int k = 0; k < 4; ++k) {
    const int nx = x + dx[k], ny = y + dy[k];
    if (nx >= 0 && nx < newer.width && ny >= 0 && ny < newer.height) us.push_back(newer.At(nx, ny, c));
  }
  if (older) us.push_back(older->At(x, y, c));
  if (next) us.push_back(next->At(x, y, c));
  std::int64_t s = 0, w = 0;
  for (int u : us) {
    // With v at 0 every weight is 0, w stays 0 and the function returns v, which matches the
    // channels SmoothFrame leaves alone.
    const std::int64_t weight = (60 - std::abs(u - v)) * static_cast<std::int64_t>(v);
    if (weight > 0) {
      s += weight * u;
      w += weight;
    }
  }
  return w ? static_cast<int>(s / w) : v;
}

TEST(SmoothFrame, RandomFramesMatchTheWeightedMeanExactly) {
  struct Case {
    int width, height, spread;
    bool older, next;
  };
  const Case cases[] = {{1, 1, 100, false, false}, {5, 4, 40, true, true}, {7, 3, 128, true, false},
                        {2, 9, 20, false, true},   {13, 6, 70, true, true}};
  // The seed runs on through the cases, from 1 to 20, so the offsets of 100 and 200 never repeat a
  // frame.
  unsigned seed = 1;
  for (const Case& c : cases) {
    for (int round = 0; round < 4; ++round, ++seed) {
      SCOPED_TRACE(seed);
      const Picture newer = Random(c.width, c.height, seed, c.spread);
      const Picture older = Random(c.width, c.height, seed + 100, c.spread);
      const Picture next = Random(c.width, c.height, seed + 200, c.spread);
      std::vector<std::uint8_t> out(newer.bytes.size(), 0xcd);
      SmoothFrame(newer.bytes.data(), c.older ? older.bytes.data() : nullptr, c.next ? next.bytes.data() : nullptr,
                  c.width, c.height, newer.stride, out.data());
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
          for (int ch = 0; ch < 3; ++ch)
            ASSERT_EQ(out[newer.stride * y + 3 * x + ch],
                      Expected(newer, c.older ? &older : nullptr, c.next ? &next : nullptr, x, y, ch))
                << x << "," << y << "," << ch;
    }
  }
}

TEST(SmoothFrame, ExactValuesStayAndFarNeighboursDoNotCount) {
  // One pixel among far neighbours, a uniform frame (its exact mean must
  // not drop by one), and channels at 0.
  struct Case {
    std::uint8_t centre, around, time;
    std::uint8_t expected;
  };
  // In the first row both differences are exactly 60 and count for nothing. In the last, the
  // neighbours differ by 30 and weigh 30 each: 53400 / 240 = 222.5, stored as 222.
  const Case cases[] = {
      {100, 160, 40, 100}, {100, 200, 0, 100}, {77, 77, 77, 77}, {255, 255, 255, 255},
      {1, 1, 1, 1},        {0, 50, 50, 0},     {200, 230, 230, (60 * 200 + 4 * 30 * 230 + 2 * 30 * 230) / 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.centre));
    const int w = 3, h = 3;
    const std::size_t stride = 12;
    std::vector<std::uint8_t> newer(stride * h, c.around), older(stride * h, c.time), out(stride * h);
    // Row 1, column 1 of a 3 x 3 frame, the one pixel that has four edge neighbours.
    for (int ch = 0; ch < 3; ++ch) newer[stride + 3 + ch] = c.centre;
    SmoothFrame(newer.data(), older.data(), older.data(), w, h, stride, out.data());
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(out[stride + 3 + ch], c.expected);
  }
}

}  // namespace
