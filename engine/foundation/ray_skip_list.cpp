/*
 * Keeps a ray's skip list in one of two places: the inline arrays, or an owned heap list with a
 * vector of parts beside it. While heap_ is set it holds the entries and count_ is 0. Copies go
 * through Fill, Add moves a full inline list to the heap, and the List* conversion moves it there
 * on request. present_ tells an empty list from no list.
 */
#include "engine/foundation/ray_skip_list.h"

#include <algorithm>

namespace {
// A heap list with room for count entries (at least the 2 of a new ray list).
TArray<TObject3D*>* NewList(int count) { return new TArray<TObject3D*>(std::max(count, 2) - 1, 0, 1); }
}  // namespace

RaySkipList& RaySkipList::operator=(List* handedOver) {
  // The list already held must not reach the deletes below, which would free it. Null without a
  // heap list still clears, since inline entries may exist.
  if (handedOver == heap_) {
    if (!handedOver) Clear();
    return *this;
  }
  delete heap_;
  delete heapParts_;
  heap_ = handedOver;
  heapParts_ = nullptr;
  count_ = 0;
  present_ = handedOver != nullptr;
  return *this;
}

void RaySkipList::ClearHeap() {
  delete heap_;
  delete heapParts_;
  heap_ = nullptr;
  heapParts_ = nullptr;
  count_ = 0;
  present_ = false;
}

// Takes an index from 0, not a loc. Part 7 at index 2 of a new vector gives {-1, -1, 7}.
void RaySkipList::SetHeapPart(int index, std::int32_t part) {
  if (!heapParts_) {
    if (part == kNoPart) return;
    heapParts_ = new std::vector<std::int32_t>;
  }
  const auto i = static_cast<std::size_t>(index);
  if (heapParts_->size() <= i) heapParts_->resize(i + 1, kNoPart);
  (*heapParts_)[i] = part;
}

template <class Entries, class Part>
void RaySkipList::Fill(const Entries& entries, int count, Part&& part) {
  // Held heap storage is refilled even for a short source, because readers look only there once
  // heap_ is set.
  if (heap_) {
    heap_->Flush();
    for (TObject3D* o : entries) heap_->Add(o);
    if (heapParts_) heapParts_->clear();  // keeps its room
    for (int i = 0; i < count; ++i) SetHeapPart(i, part(i));
  } else if (count <= kInline) {
    count_ = 0;
    for (TObject3D* o : entries) {
      inlineParts_[count_] = part(count_);
      inline_[count_++] = o;
    }
  } else {
    List* list = NewList(count);
    for (TObject3D* o : entries) list->Add(o);
    heap_ = list;
    count_ = 0;
    for (int i = 0; i < count; ++i) SetHeapPart(i, part(i));
  }
  present_ = true;
}

void RaySkipList::CopyFrom(const RaySkipList& src) {
  if (&src == this) return;
  if (!src.present_) {
    Clear();
    return;
  }
  // Fill counts from 0 but PartAt takes a loc: with a lower bound of 1, i = 0 reads loc 1.
  const int lower = src.LowerBound();
  Fill(src, src.Count(), [&](int i) { return src.PartAt(lower + i); });
}

void RaySkipList::CopyFrom(const List* src) {
  if (!src) {
    Clear();
    return;
  }
  if (src == heap_) return;  // already this list
  Fill(*src, src->GetItemsInContainer(), [](int) { return kNoPart; });
}

// The returned list stays owned here, so the pointer dies when this list is cleared, replaced or
// destroyed.
RaySkipList::operator List*() {
  if (!present_) return nullptr;
  if (!heap_) {
    List* list = NewList(count_);
    for (int i = 0; i < count_; ++i) list->Add(inline_[i]);
    heap_ = list;
    count_ = 0;
  }
  delete heapParts_;
  heapParts_ = nullptr;
  return heap_;
}

bool RaySkipList::Add(TObject3D* o, std::int32_t part) {
  if (heap_) {
    present_ = true;
    if (!heap_->Add(o)) return false;
    SetHeapPart(heap_->GetItemsInContainer() - 1, part);
    return true;
  }
  // The fifth entry moves all to a heap list with room for 8; its part goes to index 4.
  if (count_ == kInline) {
    List* list = NewList(2 * kInline);
    for (TObject3D* e : inline_) list->Add(e);
    list->Add(o);
    heap_ = list;
    count_ = 0;
    for (int i = 0; i < kInline; ++i) SetHeapPart(i, inlineParts_[i]);
    SetHeapPart(kInline, part);
  } else {
    inlineParts_[count_] = part;
    inline_[count_++] = o;
  }
  present_ = true;
  return true;
}

bool RaySkipList::Detach(int loc) {
  if (heap_) {
    const int i = loc - heap_->LowerBound();
    if (!heap_->Detach(loc)) return false;
    // Erasing the part too keeps later parts beside their entries.
    if (heapParts_ && i >= 0 && static_cast<std::size_t>(i) < heapParts_->size())
      heapParts_->erase(heapParts_->begin() + i);
    return true;
  }
  if (loc < 0 || loc >= count_) return false;
  std::copy(inline_ + loc + 1, inline_ + count_, inline_ + loc);
  std::copy(inlineParts_ + loc + 1, inlineParts_ + count_, inlineParts_ + loc);
  --count_;
  inline_[count_] = nullptr;
  inlineParts_[count_] = kNoPart;
  return true;
}

bool RaySkipList::DetachItem(TObject3D* o) {
  const int loc = Find(o);
  return loc >= 0 && Detach(loc);
}

// Leaves present_ alone: a flushed list is empty, not absent.
void RaySkipList::Flush() {
  if (heap_) heap_->Flush();
  if (heapParts_) heapParts_->clear();
  count_ = 0;
}

int RaySkipList::FindOnHeap(TObject3D* o) const { return heap_->Find(o); }

// The cast picks the const operator[], so that reading never grows the list.
TObject3D* RaySkipList::HeapEntryAt(int loc) const { return static_cast<const List&>(*heap_)[loc]; }

std::int32_t RaySkipList::HeapPartAt(int loc) const {
  const int i = loc - heap_->LowerBound();
  if (!heapParts_ || i < 0 || static_cast<std::size_t>(i) >= heapParts_->size()) return kNoPart;
  return (*heapParts_)[static_cast<std::size_t>(i)];
}
