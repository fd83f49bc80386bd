#pragma once
// The skip list of a ray (the objects the ray starts inside of), kept in the
// ray itself. It stands where the ray had a pointer to a heap list and reads
// like one: no list (null) differs from an empty list, and
//   ray.skipList = new TArray<TObject3D*>(1, 0, 1);   // hands a list over
//   if (ray.skipList) ray.skipList->Add(o);
//   for (TObject3D* o : *ray.skipList) ...
//   ray.skipList = nullptr;
// work as before. Up to kInline entries live inline, so copying a ray
// (shadow, transparency and interval rays are copies) allocates nothing; a
// longer list, or one handed over, lives on the heap.
//
// An entry may carry the material index of the part of the object the ray
// entered it through (a mesh's triangle, a plant's part), since such an
// object has no one material of its own; kNoPart when none was given.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/kor_array.h"

class TObject3D;

class RaySkipList {
 public:
  using List = TArray<TObject3D*>;
  static constexpr int kInline = 4;
  static constexpr std::int32_t kNoPart = -1;

  RaySkipList() = default;
  // Rays copy their lists with CopyFrom; two lists never share entries.
  RaySkipList(const RaySkipList&) = delete;
  RaySkipList& operator=(const RaySkipList&) = delete;
  ~RaySkipList() {
    delete heap_;
    delete heapParts_;
  }

  // Takes ownership of a heap list (null: no list).
  RaySkipList& operator=(List* handedOver);
  // Inline where no heap storage is held, as for every camera ray.
  RaySkipList& operator=(std::nullptr_t) {
    if (heap_ || heapParts_) return *this = static_cast<List*>(nullptr);
    count_ = 0;
    present_ = false;
    return *this;
  }

  // Becomes a copy of src: no list when src has none; otherwise this list
  // emptied (or a new one) and refilled in order. Allocates only past kInline
  // entries, and never when this list already lives on the heap with room.
  void CopyFrom(const RaySkipList& src);
  // The same from a plain list (the render's list of objects around the camera).
  void CopyFrom(const List* src);

  // Both, so that a test on a non-const list never picks the conversion below.
  explicit operator bool() const { return present_; }
  explicit operator bool() { return present_; }
  RaySkipList* operator->() { return this; }
  const RaySkipList* operator->() const { return this; }
  RaySkipList& operator*() { return *this; }
  const RaySkipList& operator*() const { return *this; }
  // The list as a heap TArray, moved there on first request (null: no list).
  // Only callers that need a TArray pay for one. The caller may change the
  // list behind this one's back, so its entries forget their parts.
  operator List*();
  // Deleted so that `delete ray.skipList` (the ray owns its list) does not compile.
  operator const List*() const = delete;

  // The TArray operations on the list. Adding to no list starts one.
  bool Add(TObject3D* o, std::int32_t part = kNoPart);
  bool Detach(int loc);
  bool DetachItem(TObject3D* o);
  void Flush();
  int GetItemsInContainer() const { return heap_ ? heap_->GetItemsInContainer() : count_; }
  int Count() const { return GetItemsInContainer(); }
  bool IsEmpty() const { return Count() == 0; }
  int LowerBound() const { return heap_ ? heap_->LowerBound() : 0; }
  int UpperBound() const { return LowerBound() + Count() - 1; }
  // Inline: asked of every hit, mostly of an inline list of a few entries.
  int Find(TObject3D* o) const {
    if (heap_) return FindOnHeap(o);
    for (int i = 0; i < count_; ++i)
      if (inline_[i] == o) return i;
    return -1;
  }
  bool HasMember(TObject3D* o) const { return Find(o) >= 0; }
  // Never grows: null outside the list. Inline for an inline list, as the
  // copies of rays read it entry by entry.
  TObject3D* operator[](int loc) const {
    if (heap_) return HeapEntryAt(loc);
    return loc >= 0 && loc < count_ ? inline_[loc] : nullptr;
  }
  // The part the entry at loc was entered through; kNoPart when none was
  // given or loc lies outside the list.
  std::int32_t PartAt(int loc) const {
    if (heap_) return HeapPartAt(loc);
    return loc >= 0 && loc < count_ ? inlineParts_[loc] : kNoPart;
  }
  TObject3D* const* begin() const { return heap_ ? heap_->Data() : inline_; }
  TObject3D* const* end() const { return begin() + Count(); }

  // Whether the entries are held in the ray itself.
  bool IsInline() const { return present_ && !heap_; }

  // Identity, as for the pointer it replaces: two lists are equal only when
  // both are absent or they are the same list.
  friend bool operator==(const RaySkipList& a, std::nullptr_t) { return !a.present_; }
  friend bool operator==(const RaySkipList& a, const RaySkipList& b) { return &a == &b || (!a.present_ && !b.present_); }
  friend bool operator==(const RaySkipList& a, const List* b) { return a.present_ ? a.heap_ == b : b == nullptr; }

 private:
  // Drops the list; inline where no heap storage is held (most copies of
  // rays without a list).
  void Clear() {
    if (heap_ || heapParts_) return ClearHeap();
    count_ = 0;
    present_ = false;
  }
  void ClearHeap();
  int FindOnHeap(TObject3D* o) const;
  TObject3D* HeapEntryAt(int loc) const;
  std::int32_t HeapPartAt(int loc) const;
  template <class Entries, class Part>
  void Fill(const Entries& entries, int count, Part&& part);

  // The parts of a heap list, one per entry; null while none was given.
  void SetHeapPart(int index, std::int32_t part);

  TObject3D* inline_[kInline] = {};
  std::int32_t inlineParts_[kInline] = {kNoPart, kNoPart, kNoPart, kNoPart};
  List* heap_ = nullptr;  // owned; once set, holds the entries
  std::vector<std::int32_t>* heapParts_ = nullptr;  // owned, beside heap_
  std::int32_t count_ = 0;  // inline entries
  bool present_ = false;
};
