#include "app/render/colour_quantizer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/foundation/out_of_memory.h"

namespace {

constexpr int kCellCount = ColourQuantizer::kCells0 * ColourQuantizer::kCells1 * ColourQuantizer::kCells2;

// Weighted axis lengths of a box (cells are 8, 4 and 8 levels wide, the
// weights 2, 3 and 1).
constexpr int kLength0 = 16, kLength1 = 12, kLength2 = 8;

struct Box {
  int min0, max0, min1, max1, min2, max2;
  long long volume;
  long long colours;  // non-empty cells
};

constexpr std::array<int, 511> MakeErrorLimits() {
  std::array<int, 511> table{};
  for (int e = 0; e <= 255; ++e) {
    const int limited = e < 16 ? e : e < 48 ? 16 + (e - 16) / 2 : 32;
    table[255 + e] = limited;
    table[255 - e] = -limited;
  }
  return table;
}
constexpr std::array<int, 511> kErrorLimits = MakeErrorLimits();

// Whether any of n cells from p is non-zero, four cells a word: the empty
// layers median cut passes over are most of its work.
bool AnyNonZero(const std::uint16_t* p, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    std::uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    if (word != 0) return true;
  }
  for (; i < n; ++i)
    if (p[i] != 0) return true;
  return false;
}

}  // namespace

int DitherErrorLimit(int e) { return kErrorLimits[static_cast<std::size_t>(std::clamp(e, -255, 255) + 255)]; }

ColourQuantizer::ColourQuantizer(PicturePalette& palette, int width, std::uint8_t dither)
    : palette_(palette), width_(std::max(width, 0)), dither_(dither) {}

ColourQuantizer::~ColourQuantizer() = default;

bool ColourQuantizer::Init() {
  histogram_.reset(new (std::nothrow) std::uint16_t[kCellCount]());
  cleared_ = histogram_ != nullptr;
  if (histogram_ && Dithers())
    errors_.reset(new (std::nothrow) std::int16_t[static_cast<std::size_t>(width_ + 2) * 3]());
  if (!histogram_ || (Dithers() && !errors_)) {
    Free();
    MessageOutOfmemory();
    return false;
  }
  return true;
}

void ColourQuantizer::Free() {
  histogram_.reset();
  errors_.reset();
}

void ColourQuantizer::StartPass(bool histogram) {
  histogramPass_ = histogram;
  // Init and SelectColours leave the cells cleared: a pass after them need
  // not clear them again.
  if (histogram_ && !cleared_) std::fill_n(histogram_.get(), kCellCount, std::uint16_t{0});
  cleared_ = false;
  if (!histogram && errors_) std::fill_n(errors_.get(), static_cast<std::size_t>(width_ + 2) * 3, std::int16_t{0});
  rightToLeft_ = false;
}

void ColourQuantizer::QuantizeRow(const std::uint8_t* row, std::uint8_t* out) {
  if (!histogram_) return;
  if (histogramPass_) {
    CountRow(row);
  } else if (Dithers()) {
    MapRowDithered(row, out);
  } else {
    MapRowPlain(row, out);
  }
}

void ColourQuantizer::EndPass() {
  if (histogramPass_) {
    SelectColours();
  } else {
    Free();
  }
}

std::uint16_t& ColourQuantizer::CellRef(int i0, int i1, int i2) const {
  return histogram_[static_cast<std::size_t>((i0 * kCells1 + i1) * kCells2 + i2)];
}

std::uint16_t ColourQuantizer::Cell(int i0, int i1, int i2) const { return histogram_ ? CellRef(i0, i1, i2) : 0; }

void ColourQuantizer::CountRow(const std::uint8_t* row) {
  cleared_ = false;
  for (int x = 0; x < width_; ++x, row += 3) {
    std::uint16_t& cell = CellRef(row[0] >> 3, row[1] >> 2, row[2] >> 3);
    if (cell < 0xffff) ++cell;
  }
}

