#include "engine/render/pixel_sampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/global_info.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/camera_view.h"
#include "engine/materials/noise_tables.h"
#include "engine/geometry/light.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"
#include "engine/render/camera_rays.h"
#include "engine/render/ray_shading.h"
#include "engine/render/render_preparation.h"
#include "engine/render/tracing.h"
#include "engine/test_support/camera_test_support.h"
#include "engine/test_support/scene_window_fixture.h"
#include "engine/test_support/shading_materials.h"
#include "runtime/kor_random.h"

namespace {

// A scene entry that answers each ray by a rule of the test and reports a
// hit the way the scene tracer does, by the distance added to travelled.
struct StubHit {
  CLRINT colour;
  float distance;  // 0: nothing hit
};

struct StubScene {
  struct Call {
    VECTEUR direction;
    TCamera* camera;
    float maxDistance;
  };
  std::function<StubHit(const Ray&)> answer = [](const Ray&) { return StubHit{{10, 20, 30}, 5}; };
  std::vector<Call> calls;
  TracingTable table;

  StubScene() {
    table.processARay = [](Ray* ray, TDrawInfo* draw, float maxDistance, CLRINT& colour, TGlobalInfo*) {
      StubScene& self = *current;
      self.calls.push_back({ray->direction, draw->camera, maxDistance});
      const StubHit hit = self.answer(*ray);
      colour = hit.colour;
      ray->travelled += hit.distance;
    };
    current = this;
  }
  ~StubScene() { current = nullptr; }
  static StubScene* current;
};
StubScene* StubScene::current = nullptr;

// An upright camera at the origin looking along +z over a 64 x 48 picture;
// the render settings are given back afterwards.
class PixelSamplingTest : public ::testing::Test {
 protected:
  PixelSamplingTest() : saved_(EngineEnvironment()) {
    TEnvironment& env = EngineEnvironment();
    env.OutputWidth = 64;
    env.OutputHeight = 48;
    env.RenderIntoMainView = 0;
    env.quality = TRenderQuality{};
    env.quality.samplesPerPass = 4;
    env.quality.threshold = 8;
    camera.focal = 17.5f;
    f.objects.Add(&camera);
    f.info.zoom = 1;
    GetActiveCamera(&f.info);
    global.tracing = &stub.table;
  }
  ~PixelSamplingTest() override {
    f.objects.Detach(0);
    EngineEnvironment() = saved_;
  }
  static TRenderQuality& Quality() { return EngineEnvironment().quality; }

  // The picture position of a direction, relative to that of (px, py).
  VECTEUR CentreDirection(float px, float py) {
    Ray r;
    LaunchARay(&r, px, py, &f.info);
    return r.direction;
  }
  static double PictureX(const VECTEUR& d) { return -d.x / d.z; }
  static double PictureY(const VECTEUR& d) { return d.y / d.z; }
  // Offsets of the recorded samples within the pixel, 0..1 on each axis.
  std::vector<std::pair<double, double>> Offsets(float px, float py) {
    const VECTEUR c = CentreDirection(px, py), right = CentreDirection(px + 1, py), up = CentreDirection(px, py + 1);
    const double sx = PictureX(right) - PictureX(c), sy = PictureY(up) - PictureY(c);
    std::vector<std::pair<double, double>> out;
    for (const auto& call : stub.calls)
      out.push_back({(PictureX(call.direction) - PictureX(c)) / sx + 0.5,
                     (PictureY(call.direction) - PictureY(c)) / sy + 0.5});
    return out;
  }

  SceneFixture f;
  TCamera camera;
  TGlobalInfo global;
  StubScene stub;

