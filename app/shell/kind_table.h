#pragma once
// The eight file kinds of the browser, the file dialogs and the settings
// file, by index: 0 landscape, 1 atmosphere, 2 material, 3 function,
// 4 filter, 5 color map, 6 object, 7 vegetation. Each keeps the browser's
// collections of its kind for the whole run.
#include <array>
#include <cstdint>
#include <vector>

#include "app/shell/family.h"

struct BrowserKind {
  std::vector<TFamily> collections;
  std::int32_t currentCollection = 0;
  char kindName[50] = {};
  char extension[4] = {};
  std::int32_t stringNumber = 0;
};

inline constexpr int kKindCount = 8;
using KindTableType = std::array<BrowserKind, kKindCount>;

// The program's table.
KindTableType& KindTable();
// Names, extensions and strings as the program starts; collections empty.
void FillKindTable(KindTableType& table);

// The browser checks every collection of kind (0..7) again the next time it
// shows one: a save may have changed a file its preview cache holds.
void InvalidateCollections(int kind);
void InvalidateCollections(BrowserKind& kind);
