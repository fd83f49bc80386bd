/*
 * Holds the one table of file kinds, fills it from a fixed list, and clears the verified marks of
 * a kind's collections.
 */
#include "app/shell/kind_table.h"

#include <cstring>

KindTableType& KindTable() {
  static KindTableType table;
  return table;
}

void FillKindTable(KindTableType& table) {
  static constexpr struct {
    const char* name;
    const char* extension;
    std::int32_t string;
  } kKinds[kKindCount] = {
      {"landscape", "kor", 15010}, {"atmosphere", "atm", 15004}, {"material", "mat", 15000},
      {"function", "fnc", 15001},  {"filter", "flt", 15002},     {"color map", "clr", 15003},
      {"object", "vob", 15006},    {"vegetation", "veg", 15005},
  };
  for (int i = 0; i < kKindCount; ++i) {
    BrowserKind& kind = table[i];
    // The reset zeroes both character fields, and each copy below stops one byte short, so the
    // text stays terminated: extension[4] takes three letters and its zero.
    kind = BrowserKind();
    std::strncpy(kind.kindName, kKinds[i].name, sizeof kind.kindName - 1);
    std::strncpy(kind.extension, kKinds[i].extension, sizeof kind.extension - 1);
    kind.stringNumber = kKinds[i].string;
  }
}

void InvalidateCollections(int kind) {
  if (kind >= 0 && kind < kKindCount) InvalidateCollections(KindTable()[static_cast<std::size_t>(kind)]);
}

void InvalidateCollections(BrowserKind& kind) {
  for (TFamily& family : kind.collections) family.verified = 0;
}
