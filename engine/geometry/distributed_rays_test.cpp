#include "engine/geometry/distributed_rays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/foundation/ray.h"
#include "engine/geometry/geometry_utils.h"
#include "engine/test_support/shading_test_support.h"
#include "runtime/kor_random.h"

namespace {

// The first draw after seeding 1 is (346, 130) of the generator.
TEST(JitterConeDirection, FirstDirectionIsTheFirstDraw) {
  KorSrand(1);
  VECTEUR d[1];
  const float w = JitterConeDirection(0.1f, d, 0);
  const double phi = 346 * 0.00019175339082219803, theta = 130 * (0.1f * 3.05185e-5);
  EXPECT_NEAR(d[0].x, std::cos(phi) * std::sin(theta), 1e-15);
  EXPECT_NEAR(d[0].y, -std::sin(phi) * std::sin(theta), 1e-15);
  EXPECT_NEAR(d[0].z, std::cos(theta), 1e-15);
  EXPECT_NEAR(w, std::exp(-theta * theta / (0.1 * 0.1)), 1e-6);
}

// Each candidate is what a first draw would be from the same place in the
// sequence: direction n is the one of five farthest from those before it.
TEST(JitterConeDirection, LaterDirectionsAreTheFarthestOfFiveCandidates) {
  for (const float angle : {0.05f, 0.5f, 1.2f}) {
    for (const int seed : {1, 7, 12345}) {
      SCOPED_TRACE(testing::Message() << "angle " << angle << ", seed " << seed);
      KorSrand(seed);
      std::vector<VECTEUR> set(8);
      JitterConeDirection(angle, set.data(), 0);
      for (int n = 1; n < 8; ++n) {
        const std::uint32_t state = kor::RandomState();
        VECTEUR candidates[5];
        float weights[5];
        for (int i = 0; i < 5; ++i) weights[i] = JitterConeDirection(angle, &candidates[i], 0);
        KorSrand(static_cast<int>(state));  // back to where the draw of direction n starts
        int best = -1;
        double farthest = 0;
        for (int i = 0; i < 5; ++i) {
          double nearest = 1e8;
          for (int k = 0; k < n; ++k)
            nearest = std::min(nearest, std::fabs(candidates[i].x - set[k].x) + std::fabs(candidates[i].y - set[k].y) +
                                            std::fabs(candidates[i].z - set[k].z));
          if (nearest > farthest) farthest = nearest, best = i;
        }
        ASSERT_GE(best, 0);
        const float w = JitterConeDirection(angle, set.data(), n);
        EXPECT_EQ(set[n], candidates[best]);
        EXPECT_EQ(w, weights[best]);
        const double theta = std::acos(std::min(1.0, set[n].z));
        EXPECT_LE(theta, angle * (1 + 1e-6));
        EXPECT_NEAR(Length(set[n]), 1.0, 1e-12);
        EXPECT_NEAR(w, std::exp(-theta * theta / (double(angle) * angle)), 1e-5);
      }
    }
  }
}

// When every candidate repeats a direction already drawn, none is farther
// than 0: the first candidate is stored with weight 1 (direction n is never
// left unwritten). Angle 0 gives the axis and draws nothing.
TEST(JitterConeDirection, EdgeCasesStoreADirection) {
  KorSrand(99);
  const std::uint32_t start = kor::RandomState();
  VECTEUR set[6];
  for (int i = 0; i < 5; ++i) JitterConeDirection(0.3f, &set[i], 0);
  KorSrand(static_cast<int>(start));
  set[5] = {9, 9, 9};
  EXPECT_EQ(JitterConeDirection(0.3f, set, 5), 1.0f);
  EXPECT_EQ(set[5], set[0]);

  const std::uint32_t before = kor::RandomState();
  for (const int n : {0, 3}) {
    set[n] = {9, 9, 9};
    EXPECT_EQ(JitterConeDirection(0, set, n), 1.0f);
    EXPECT_EQ(set[n], (VECTEUR{0, 0, 1}));
  }
  EXPECT_EQ(kor::RandomState(), before);
}

// Against a brute-force weighted mean and spread in double precision.
TEST(WeightedStandardDiv, AgainstBruteForce) {
  std::uint32_t s = 3;
  const auto next = [&s](int range) { return static_cast<int>((s = s * 1664525u + 1013904223u) >> 8) % range; };
  for (int count = 1; count <= 26; count += 5) {
    std::vector<WeightedSample> samples(count);
    for (WeightedSample& x : samples) {
      x.colour = {static_cast<std::uint16_t>(next(256)), static_cast<std::uint16_t>(next(256)),
                  static_cast<std::uint16_t>(next(256))};
      x.weight = 0.36f + next(1000) * 0.00064f;
    }
    double total = 0, m[3] = {0, 0, 0};
    for (const WeightedSample& x : samples) {
      total += x.weight;
      m[0] += x.weight * x.colour.r, m[1] += x.weight * x.colour.g, m[2] += x.weight * x.colour.b;
    }
    const double mean[3] = {std::floor(m[0] / total), std::floor(m[1] / total), std::floor(m[2] / total)};
    CLRINT got;
    const float spread = WeightedStandardDiv(samples.data(), count, got);
    SCOPED_TRACE(count);
    // The mean is truncated after single-precision sums: it may fall one below.
    EXPECT_NEAR(got.r, mean[0], 1.0);
    EXPECT_NEAR(got.g, mean[1], 1.0);
    EXPECT_NEAR(got.b, mean[2], 1.0);
    double sum = 0;
    for (const WeightedSample& x : samples)
      sum += x.weight * (std::pow(x.colour.r - got.r, 2) + std::pow(x.colour.g - got.g, 2) +
                         std::pow(x.colour.b - got.b, 2));
    EXPECT_NEAR(spread, std::sqrt(sum) / total, 1e-3 * (1 + std::sqrt(sum) / total));
  }
  CLRINT got{1, 1, 1};
  EXPECT_EQ(WeightedStandardDiv(nullptr, 0, got), 0.0f);
  EXPECT_EQ(got.r + got.g + got.b, 0);
}

// SampleBlurredRay over a recording tracer: its samples are the rays the
// tracer sees, replayed here from the shared sequence.
class SampleBlurredRayTest : public ShadingTest {
 protected:
  // The directions the sampler should draw for count samples around w,
  // mirrored to the side of normal, from the sequence's current state.
  static std::vector<VECTEUR> Replay(float angle, const VECTEUR& w, const VECTEUR& normal, int count,
                                     std::vector<float>* weights = nullptr) {
    const std::uint32_t state = kor::RandomState();
    VECTEUR u, v, axis;
    BuildBase(w, u, v, axis);
    std::vector<VECTEUR> local(kMaxSamples), out;
    for (int n = 0; n < count; ++n) {
      const float weight = JitterConeDirection(angle, local.data(), n);
      if (weights) weights->push_back(weight);
      const VECTEUR& s = local[n];
      VECTEUR d = s.x * u + s.y * v + s.z * axis;
      if (Dot(d, normal) <= 0) d = (-s.x) * u - s.y * v + s.z * axis;
      out.push_back(d);
    }
    KorSrand(static_cast<int>(state));
    return out;
  }
};

TEST_F(SampleBlurredRayTest, AngleZeroTracesOnceByTheMode) {
  const TracedRay::Entry entries[] = {TracedRay::Scene, TracedRay::PreviewShape, TracedRay::PreviewObject};
  for (int mode = 0; mode < 3; ++mode) {
    tracer.rays.clear();
    global.mode = mode;
    Ray ray = RayFrom({1, 2, 3}, Normalized({0.3, -0.2, 1}));
    CLRINT colour;
    SampleBlurredRay(&ray, 0, {0, 0, 1}, colour, &global, &info);
    ASSERT_EQ(tracer.rays.size(), 1u);
    EXPECT_EQ(tracer.rays[0].entry, entries[mode]);
    EXPECT_EQ(tracer.rays[0].direction, Normalized({0.3, -0.2, 1}));
    EXPECT_EQ(tracer.rays[0].maxDistance, 200000);
    EXPECT_FALSE(ray.distributed);
    EXPECT_EQ(colour.r, 255);
  }
}

// A fresh ray takes passes of N until the weighted colours agree or 26 are
// spent, and is left marked with the last sample's direction; a marked ray
// takes one sample. Every direction lies within the angle of the original
// one, on the normal's side (a candidate beyond it is mirrored, not
// dropped), as replayed from the sequence.
TEST_F(SampleBlurredRayTest, SamplesFollowTheReplayedCone) {
  struct Case {
    int perPass;
    float threshold;
    bool marked;
    int samples;
  };
  const Case cases[] = {{3, 0, false, 26}, {5, 0, false, 26}, {4, 1e9f, false, 4}, {1, 1e9f, false, 1},
                        {0, 1e9f, false, 1}, {40, 1e9f, false, 26}, {40, 0, false, 26}, {4, 0, true, 1},
                        {4, 1e9f, true, 1}};
  const VECTEUR w = Normalized({0.2, 0.5, -0.8});
  // Perpendicular to the axis: about half the candidates lie beyond it.
  const VECTEUR normal = Normalized(Cross(w, {1, 0, 0}));
  tracer.answerFor = [](const Ray& r) {
    return CLRINT{std::uint16_t(128 + 127 * r.direction.x), std::uint16_t(128 + 127 * r.direction.y), 40};
  };
  for (const float angle : {0.05f, 0.4f, 1.2f}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "angle " << angle << ", N " << c.perPass << ", threshold " << c.threshold
                                      << (c.marked ? ", marked" : ""));
      Quality().samplesPerPass = c.perPass;
      Quality().threshold = c.threshold;
      global.mode = 1;
      tracer.rays.clear();
      KorSrand(2024);
      std::vector<float> weights;
      const std::vector<VECTEUR> want = Replay(angle, w, normal, c.samples, &weights);
      Ray ray = RayFrom({0, 0, 0}, w);
      ray.distributed = c.marked;
      CLRINT colour;
      SampleBlurredRay(&ray, angle, normal, colour, &global, &info);
      ASSERT_EQ(tracer.rays.size(), std::size_t(c.samples));
      double total = 0, red = 0;
      for (int n = 0; n < c.samples; ++n) {
        const VECTEUR& d = tracer.rays[n].direction;
        EXPECT_NEAR(Length(d - want[n]), 0, 1e-12) << n;
        EXPECT_LE(std::acos(std::min(1.0, Dot(d, w))), angle * (1 + 1e-6));
        EXPECT_GE(Dot(d, normal), -1e-12);
        EXPECT_TRUE(tracer.rays[n].distributed) << "spawned rays inherit the mark";
        EXPECT_EQ(tracer.rays[n].maxDistance, 200000);
        EXPECT_EQ(tracer.rays[n].entry, TracedRay::PreviewShape);
        total += weights[n];
        red += weights[n] * std::uint16_t(128 + 127 * d.x);
      }
      EXPECT_TRUE(ray.distributed);
      EXPECT_EQ(ray.direction, tracer.rays.back().direction);
      EXPECT_NEAR(colour.r, std::floor(red / total), 1.0) << "the weighted mean";
    }
  }
}

