/*
 * Creates, copies, compares and resets a colour map. Both copying and RAZ empty the array with
 * Flush before adding keys, so old keys never mix with new ones.
 */
#include "engine/foundation/colour_map.h"

TableDeCouleurs::TableDeCouleurs() : TArray<VALCLR>(1, 0, 1) { RAZ(); }

TableDeCouleurs::TableDeCouleurs(const TableDeCouleurs& o) : TArray<VALCLR>(1, 0, 1) { *this = o; }

TableDeCouleurs& TableDeCouleurs::operator=(const TableDeCouleurs& o) {
  if (this == &o) return *this;  // emptying first would lose every key
  Flush();
  for (int i = 0; i < o.Count(); ++i) Add(o[i]);
  return *this;
}

bool TableDeCouleurs::operator==(const TableDeCouleurs& o) const {
  // Equal counts keep o[i] inside the other map.
  if (Count() != o.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (!((*this)[i] == o[i])) return false;
  return true;
}

void TableDeCouleurs::RAZ() {
  Flush();
  VALCLR key;
  key.position = 10000;
  Add(key);
}
