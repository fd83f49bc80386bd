#pragma once
// The selection as one object, for the tools and the keyboard's edits.
#include <vector>

#include "engine/foundation/objects_list.h"
#include "engine/geometry/group.h"

// The selection as one object: a temporary group around the selected
// objects, leaving out those whose ancestor is selected (a member of a
// selected aggregate would move twice). The group never owns them: its list
// is emptied before it goes, and the last object's parent, which Add sets,
// is given back.
class SelectionGroup {
 public:
  explicit SelectionGroup(const ObjectsList& selection) {
    const std::vector<BasicObject*> members = OutermostListed(selection);
    const int n = static_cast<int>(members.size());
    if (n == 0) return;
    for (int i = 0; i < n - 1; ++i) group_.GetPointerToList()->Add(members[i]);
    last_ = members[n - 1];
    lastParent_ = last_->parent;
    group_.Add(last_, kAppend);
  }
  ~SelectionGroup() {
    if (last_) last_->parent = lastParent_;
    group_.GetPointerToList()->Flush();
  }
  SelectionGroup(const SelectionGroup&) = delete;
  SelectionGroup& operator=(const SelectionGroup&) = delete;
  bool Empty() const { return last_ == nullptr; }
  Group& operator*() { return group_; }
  Group* operator->() { return &group_; }

 private:
  Group group_;
  BasicObject* last_ = nullptr;
  BasicObject* lastParent_ = nullptr;
};
