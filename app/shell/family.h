#pragma once
// One collection of the visual browser, and the form in which the settings
// file keeps a kind's collections: current collection (int32), the first 24
// bytes of the kind name, the 4 bytes of the extension, the count (int32),
// then each collection as its 297-byte record. Folder paths are stored
// relative to the program folder and absolute in memory.
#include <cstdint>
#include <optional>
#include <vector>

struct BrowserKind;

struct TFamily {
  static constexpr int kRecordSize = 297;

  std::uint8_t verified = 0;       // the cache was checked in this run; never meaningful stored
  char folder[260] = {};
  std::int32_t firstVisible = -1;
  std::int32_t selected = -1;
  std::int32_t itemCount = 0;
  char name[24] = {};

  bool operator==(const TFamily& o) const;
};

// Writes kind's collections at the descriptor's position; false on a short
// write (the folders stay absolute in memory whatever happens).
bool WriteCollections(const BrowserKind& kind, int file);
// Reads one kind's collections from the descriptor's position. Counts are
// checked against the bytes the file still holds before anything is
// allocated; only a whole, consistent body replaces kind's collections and
// current collection (folders made absolute, verified cleared).
bool ReadCollections(BrowserKind& kind, int file);

// The same on bytes: the body, and what a body at the start of data holds
// with the byte count it takes.
std::vector<std::uint8_t> CollectionsToBytes(const BrowserKind& kind);
struct ReadFamilies {
  std::int32_t currentCollection = 0;
  std::vector<TFamily> collections;
  std::size_t size = 0;
};
std::optional<ReadFamilies> CollectionsFromBytes(const std::uint8_t* data, std::size_t size);