 private:
  TEnvironment saved_;
};

TEST_F(PixelSamplingTest, WithoutMultiSamplingOneRayAtThePixelPosition) {
  for (const auto& [px, py] : {std::pair{3.0f, 4.0f}, std::pair{31.5f, 0.25f}, std::pair{63.0f, 47.0f}}) {
    stub.calls.clear();
    CLRINT colour;
    const float distance = SampleRect(px, py, colour, &global, &f.info, nullptr);
    ASSERT_EQ(stub.calls.size(), 1u);
    EXPECT_EQ(stub.calls[0].direction, CentreDirection(px, py));
    EXPECT_EQ(stub.calls[0].maxDistance, 200000);
    EXPECT_EQ(distance, 5);
    EXPECT_EQ(colour.r, 10);
    EXPECT_EQ(colour.b, 30);
  }
}

// Superior anti-aliasing, or a blur with both super-sampling and depth of
// field, samples the pixel; any one of those two missing does not.
TEST_F(PixelSamplingTest, WhenPixelsAreMultiSampled) {
  struct Case {
    bool superior;
    float blur;
    bool superSampling, depthOfField, multi;
  };
  const Case cases[] = {{true, 0, false, false, true},  {false, 0.2f, true, true, true},
                        {false, 0, true, true, false},   {false, 0.2f, false, true, false},
                        {false, 0.2f, true, false, false}, {true, 0.2f, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.superior << " " << c.blur << " " << c.superSampling << c.depthOfField);
    Quality().antialiasSuperior = c.superior;
    Quality().superSampling = c.superSampling;
    Quality().depthOfField = c.depthOfField;
    f.info.blur = c.blur;
    stub.calls.clear();
    CLRINT colour;
    SampleRect(10, 10, colour, &global, &f.info, nullptr);
    EXPECT_EQ(stub.calls.size() > 1, c.multi) << stub.calls.size();
  }
}

// The first pass is a floor(sqrt N) x (N div that) grid with one uniform
// draw per axis in each cell, in that order; a threshold above any spread
// stops there. N is held to 1..26 where it is used.
TEST_F(PixelSamplingTest, FirstPassIsAStratifiedGrid) {
  Quality().antialiasSuperior = 1;
  Quality().threshold = 1e9f;
  struct Case {
    int n, nx, ny;
  };
  for (const Case c : {Case{1, 1, 1}, Case{3, 1, 3}, Case{5, 2, 2}, Case{8, 2, 4}, Case{26, 5, 5}, Case{0, 1, 1},
                       Case{-4, 1, 1}, Case{40, 5, 5}, Case{1000, 5, 5}}) {
    SCOPED_TRACE(c.n);
    Quality().samplesPerPass = c.n;
    stub.calls.clear();
    KorSrand(321);
    std::vector<std::pair<double, double>> want;
    for (int i = 0; i < c.nx; ++i)
      for (int j = 0; j < c.ny; ++j) {
        const double r1 = KorRand() / 32767.0, r2 = KorRand() / 32767.0;
        want.push_back({(i + r1) / c.nx, (j + r2) / c.ny});
      }
    KorSrand(321);
    CLRINT colour;
    SampleRect(20, 30, colour, &global, &f.info, nullptr);
    const auto got = Offsets(20, 30);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k].first, want[k].first, 1e-3) << k;
      EXPECT_NEAR(got[k].second, want[k].second, 1e-3) << k;
    }
  }
}

// Threshold 0 on a pixel across a silhouette: once two samples differ the
// passes go on until 26 samples, the last cut at the cap. A first pass that
// falls on one side only (one sample for N = 1, by chance for a few more)
// has no spread and ends there. The colour is the truncated mean and the result
// the mean distance, with the sky at 1e8.
TEST_F(PixelSamplingTest, ASilhouettePixelTakesTwentySixSamples) {
  Quality().antialiasSuperior = 1;
  Quality().threshold = 0;
  const VECTEUR centre = CentreDirection(12, 9);
  stub.answer = [&](const Ray& r) {
    return PictureX(r.direction) < PictureX(centre) ? StubHit{{200, 100, 0}, 7.5f} : StubHit{{0, 0, 50}, 0};
  };
  for (const int n : {1, 2, 3, 4, 5, 7, 9, 13, 25, 26}) {
    SCOPED_TRACE(n);
    Quality().samplesPerPass = n;
    stub.calls.clear();
    CLRINT colour;
    const float distance = SampleRect(12, 9, colour, &global, &f.info, nullptr);
    const int nx = int(std::sqrt(n)), first = nx * (n / nx);
    ASSERT_GE(stub.calls.size(), std::size_t(first));
    int firstHits = 0;
    for (int k = 0; k < first; ++k) firstHits += PictureX(stub.calls[k].direction) < PictureX(centre);
    const std::size_t count = firstHits == 0 || firstHits == first ? first : 26;
    if (n >= 4) {
      EXPECT_EQ(count, 26u) << "the grid spans the silhouette";
    }
    ASSERT_EQ(stub.calls.size(), count);
    double sum = 0, r = 0, b = 0;
    for (const auto& call : stub.calls) {
      const bool hit = PictureX(call.direction) < PictureX(centre);
      sum += hit ? 7.5 : 1e8;
      r += hit ? 200 : 0;
      b += hit ? 0 : 50;
    }
    EXPECT_NEAR(distance, sum / count, sum / count * 1e-6);
    EXPECT_EQ(colour.r, int(r / count));
    EXPECT_EQ(colour.b, int(b / count));
    for (const auto& [x, y] : Offsets(12, 9)) {
      EXPECT_GE(x, -1e-3);
      EXPECT_LE(x, 1 + 1e-3);
      EXPECT_GE(y, -1e-3);
      EXPECT_LE(y, 1 + 1e-3);
    }
  }
}

