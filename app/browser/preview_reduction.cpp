/*
 * Halves a 24-bit picture by integer averaging, straight on the pixel memory of both pictures. The
 * result is blanked first, so each early return still hands back a picture.
 */
#include "app/browser/preview_reduction.h"

#include "engine/foundation/dib24.h"

TDib24 ReducePreview(const TDib24& source, int width, int height) {
  TDib24 reduced(width, height);
  reduced.Blanc();
  // Exact doubling keeps row1 and the c + 3 reads inside the source.
  if (width <= 0 || height <= 0 || source.Width() != 2 * width || source.Height() != 2 * height) return reduced;
  AccesDib24 from(source);
  AccesDib24 to(reduced);
  if (!from.GetBits() || !to.GetBits()) return reduced;
  const int sourceStride = source.Stride(), stride = reduced.Stride();
  for (int r = 0; r < height; ++r) {
    const std::uint8_t* row0 = from.GetBits() + static_cast<std::ptrdiff_t>(2 * r) * sourceStride;
    const std::uint8_t* row1 = row0 + sourceStride;
    std::uint8_t* out = to.GetBits() + static_cast<std::ptrdiff_t>(r) * stride;
    for (int k = 0; k < width; ++k) {
      const int c = 6 * k;
      for (int channel = 0; channel < 3; ++channel) {
        if (k == width - 1 || r == height - 1) {
          out[3 * k + channel] = row0[c + channel];
        } else {
          // Summed as int, so four 255s reach 1020 without wrapping; 10, 11, 11, 11 give 43 / 4 =
          // 10.
          const int sum = row0[c + channel] + row0[c + 3 + channel] + row1[c + channel] + row1[c + 3 + channel];
          out[3 * k + channel] = static_cast<std::uint8_t>(sum / 4);
        }
      }
    }
  }
  return reduced;
}
