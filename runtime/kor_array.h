#pragma once
// The growable array the system takes from its class library, header-only so
// that every library can use it without linking anything. Entries are indexed
// from the lower bound; reading or writing through operator[] past the end
// grows the array with value-initialised entries, as the class library does.
// At reads without ever growing: use it for any index that comes from outside.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class TArray {
 public:
  // (upper, lower, delta): capacity upper - lower + 1, indices from lower,
  // growth step delta. The step only shapes allocation, which may be geometric.
  explicit TArray(int upper = 9, int lower = 0, int delta = 10) : lower_(lower), delta_(delta) {
    int room = upper - lower + 1;
    if (room > 0) items_.reserve(static_cast<std::size_t>(room));
  }

  // Appends; returns true (the class library's success flag).
  bool Add(const T& t) {
    items_.push_back(t);
    return true;
  }
  // Inserts before the entry at loc (the later ones move up); past the end it
  // grows with empty entries first.
  bool AddAt(const T& t, int loc) {
    int i = loc - lower_;
    if (i < 0) return false;
    if (static_cast<std::size_t>(i) > items_.size()) items_.resize(static_cast<std::size_t>(i));
    items_.insert(items_.begin() + i, t);
    return true;
  }
  // Removes the entry at loc; the later entries move down. False when absent.
  bool Detach(int loc) {
    int i = loc - lower_;
    if (i < 0 || static_cast<std::size_t>(i) >= items_.size()) return false;
    items_.erase(items_.begin() + i);
    return true;
  }
  // Removes the first entry equal to t.
  bool DetachItem(const T& t) {
    int loc = Find(t);
    return loc >= 0 ? Detach(loc) : false;
  }
  bool Destroy(int loc) { return Detach(loc); }
  bool DestroyItem(const T& t) { return DetachItem(t); }

  // Empties the array; the storage is kept.
  void Flush() { items_.clear(); }
  // Sets the count directly (shrinking keeps the storage; growing adds empty entries).
  void SetCount(int count) { items_.resize(static_cast<std::size_t>(std::max(count, 0))); }

  int GetItemsInContainer() const { return static_cast<int>(items_.size()); }
  int Count() const { return GetItemsInContainer(); }
  bool IsEmpty() const { return items_.empty(); }
  int ArraySize() const { return static_cast<int>(items_.capacity()); }
  int LowerBound() const { return lower_; }
  int UpperBound() const { return lower_ + static_cast<int>(items_.size()) - 1; }
  int Delta() const { return delta_; }

  // Index of the first entry equal to t, or -1.
  int Find(const T& t) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == t) return static_cast<int>(i) + lower_;
    return -1;
  }
  bool HasMember(const T& t) const { return Find(t) >= 0; }

  T& operator[](int loc) {
    int i = loc - lower_;
    if (i < 0) i = 0;
    if (static_cast<std::size_t>(i) >= items_.size()) items_.resize(static_cast<std::size_t>(i) + 1);
    return items_[static_cast<std::size_t>(i)];
  }
  // Read-only access never grows: an index outside the array reads an empty entry.
  const T& operator[](int loc) const { return At(loc); }
  // The entry at loc, or an empty (value-initialised) entry when loc is
  // outside the array (null in an array of pointers); never grows, const or not.
  const T& At(int loc) const {
    return HasIndex(loc) ? items_[static_cast<std::size_t>(loc - lower_)] : Empty();
  }
  // Whether loc names an entry.
  bool HasIndex(int loc) const {
    const long long i = static_cast<long long>(loc) - lower_;
    return i >= 0 && static_cast<unsigned long long>(i) < items_.size();
  }

  T* Data() { return items_.data(); }
  const T* Data() const { return items_.data(); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  static const T& Empty() {
    static const T empty{};
    return empty;
  }

  std::vector<T> items_;
  int lower_ = 0;
  int delta_ = 10;
};

template <class T>
using TArrayAsVector = TArray<T>;