void ColourQuantizer::SelectColours() {
  if (!histogram_) return;
  auto filled = [this](int i0, int i1, int i2) { return CellRef(i0, i1, i2) != 0; };
  // Moves each bound inwards to the first layer holding a counted cell,
  // axis by axis in a fixed order, each layer within the bounds so far.
  auto shrink = [&](Box& b) {
    // The cells of i2's range lie side by side.
    auto run = [&](int i0, int i1) { return AnyNonZero(&CellRef(i0, i1, b.min2), b.max2 - b.min2 + 1); };
    auto layer0 = [&](int i0) {
      for (int i1 = b.min1; i1 <= b.max1; ++i1)
        if (run(i0, i1)) return true;
      return false;
    };
    auto layer1 = [&](int i1) {
      for (int i0 = b.min0; i0 <= b.max0; ++i0)
        if (run(i0, i1)) return true;
      return false;
    };
    auto layer2 = [&](int i2) {
      for (int i0 = b.min0; i0 <= b.max0; ++i0)
        for (int i1 = b.min1; i1 <= b.max1; ++i1)
          if (filled(i0, i1, i2)) return true;
      return false;
    };
    auto shrinkAxis = [](int& lo, int& hi, auto&& layer) {
      if (hi > lo)
        for (int i = lo; i <= hi; ++i)
          if (layer(i)) {
            lo = i;
            break;
          }
      if (hi > lo)
        for (int i = hi; i >= lo; --i)
          if (layer(i)) {
            hi = i;
            break;
          }
    };
    shrinkAxis(b.min0, b.max0, layer0);
    shrinkAxis(b.min1, b.max1, layer1);
    shrinkAxis(b.min2, b.max2, layer2);
    const long long l0 = (b.max0 - b.min0) * kLength0, l1 = (b.max1 - b.min1) * kLength1,
                    l2 = (b.max2 - b.min2) * kLength2;
    b.volume = l0 * l0 + l1 * l1 + l2 * l2;
    b.colours = 0;
    for (int i0 = b.min0; i0 <= b.max0; ++i0)
      for (int i1 = b.min1; i1 <= b.max1; ++i1)
        for (int i2 = b.min2; i2 <= b.max2; ++i2)
          if (filled(i0, i1, i2)) ++b.colours;
  };

  std::array<Box, kColoursWanted> boxes{};
  boxes[0] = {0, kCells0 - 1, 0, kCells1 - 1, 0, kCells2 - 1, 0, 0};
  shrink(boxes[0]);
  int count = 1;
  while (count < kColoursWanted) {
    // While boxes are few, split the most populous; later the largest.
    const bool byColours = kColoursWanted >= 2 * count;
    Box* chosen = nullptr;
    long long best = 0;
    for (int i = 0; i < count; ++i) {
      Box& b = boxes[static_cast<std::size_t>(i)];
      if (b.volume == 0 || b.colours == 0) continue;
      const long long measure = byColours ? b.colours : b.volume;
      if (measure > best) {
        best = measure;
        chosen = &b;
      }
    }
    if (!chosen) break;
    Box& added = boxes[static_cast<std::size_t>(count++)];
    added = *chosen;
    const int l0 = (chosen->max0 - chosen->min0) * kLength0, l1 = (chosen->max1 - chosen->min1) * kLength1,
              l2 = (chosen->max2 - chosen->min2) * kLength2;
    if (l2 > l0 && l2 > l1) {
      chosen->max2 = (chosen->min2 + chosen->max2) / 2;
      added.min2 = chosen->max2 + 1;
    } else if (l1 >= l0) {
      chosen->max1 = (chosen->min1 + chosen->max1) / 2;
      added.min1 = chosen->max1 + 1;
    } else {
      chosen->max0 = (chosen->min0 + chosen->max0) / 2;
      added.min0 = chosen->max0 + 1;
    }
    shrink(*chosen);
    shrink(added);
  }

  for (int i = 0; i < count; ++i) {
    const Box& b = boxes[static_cast<std::size_t>(i)];
    unsigned long long total = 0, s0 = 0, s1 = 0, s2 = 0;
    for (int i0 = b.min0; i0 <= b.max0; ++i0)
      for (int i1 = b.min1; i1 <= b.max1; ++i1)
        for (int i2 = b.min2; i2 <= b.max2; ++i2) {
          std::uint16_t& cell = CellRef(i0, i1, i2);
          const unsigned long long n = cell;
          if (!n) continue;
          cell = 0;
          total += n;
          s0 += n * static_cast<unsigned>(8 * i0 + 4);
          s1 += n * static_cast<unsigned>(4 * i1 + 2);
          s2 += n * static_cast<unsigned>(8 * i2 + 4);
        }
    const unsigned long long half = total / 2, n = total ? total : 1;
    palette_.blue[i] = static_cast<std::uint8_t>((s0 + half) / n);
    palette_.green[i] = static_cast<std::uint8_t>((s1 + half) / n);
    palette_.red[i] = static_cast<std::uint8_t>((s2 + half) / n);
  }
  palette_.count = count;
  // The boxes hold every counted cell, each once, and each was emptied as it
  // was summed: the mapping pass finds the cells cleared.
  cleared_ = true;
}