// Passes stop once the spread is at most the threshold: a pixel that agrees
// after the second pass takes two passes.
TEST_F(PixelSamplingTest, PassesStopWhenTheSpreadFallsToTheThreshold) {
  Quality().antialiasSuperior = 1;
  Quality().samplesPerPass = 4;
  Quality().threshold = 20;
  // The first sample is 255 in red, the others 0: the spread of n samples
  // about their truncated mean falls as n grows.
  auto spreadOf = [](int n) {
    const int m = 255 / n;
    return std::sqrt((255.0 - m) * (255.0 - m) + (n - 1.0) * m * m) / n;
  };
  int expected = 4;
  while (spreadOf(expected) > 20 && expected < 26) expected = std::min(26, expected + 4);
  ASSERT_GT(expected, 4);
  ASSERT_LT(expected, 26);
  int count = 0;
  stub.answer = [&](const Ray&) { return StubHit{{std::uint16_t(count++ == 0 ? 255 : 0), 0, 0}, 1}; };
  stub.calls.clear();
  CLRINT colour;
  SampleRect(5, 5, colour, &global, &f.info, nullptr);
  EXPECT_EQ(stub.calls.size(), std::size_t(expected));
  // Uniform colours agree at once.
  stub.answer = [](const Ray&) { return StubHit{{90, 90, 90}, 2}; };
  stub.calls.clear();
  Quality().threshold = 0;
  EXPECT_EQ(SampleRect(5, 5, colour, &global, &f.info, nullptr), 2);
  EXPECT_EQ(stub.calls.size(), 4u);
}

// The camera table: a single-ray pixel moves the index by 26 and redraws it
// by FastRandom(50) once past 100; each sample moves it by 43 modulo 50.
TEST_F(PixelSamplingTest, CameraTableIndex) {
  std::vector<std::unique_ptr<TCamera>> copies;
  TCamera* table[50];
  for (int i = 0; i < 50; ++i) {
    copies.push_back(std::make_unique<TCamera>());
    copies.back()->focal = 17.5f;
    copies.back()->center = {double(i), 0, 0};
    table[i] = copies.back().get();
  }
  SetFastRandomSeed(17);
  const int fastStart = CurrentFastRandomIndex();
  std::vector<int> draws;
  for (int i = 0; i < 10; ++i) draws.push_back(FastRandom(50));
  SetFastRandomSeed(17);
  ASSERT_EQ(CurrentFastRandomIndex(), fastStart);

  SetSampleCameraIndex(0);
  int index = 0;
  std::size_t next = 0;
  for (int pixel = 0; pixel < 12; ++pixel) {
    stub.calls.clear();
    CLRINT colour;
    SampleRect(8, 8, colour, &global, &f.info, table);
    index += 26;
    if (index > 100) index = draws[next++];
    ASSERT_EQ(stub.calls.size(), 1u);
    EXPECT_EQ(stub.calls[0].camera, table[index % 50]) << "pixel " << pixel;
    EXPECT_EQ(SampleCameraIndex(), index);
  }

  Quality().antialiasSuperior = 1;
  Quality().threshold = 0;
  Quality().samplesPerPass = 3;
  stub.answer = [](const Ray& r) { return StubHit{{std::uint16_t(r.origin.x * 5), 0, 0}, 1}; };
  stub.calls.clear();
  CLRINT colour;
  SampleRect(8, 8, colour, &global, &f.info, table);
  ASSERT_EQ(stub.calls.size(), 26u);
  for (const auto& call : stub.calls) {
    index = (index + 43) % 50;
    EXPECT_EQ(call.camera, table[index]);
  }
  f.info.camera = &camera;
}

