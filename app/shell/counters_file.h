#pragma once
// The counters file: how often the two display warnings and the tutorial
// offer were shown (three u32, little-endian, 12 bytes).
#include <cstdint>
#include <optional>
#include <string>

struct StartCounters {
  std::uint32_t colourDepthWarnings = 0;
  std::uint32_t largeFontWarnings = 0;
  std::uint32_t tutorialOffers = 0;  // 65000 and up once the tutorial was accepted

  bool operator==(const StartCounters&) const = default;
};

// Nothing when the file is missing or shorter than 12 bytes.
std::optional<StartCounters> ReadCounters(const std::string& path);
// Replaces the file whole; false (old file kept) when it cannot.
bool WriteCounters(const std::string& path, const StartCounters& counters);
