#pragma once
// Interval answers of the ray queries: one SPAN per stretch of a ray inside a
// solid, listed in a SPANLIST owned by whoever asked for it (or in a SpanRun
// of scratch memory between the allocation-free queries).
#include <cstdint>
#include <type_traits>

#include "engine/foundation/vecteur.h"
#include "runtime/kor_array.h"

class BasicObject;

// The distances every ray query agrees on (along the ray's direction vector).
inline constexpr double kFarDistance = 200000;        // nothing of interest lies beyond
inline constexpr double kExitSearchDistance = 100000;  // limit of the exit search of an interval
inline constexpr double kStartedInside = -200000;      // entry of a ray that starts inside
inline constexpr double kMinHitDistance = 0.00001;     // nearer hits are the surface just left

// An interval end on an object of one material (kWholeObject), or the
// material index of the part crossed there (a mesh's triangle, a plant's part).
inline constexpr std::int32_t kWholeObject = -1;

struct SPAN {
  double tIn = 0;
  double tOut = 0;
  BasicObject* objIn = nullptr;  // not owned: the leaf object entered
  BasicObject* objOut = nullptr;
  VECTEUR pIn;
  VECTEUR pOut;
  VECTEUR nIn;
  VECTEUR nOut;
  std::int32_t partIn = kWholeObject;
  std::int32_t partOut = kWholeObject;

  bool operator==(const SPAN& o) const {
    return tIn == o.tIn && tOut == o.tOut && objIn == o.objIn && objOut == o.objOut && pIn == o.pIn &&
           pOut == o.pOut && nIn == o.nIn && nOut == o.nOut && partIn == o.partIn && partOut == o.partOut;
  }

  // Copies the entry (or exit) end of another interval.
  void TakeEntryOf(const SPAN& s) { tIn = s.tIn, objIn = s.objIn, pIn = s.pIn, nIn = s.nIn, partIn = s.partIn; }
  void TakeExitOf(const SPAN& s) {
    tOut = s.tOut, objOut = s.objOut, pOut = s.pOut, nOut = s.nOut, partOut = s.partOut;
  }
  // Two intervals overlap unless one ends before the other starts (touching counts).
  bool Overlaps(const SPAN& o) const { return !(tIn > o.tOut) && !(o.tIn > tOut); }
};

struct SPANLIST : public TArray<SPAN> {
  SPANLIST() : TArray<SPAN>(1, 0, 1) {}
  SPANLIST(const SPANLIST&) = default;
  SPANLIST& operator=(const SPANLIST&) = default;

  bool operator==(const SPANLIST& o) const {
    if (Count() != o.Count()) return false;
    for (int i = 0; i < Count(); ++i)
      if (!((*this)[i] == o[i])) return false;
    return true;
  }
};

// Scratch memory copies intervals bytewise and never destroys them.
static_assert(std::is_trivially_copyable_v<SPAN> && std::is_trivially_destructible_v<SPAN>);