// Replays the shared sequence: each stored candidate is, of the five drawn,
// the first with the largest smallest L1 distance to the samples before it.
TEST(NewSampleRect, StoresTheFarthestOfFiveCandidates) {
  for (const int seed : {1, 99, 4242}) {
    KorSrand(seed);
    float xs[26], ys[26];
    for (int n = 0; n < 26; ++n) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", sample " << n);
      const std::uint32_t state = kor::RandomState();
      float cx[5], cy[5];
      for (int i = 0; i < 5; ++i) cx[i] = float(KorRand() * 3.05185e-5), cy[i] = float(KorRand() * 3.05185e-5);
      KorSrand(static_cast<int>(state));
      int best = 0;
      if (n > 0) {
        double farthest = -1;
        for (int i = 0; i < 5; ++i) {
          double nearest = 1e9;
          for (int k = 0; k < n; ++k)
            nearest = std::min(nearest, double(std::fabs(cx[i] - xs[k])) + double(std::fabs(cy[i] - ys[k])));
          if (nearest > farthest) farthest = nearest, best = i;
        }
      }
      KorSrand(static_cast<int>(state));
      for (int i = 0; i < (n == 0 ? 2 : 10); ++i) KorRand();  // one pair for the first sample, five after
      const std::uint32_t after = kor::RandomState();
      KorSrand(static_cast<int>(state));
      NewSampleRect(xs, ys, n);
      EXPECT_EQ(xs[n], cx[best]);
      EXPECT_EQ(ys[n], cy[best]);
      EXPECT_EQ(kor::RandomState(), after);
    }
  }
}

// A candidate that repeats every sample is no farther than 0: the first
// candidate is stored, never an unwritten sample.
TEST(NewSampleRect, NoCandidateFartherThanZeroKeepsTheFirst) {
  KorSrand(5);
  const std::uint32_t state = kor::RandomState();
  float xs[6], ys[6];
  for (int i = 0; i < 5; ++i) xs[i] = float(KorRand() * 3.05185e-5), ys[i] = float(KorRand() * 3.05185e-5);
  KorSrand(static_cast<int>(state));
  xs[5] = ys[5] = -7;
  NewSampleRect(xs, ys, 5);
  EXPECT_EQ(xs[5], xs[0]);
  EXPECT_EQ(ys[5], ys[0]);
}

// Mean truncated per channel, spread sqrt(sum of squared differences to that
// mean) / n, against a double computation.
TEST(StandardDiv, MeanAndSpread) {
  struct Case {
    const char* name;
    std::vector<CLRINT> samples;
  };
  std::vector<CLRINT> outlier(9, CLRINT{10, 20, 30});
  outlier.push_back({255, 20, 0});
  const Case cases[] = {
      {"one sample", {{17, 200, 3}}},
      {"equal samples", std::vector<CLRINT>(7, CLRINT{40, 41, 42})},
      {"one outlier", outlier},
      {"two extremes", {{0, 0, 0}, {255, 255, 255}}},
      {"bright", {{300, 1000, 65535}, {310, 999, 0}, {299, 0, 65535}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.samples.size());
    double sr = 0, sg = 0, sb = 0;
    for (const CLRINT& s : c.samples) sr += s.r, sg += s.g, sb += s.b;
    const int mr = int(sr / n), mg = int(sg / n), mb = int(sb / n);
    double sq = 0;
    for (const CLRINT& s : c.samples)
      sq += (s.r - mr) * double(s.r - mr) + (s.g - mg) * double(s.g - mg) + (s.b - mb) * double(s.b - mb);
    CLRINT mean;
    const float spread = StandardDiv(c.samples.data(), n, mean);
    EXPECT_EQ(mean.r, mr);
    EXPECT_EQ(mean.g, mg);
    EXPECT_EQ(mean.b, mb);
    EXPECT_NEAR(spread, std::sqrt(sq) / n, 1e-5 * (1 + std::sqrt(sq) / n));
  }
  CLRINT mean{1, 2, 3};
  EXPECT_EQ(StandardDiv(nullptr, 0, mean), 0);
  EXPECT_EQ(mean.r + mean.g + mean.b, 0);
}

}  // namespace