void ColourQuantizer::FillInverseMapBlock(int i0, int i1, int i2) {
  cleared_ = false;
  const int base0 = i0 & ~3, base1 = i1 & ~7, base2 = i2 & ~3;
  // The centres of the block's cells span these levels on each axis.
  const int min0 = (i0 >> 2) * 32 + 4, max0 = min0 + 24;
  const int min1 = (i1 >> 3) * 32 + 2, max1 = min1 + 28;
  const int min2 = (i2 >> 2) * 32 + 4, max2 = min2 + 24;
  const int colours = std::clamp(palette_.count, 0, PicturePalette::kMaxColours);

  // Distances from a colour to the nearest and to the farthest point of the
  // span; a colour nearer than every colour's farthest distance may win a
  // cell, no other can.
  auto axis = [](int x, int lo, int hi, int weight, long long& nearest, long long& farthest) {
    long long n = 0, f;
    if (x < lo) {
      n = (x - lo) * weight;
      f = (x - hi) * weight;
    } else if (x > hi) {
      n = (x - hi) * weight;
      f = (x - lo) * weight;
    } else {
      f = std::max(x - lo, hi - x) * weight;
    }
    nearest += n * n;
    farthest += f * f;
  };
  std::array<long long, PicturePalette::kMaxColours> nearest{};
  long long bound = -1;
  for (int j = 0; j < colours; ++j) {
    long long n = 0, f = 0;
    axis(palette_.blue[j], min0, max0, 2, n, f);
    axis(palette_.green[j], min1, max1, 3, n, f);
    axis(palette_.red[j], min2, max2, 1, n, f);
    nearest[static_cast<std::size_t>(j)] = n;
    if (bound < 0 || f < bound) bound = f;
  }
  std::array<std::uint8_t, PicturePalette::kMaxColours> candidates{};
  int candidateCount = 0;
  for (int j = 0; j < colours; ++j)
    if (nearest[static_cast<std::size_t>(j)] <= bound) candidates[static_cast<std::size_t>(candidateCount++)] = static_cast<std::uint8_t>(j);

  // Candidate by candidate in index order, each cell keeping the first at
  // its least distance: the same winners as cell by cell, with the axes'
  // squares worked out once per candidate. Distances stay below 2^20.
  std::array<int, 128> best;
  std::array<int, 128> winner{};
  best.fill(std::numeric_limits<int>::max());
  for (int k = 0; k < candidateCount; ++k) {
    const int j = candidates[static_cast<std::size_t>(k)];
    int s0[4], s1[8], s2[4];
    for (int a = 0; a < 4; ++a) {
      const int d0 = 2 * (min0 + 8 * a - palette_.blue[j]), d2 = min2 + 8 * a - palette_.red[j];
      s0[a] = d0 * d0, s2[a] = d2 * d2;
    }
    for (int b = 0; b < 8; ++b) {
      const int d1 = 3 * (min1 + 4 * b - palette_.green[j]);
      s1[b] = d1 * d1;
    }
    for (int ab = 0; ab < 32; ++ab) {
      const int base = s0[ab >> 3] + s1[ab & 7];
      int* bestRow = &best[static_cast<std::size_t>(ab * 4)];
      int* winnerRow = &winner[static_cast<std::size_t>(ab * 4)];
      for (int c = 0; c < 4; ++c) {
        const int d = base + s2[c];
        const bool nearer = d < bestRow[c];
        bestRow[c] = nearer ? d : bestRow[c];
        winnerRow[c] = nearer ? j : winnerRow[c];
      }
    }
  }
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 8; ++b)
      for (int c = 0; c < 4; ++c)
        CellRef(base0 + a, base1 + b, base2 + c) =
            static_cast<std::uint16_t>(winner[static_cast<std::size_t>((a * 8 + b) * 4 + c)] + 1);
}

