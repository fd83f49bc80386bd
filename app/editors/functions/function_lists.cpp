/*
 * Holds the display order of noises and combination modes and converts between list positions and
 * engine codes. Both directions use the same two tables, so reordering entries keeps the
 * conversions in step. The name table is indexed by code instead and is filled from the noise
 * table on request.
 */
#include "app/editors/functions/function_lists.h"

#include <cstring>

namespace {
constexpr ListEntry kNoise[kNoiseListSize] = {
    {0, " Null"},
    {29, "Noise (flat)"},
    {18, "Noise (linear)"},
    {1, "Noise (smooth)"},
    {27, "Vary block noise"},
    {43, "Square blobs"},
    {40, "Pebble noise"},
    {34, "Chipped"},
    {35, "Crystals"},
    {36, "Clumps"},
    {38, "Drought"},
    {39, "Water cress"},
    {16, "Sparse cracks"},
    {37, "Cracks"},
    {42, "Stones"},
    {44, "Square stones"},
    {30, "Squares"},
    {32, "Lines"},
    {33, "Fabric"},
    {28, "Dots"},
    {14, "Granite"},
    {2, "Rectangular"},
    {4, "Triangular"},
    {12, "Wave"},
    {3, "Sine wave"},
    {11, "Saw teeth"},
    {6, "Leopard"},
    {7, "Onion"},
    {15, "Wavelet"},
    {19, "Spiral"},
    {20, "Spiral (expanding)"},
    {13, "Water (Troubled)"},
    {5, "Water (calm)"},
    {24, "Tooth (rectangular)"},
    {25, "Tooth (triangular)"},
    {26, "Tooth (Gaussian)"},
    {22, "Step"},
    {23, "Step (smooth)"},
    {21, "Fractal (v1.2)"},
    {8, "Agate (v1.2)"},
    {10, "Wood (v1.2)"},
    {9, "Marble (v1.2)"},
    {17, "Offset"},
    {41, "Radial sine"},
};

constexpr ListEntry kCombination[kCombinationListSize] = {
    {1, "Add"},       {0, "Blend"},     {8, "Variable roughness"}, {9, "Variable roughness (abs)"},
    {4, "Max"},       {6, "Max (abs)"}, {5, "Min"},                {7, "Min (abs)"},
    {2, "Multiply"},
};
}  // namespace

char NoiseTypeNames[kNoiseCodes][kNoiseNameSize] = {};

std::span<const ListEntry> NoiseList() { return kNoise; }
std::span<const ListEntry> CombinationList() { return kCombination; }

void FillNoiseTypeNames() {
  for (const ListEntry& entry : kNoise) {
    // Clearing first supplies the terminating zero, since memcpy copies only the characters. Names
    // must therefore stay shorter than kNoiseNameSize.
    std::memset(NoiseTypeNames[entry.code], 0, kNoiseNameSize);
    std::memcpy(NoiseTypeNames[entry.code], entry.name.data(), entry.name.size());
  }
}

std::uint8_t NoiseTypeFromListIndex(std::uint8_t position) {
  // Position 1 gives code 29, while 255 is past the end and gives 0.
  return position < kNoiseListSize ? kNoise[position].code : 0;
}

namespace {
// The position of code in list, fallback when it has none.
std::uint8_t PositionOf(std::span<const ListEntry> list, std::int32_t code, std::uint8_t fallback) {
  // The code is compared at full width, so 257 is not mistaken for 1 and ends at the fallback.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].code == code) return static_cast<std::uint8_t>(i);
  return fallback;
}
}  // namespace

std::uint8_t ListIndexFromNoiseType(std::uint8_t code) { return PositionOf(kNoise, code, 0); }

std::uint8_t CombinationModeFromListIndex(std::uint8_t position) {
  return position < kCombinationListSize ? kCombination[position].code : 0;
}

// The fallback is 1 because "Blend", code 0, sits at position 1; an unknown code thus selects the
// mode that an invalid position also yields.
std::uint8_t ListIndexFromCombinationMode(std::int32_t code) { return PositionOf(kCombination, code, 1); }