namespace {

// A prepared scene whose rays spawn no others (no light, nothing reflective
// or transparent, no cloud layer): every sample is one traced ray of the
// counter. A sphere of radius 3 stands 20 ahead of the eye.
class PixelSamplingSceneTest : public ::testing::Test {
 protected:
  PixelSamplingSceneTest() : saved_(EngineEnvironment()) {
    TEnvironment& env = EngineEnvironment();
    env.OutputWidth = 64;
    env.OutputHeight = 48;
    env.RenderIntoMainView = 0;
    env.RenderWhat = 3;
    env.quality = TRenderQuality{};
    env.quality.subRays = 1;
    env.quality.reflections = env.quality.transparency = 1;
    MakeOneColour(material, Rgb(200, 150, 100));
    materials.Add(&material);
    auto* camera = new TCamera(nullptr);
    camera->center = {0, 0, 0};
    camera->forward = Matrix{};
    camera->inverse = Matrix{};
    camera->normal = {0, 0, 1};
    window.objects.Add(camera);
    auto* sphere = new Sph(0);
    sphere->Scale(3, 3, 3, nullptr, false);
    sphere->center = {0, 0, 20};
    window.objects.Add(sphere);
    global.lights = &lights;
    global.scene = &window.scene;
    PreparerRender(&window, &global, &draw, 1.0f);
  }
  ~PixelSamplingSceneTest() override {
    window.scene.ForgetBorrowed(TPaysage::kBorrowedMaterials);  // material is the test's
    for (TLight* l : lights) delete l;
    material.DePreparer(3.0f);
    EngineEnvironment() = saved_;
  }
  static TRenderQuality& Quality() { return EngineEnvironment().quality; }

  // The distance to the sphere along the ray launched at (px, py), 1e8 when
  // it passes by: the nearer root of |o + t d - c|^2 = 9.
  double SphereDistance(float px, float py) {
    Ray r;
    LaunchARay(&r, px, py, &draw);
    const VECTEUR oc = r.origin - VECTEUR{0, 0, 20};
    const double b = Dot(oc, r.direction), c = Dot(oc, oc) - 9, disc = b * b - c;
    return disc < 0 ? 1e8 : -b - std::sqrt(disc);
  }
  // Samples of one SampleRect call, by the counter.
  std::uint32_t Count(float px, float py, float* distance = nullptr) {
    const std::uint32_t before = TracedRayCount();
    CLRINT colour;
    const float d = SampleRect(px, py, colour, &global, &draw, nullptr);
    if (distance) *distance = d;
    return TracedRayCount() - before;
  }

  SceneWindowFixture window;
  TArray<Texture*>& materials = *window.scene.materials;
  TArray<TLight*> lights{1, 0, 1};
  Texture material;
  TGlobalInfo global;
  TDrawInfo draw;

 private:
  TEnvironment saved_;
};

TEST_F(PixelSamplingSceneTest, SamplesCountedByTheTracedRayCounter) {
  // The pixel at the picture's centre sees the sphere, a corner the sky.
  float centreX = 32, centreY = 24;
  for (float x = 0; x < 64; ++x)
    if (SphereDistance(x, 24) < SphereDistance(centreX, 24)) centreX = x;
  ASSERT_LT(SphereDistance(centreX, centreY), 1e7);
  ASSERT_EQ(SphereDistance(0, 0), 1e8);
  // A pixel centred on the silhouette, found by bisection along the row.
  float inside = centreX, outside = 63;
  ASSERT_EQ(SphereDistance(outside, centreY), 1e8);
  while (outside - inside > 1e-3f) {
    const float m = (inside + outside) / 2;
    (SphereDistance(m, centreY) < 1e7 ? inside : outside) = m;
  }
  const float edgeX = inside;

  float d = 0;
  EXPECT_EQ(Count(centreX, centreY, &d), 1u);
  EXPECT_NEAR(d, SphereDistance(centreX, centreY), 1e-4);
  EXPECT_EQ(Count(0, 0, &d), 1u);
  EXPECT_EQ(d, 1e8f);

  Quality().antialiasSuperior = 1;
  Quality().threshold = 1e9f;
  Quality().samplesPerPass = 3;
  EXPECT_EQ(Count(edgeX, centreY), 3u);
  Quality().samplesPerPass = 5;
  EXPECT_EQ(Count(edgeX, centreY), 4u);
  EXPECT_EQ(Count(0, 0, &d), 4u);
  EXPECT_EQ(d, 1e8f);
  Quality().threshold = 0;
  Quality().samplesPerPass = 9;
  EXPECT_EQ(Count(edgeX, centreY, &d), 26u);
  EXPECT_GT(d, SphereDistance(centreX, centreY)) << "a mean of sphere and sky distances";
  EXPECT_LT(d, 1e8f);
  EXPECT_EQ(Count(0, 0), 9u) << "the sky agrees with itself after one pass";
}

}  // namespace
