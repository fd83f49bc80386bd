#include "engine/foundation/ray_skip_list.h"

#include <algorithm>

namespace {
// A heap list with room for count entries (at least the 2 of a new ray list).
TArray<TObject3D*>* NewList(int count) { return new TArray<TObject3D*>(std::max(count, 2) - 1, 0, 1); }
}  // namespace

RaySkipList& RaySkipList::operator=(List* handedOver) {
  if (handedOver == heap_) {
    if (!handedOver) Clear();
    return *this;
  }
  delete heap_;
  heap_ = handedOver;
  count_ = 0;
  present_ = handedOver != nullptr;
  return *this;
}

void RaySkipList::Clear() {
  delete heap_;
  heap_ = nullptr;
  count_ = 0;
  present_ = false;
}

template <class Entries>
void RaySkipList::Fill(const Entries& entries, int count) {
  if (heap_) {
    heap_->Flush();
    for (TObject3D* o : entries) heap_->Add(o);
  } else if (count <= kInline) {
    count_ = 0;
    for (TObject3D* o : entries) inline_[count_++] = o;
  } else {
    List* list = NewList(count);
    for (TObject3D* o : entries) list->Add(o);
    heap_ = list;
    count_ = 0;
  }
  present_ = true;
}

void RaySkipList::CopyFrom(const RaySkipList& src) {
  if (&src == this) return;
  if (!src.present_) {
    Clear();
    return;
  }
  Fill(src, src.Count());
}

void RaySkipList::CopyFrom(const List* src) {
  if (!src) {
    Clear();
    return;
  }
  if (src == heap_) return;  // already this list
  Fill(*src, src->GetItemsInContainer());
}

RaySkipList::operator List*() {
  if (!present_) return nullptr;
  if (!heap_) {
    List* list = NewList(count_);
    for (int i = 0; i < count_; ++i) list->Add(inline_[i]);
    heap_ = list;
    count_ = 0;
  }
  return heap_;
}

bool RaySkipList::Add(TObject3D* o) {
  if (heap_) {
    present_ = true;
    return heap_->Add(o);
  }
  if (count_ == kInline) {
    List* list = NewList(2 * kInline);
    for (TObject3D* e : inline_) list->Add(e);
    list->Add(o);
    heap_ = list;
    count_ = 0;
  } else {
    inline_[count_++] = o;
  }
  present_ = true;
  return true;
}

bool RaySkipList::Detach(int loc) {
  if (heap_) return heap_->Detach(loc);
  if (loc < 0 || loc >= count_) return false;
  std::copy(inline_ + loc + 1, inline_ + count_, inline_ + loc);
  inline_[--count_] = nullptr;
  return true;
}

bool RaySkipList::DetachItem(TObject3D* o) {
  const int loc = Find(o);
  return loc >= 0 && Detach(loc);
}

void RaySkipList::Flush() {
  if (heap_) heap_->Flush();
  count_ = 0;
}

int RaySkipList::Find(TObject3D* o) const {
  if (heap_) return heap_->Find(o);
  for (int i = 0; i < count_; ++i)
    if (inline_[i] == o) return i;
  return -1;
}

TObject3D* RaySkipList::operator[](int loc) const {
  if (heap_) return static_cast<const List&>(*heap_)[loc];
  return loc >= 0 && loc < count_ ? inline_[loc] : nullptr;
}