// Mirroring keeps the polar angle and turns the azimuth: on a normal at a
// right angle to the axis, the sampler's directions are never behind it,
// and some of them are the mirror images of their candidates.
TEST_F(SampleBlurredRayTest, CandidatesBehindTheNormalAreMirrored) {
  Quality().samplesPerPass = 26;
  Quality().threshold = 0;
  tracer.answerFor = [](const Ray& r) { return CLRINT{std::uint16_t(255 * std::fabs(r.direction.x)), 0, 0}; };
  const VECTEUR w{0, 0, 1}, normal{1, 0, 0};
  KorSrand(77);
  const std::uint32_t state = kor::RandomState();
  VECTEUR local[kMaxSamples];
  int behind = 0;
  for (int n = 0; n < kMaxSamples; ++n) {
    JitterConeDirection(0.8f, local, n);
    VECTEUR u, v, axis;
    BuildBase(w, u, v, axis);
    behind += Dot(local[n].x * u + local[n].y * v + local[n].z * axis, normal) <= 0;
  }
  KorSrand(static_cast<int>(state));
  ASSERT_GT(behind, 3);
  Ray ray = RayFrom({0, 0, 0}, w);
  CLRINT colour;
  global.mode = 0;
  SampleBlurredRay(&ray, 0.8f, normal, colour, &global, &info);
  ASSERT_EQ(tracer.rays.size(), std::size_t(kMaxSamples));
  for (int n = 0; n < kMaxSamples; ++n) {
    const VECTEUR& d = tracer.rays[n].direction;
    EXPECT_GE(d.x, 0) << n;
    EXPECT_NEAR(d.z, local[n].z, 1e-12) << "same polar angle";
    EXPECT_NEAR(std::fabs(d.x) + std::fabs(d.y), std::fabs(local[n].x) + std::fabs(local[n].y), 1e-12);
  }
}

}  // namespace