// Known cells answer at once; a block is filled the first time it is asked.
// cells: the histogram's, held by the caller (its byte stores could alias
// the member).
inline int ColourQuantizer::MapKnown(std::uint16_t* cells, int c0, int c1, int c2) {
  const int i0 = c0 >> 3, i1 = c1 >> 2, i2 = c2 >> 3;
  std::uint16_t& cell = cells[static_cast<std::size_t>((i0 * kCells1 + i1) * kCells2 + i2)];
  if (cell == 0) [[unlikely]]
    FillInverseMapBlock(i0, i1, i2);
  return cell - 1;
}

int ColourQuantizer::MapColour(int c0, int c1, int c2) {
  if (!histogram_) return 0;
  return MapKnown(histogram_.get(), c0, c1, c2);
}

void ColourQuantizer::MapRowPlain(const std::uint8_t* row, std::uint8_t* out) {
  if (!histogram_) {
    std::fill_n(out, width_, std::uint8_t{0});
    return;
  }
  std::uint16_t* const cells = histogram_.get();
  for (int x = 0, width = width_; x < width; ++x, row += 3)
    out[x] = static_cast<std::uint8_t>(MapKnown(cells, row[0], row[1], row[2]));
}

void ColourQuantizer::MapRowDithered(const std::uint8_t* row, std::uint8_t* out) {
  if (!errors_ || !histogram_ || width_ == 0) return;
  // Errors in sixteenths of a level. The buffer holds the next row's errors,
  // one entry per column and one beyond each end: entry k is column k - 1.
  int step = 1;
  std::int16_t* error = errors_.get();
  if (rightToLeft_) {
    row += static_cast<std::size_t>(width_ - 1) * 3;
    out += width_ - 1;
    step = -1;
    error += static_cast<std::size_t>(width_ + 1) * 3;
  }
  rightToLeft_ = !rightToLeft_;
  std::uint16_t* const cells = histogram_.get();
  const std::uint8_t* const blue = palette_.blue;
  const std::uint8_t* const green = palette_.green;
  const std::uint8_t* const red = palette_.red;
  const std::ptrdiff_t ahead = 3 * step;
  // Each error e = value - colour lies in [-255, 255], an entry holds at
  // most 9|e| and a pixel's sum 16|e|: the rounded sum is already within
  // DitherErrorLimit's table, and every step fits 16 bits.
#if defined(__SSE2__)
  // The three channels side by side in 16-bit lanes (the fourth unused, never
  // stored): the previous pixel's e (7e ahead, 1e to the next row) and the
  // 5e + 1e waiting for the entry behind.
  const __m128i zero = _mm_setzero_si128(), eight = _mm_set1_epi16(8), sixteen = _mm_set1_epi16(16),
                most = _mm_set1_epi16(32), top = _mm_set1_epi16(255);
  __m128i below = zero, behind = zero;
  for (int x = 0, width = width_; x < width; ++x) {
    // The entry ahead's three errors and the next entry's first: the buffer
    // has an entry beyond each end.
    const __m128i errors = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(error + ahead));
    const __m128i sum = _mm_add_epi16(_mm_sub_epi16(_mm_slli_epi16(below, 3), below), errors);
    const __m128i rounded = _mm_srai_epi16(_mm_add_epi16(sum, eight), 4);
    // DitherErrorLimit: |e| below 16, then 16 + half the excess, at most 32,
    // with e's sign.
    const __m128i sign = _mm_srai_epi16(rounded, 15);
    const __m128i size = _mm_sub_epi16(_mm_xor_si128(rounded, sign), sign);
    const __m128i halved = _mm_add_epi16(sixteen, _mm_srli_epi16(_mm_sub_epi16(_mm_max_epi16(size, sixteen), sixteen), 1));
    const __m128i limited = _mm_min_epi16(_mm_min_epi16(size, halved), most);
    const __m128i carried = _mm_sub_epi16(_mm_xor_si128(limited, sign), sign);
    const __m128i level = _mm_insert_epi16(_mm_cvtsi32_si128(row[0] | row[1] << 16), row[2], 2);
    const __m128i value = _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(level, carried), zero), top);
    const int index = MapKnown(cells, _mm_extract_epi16(value, 0), _mm_extract_epi16(value, 1), _mm_extract_epi16(value, 2));
    *out = static_cast<std::uint8_t>(index);
    const __m128i colour = _mm_insert_epi16(_mm_cvtsi32_si128(blue[index] | green[index] << 16), red[index], 2);
    const __m128i e = _mm_sub_epi16(value, colour);
    const __m128i entry = _mm_add_epi16(behind, _mm_add_epi16(e, _mm_add_epi16(e, e)));
    const std::uint32_t firstTwo = static_cast<std::uint32_t>(_mm_cvtsi128_si32(entry));
    std::memcpy(error, &firstTwo, sizeof firstTwo);
    error[2] = static_cast<std::int16_t>(_mm_extract_epi16(entry, 2));
    behind = _mm_add_epi16(below, _mm_add_epi16(_mm_slli_epi16(e, 2), e));
    below = e;
    row += ahead;
    out += step;
    error += ahead;
  }
  const std::uint32_t firstTwo = static_cast<std::uint32_t>(_mm_cvtsi128_si32(behind));
  std::memcpy(error, &firstTwo, sizeof firstTwo);
  error[2] = static_cast<std::int16_t>(_mm_extract_epi16(behind, 2));
