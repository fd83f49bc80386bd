#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "app/render/smooth_frame.h"
#include "travo/avi_writer.h"

namespace {

constexpr int kWidth = 1600, kHeight = 1200;
constexpr std::size_t kStride = kWidth * 3;

// A frame with smooth gradients and some noise, like a render's.
std::vector<std::uint8_t> Frame(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> f(kStride * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c)
        f[kStride * y + 3 * x + c] = static_cast<std::uint8_t>((x / 7 + y / 5 + 40 * c) % 256 + random() % 9);
  return f;
}

// One 1600 x 1200 frame smoothed with the frames before and after.
void BM_SmoothFrame(benchmark::State& state) {
  const std::vector<std::uint8_t> older = Frame(1), newer = Frame(2), next = Frame(3);
  std::vector<std::uint8_t> out(newer.size());
  for (auto _ : state) {
    SmoothFrame(newer.data(), older.data(), next.data(), kWidth, kHeight, kStride, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SmoothFrame)->Unit(benchmark::kMillisecond);

// One 1600 x 1200 frame as a Motion-JPEG chunk at quality 85.
void BM_MotionJpegFrame(benchmark::State& state) {
  const std::vector<std::uint8_t> frame = Frame(4);
  for (auto _ : state) benchmark::DoNotOptimize(EncodeJpegFrame(frame.data(), kWidth, kHeight, 85));
}
BENCHMARK(BM_MotionJpegFrame)->Unit(benchmark::kMillisecond);

}  // namespace
