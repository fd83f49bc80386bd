#pragma once
// The noise and combination lists of the function dialogs. The dialogs never
// show the engine's codes: their lists follow an order of their own (plain
// noises, then patterns, then the old kinds marked "(v1.2)"). Tables and
// conversions only; the combo boxes are filled in function_list_boxes.h.
#include <cstdint>
#include <span>
#include <string_view>

struct ListEntry {
  std::uint8_t code;
  std::string_view name;
};

constexpr int kNoiseCodes = 45;          // codes 0..44; 31 has no kind
constexpr int kNoiseListSize = 44;       // the function editor's list
constexpr int kShortNoiseListSize = 41;  // the turbulence dialog's: no Marble, Offset, Radial sine
constexpr int kCombinationListSize = 9;
constexpr int kNoiseNameSize = 30;

// In list order.
std::span<const ListEntry> NoiseList();
std::span<const ListEntry> CombinationList();

// By noise code, as layer summaries print them; empty until
// FillNoiseTypeNames runs, and 31 stays empty.
extern char NoiseTypeNames[kNoiseCodes][kNoiseNameSize];
void FillNoiseTypeNames();

// Position to code and back. One-byte positions: a combo box's -1 arrives as
// 255 and means " Null" or "Blend", as every position past the list does.
std::uint8_t NoiseTypeFromListIndex(std::uint8_t position);
std::uint8_t ListIndexFromNoiseType(std::uint8_t code);
std::uint8_t CombinationModeFromListIndex(std::uint8_t position);
std::uint8_t ListIndexFromCombinationMode(std::int32_t code);