#else
  auto dithered = [](int level, int sum) {
    return std::clamp(level + kErrorLimits[static_cast<std::size_t>(((sum + 8) >> 4) + 255)], 0, 255);
  };
  // Per channel, held in registers: the previous pixel's e (it carries 7e
  // ahead and 1e to the next row) and the 5e + 1e waiting for the entry
  // behind.
  int below0 = 0, below1 = 0, below2 = 0;
  int behind0 = 0, behind1 = 0, behind2 = 0;
  for (int x = 0, width = width_; x < width; ++x) {
    const int v0 = dithered(row[0], 7 * below0 + error[ahead]);
    const int v1 = dithered(row[1], 7 * below1 + error[ahead + 1]);
    const int v2 = dithered(row[2], 7 * below2 + error[ahead + 2]);
    const int index = MapKnown(cells, v0, v1, v2);
    *out = static_cast<std::uint8_t>(index);
    const int e0 = v0 - blue[index], e1 = v1 - green[index], e2 = v2 - red[index];
    error[0] = static_cast<std::int16_t>(behind0 + 3 * e0);
    error[1] = static_cast<std::int16_t>(behind1 + 3 * e1);
    error[2] = static_cast<std::int16_t>(behind2 + 3 * e2);
    behind0 = below0 + 5 * e0, behind1 = below1 + 5 * e1, behind2 = below2 + 5 * e2;
    below0 = e0, below1 = e1, below2 = e2;
    row += ahead;
    out += step;
    error += ahead;
  }
  error[0] = static_cast<std::int16_t>(behind0);
  error[1] = static_cast<std::int16_t>(behind1);
  error[2] = static_cast<std::int16_t>(behind2);
#endif
}
