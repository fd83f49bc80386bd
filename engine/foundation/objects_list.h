#pragma once
// The engine's list of scene-object pointers: the scene's objects, selections,
// the children of aggregates, render lists. It never deletes what it lists.
#include <vector>

#include "engine/foundation/basic_object.h"
#include "runtime/kor_array.h"

class ObjectsList : public TArray<BasicObject*> {
 public:
  // Every user builds it as (1, 0, 1): room for 2, lower bound 0, growth 1.
  explicit ObjectsList(unsigned int upper = 1, unsigned int lower = 0, unsigned int delta = 1)
      : TArray<BasicObject*>(static_cast<int>(upper), static_cast<int>(lower), static_cast<int>(delta)) {}

  // Same count and every pointer of this list present in the other, order
  // aside. With repeated entries this is not symmetric ([a, a] equals [a, b],
  // [a, b] does not equal [a, a]); editors rely on exactly this test.
  bool operator==(const ObjectsList& other) const;
  bool operator!=(const ObjectsList& other) const { return !(*this == other); }
};

// The listed objects, in list order and each once, without those that have
// a listed ancestor: what goes with a listed aggregate is not taken twice
// (moved twice by a drag, freed twice by a delete).
std::vector<BasicObject*> OutermostListed(const ObjectsList& objects);
