#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

#include "app/render/picture_writer.h"
#include "engine/foundation/image.h"

namespace {

// A 1600 x 1200 picture with smooth gradients and a little noise, like a
// rendered landscape: many colours, most of them close together.
const Image& Landscape() {
  static const Image* picture = [] {
    auto* image = new Image;
    image->Allocate(1600, 1200, kColourImage);
    ImagePixels pixels(*image);
    std::uint32_t noise = 12345;
    for (int r = 0; r < 1200; ++r)
      for (int x = 0; x < 1600; ++x) {
        noise = noise * 1103515245u + 12345u;
        const int n = static_cast<int>(noise >> 28);
        std::uint8_t* p = pixels.Row(r) + 3 * x;
        p[0] = static_cast<std::uint8_t>(r * 200 / 1200 + n);
        p[1] = static_cast<std::uint8_t>((x + r) * 255 / 2800 + n);
        p[2] = static_cast<std::uint8_t>(x * 120 / 1600 + (r < 600 ? 90 : 20));
      }
    return image;
  }();
  return *picture;
}

// One whole 8-bit write, both quantizer passes and the format, into
// /dev/null: the time is the writer's, not the disk's.
void WriteEightBits(benchmark::State& state, int format) {
  const Image& picture = Landscape();
  const bool dither = state.range(0) != 0;
  for (auto _ : state) {
    PictureWriter writer;
    writer.params.depth = 8;
    writer.dither = dither ? 1 : 0;
    SelectPictureWriter(writer, format);
    writer.output.Open(open("/dev/null", O_WRONLY | O_CLOEXEC));
    benchmark::DoNotOptimize(WritePictureRows(writer, picture, nullptr));
    writer.output.Close();
  }
  state.SetItemsProcessed(state.iterations() * 1600 * 1200);
}

void BM_WriteGif8(benchmark::State& state) { WriteEightBits(state, kFormatGif); }
void BM_WriteBmp8(benchmark::State& state) { WriteEightBits(state, kFormatBmp); }
BENCHMARK(BM_WriteGif8)->ArgName("dither")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBmp8)->ArgName("dither")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
