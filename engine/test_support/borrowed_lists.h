#pragma once
// For tests that put objects, materials or cloud layers of their own (on the
// stack, or owned elsewhere) into a scene's lists: empties those lists,
// deleting nothing, before the scene's destructor would release them.
// Declare it right after the scene.
#include "engine/foundation/paysage.h"

class BorrowedLists {
 public:
  explicit BorrowedLists(TPaysage& scene, unsigned lists = TPaysage::kBorrowedAll) : scene_(scene), lists_(lists) {}
  ~BorrowedLists() { scene_.ForgetBorrowed(lists_); }
  BorrowedLists(const BorrowedLists&) = delete;
  BorrowedLists& operator=(const BorrowedLists&) = delete;

 private:
  TPaysage& scene_;
  unsigned lists_;
};
