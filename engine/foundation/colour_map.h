#pragma once
// A colour map: keys in ascending position, looked up at positions 0..10000.
#include "engine/foundation/colour.h"
#include "runtime/kor_array.h"

class TableDeCouleurs : public TArray<VALCLR> {
 public:
  // One key: (10000, black).
  TableDeCouleurs();
  TableDeCouleurs(const TableDeCouleurs& o);
  TableDeCouleurs& operator=(const TableDeCouleurs& o);
  bool operator==(const TableDeCouleurs& o) const;
  void RAZ();
};
