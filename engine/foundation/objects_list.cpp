/*
 * Compares lists regardless of order, and reduces a list to its outermost objects.
 */
#include "engine/foundation/objects_list.h"

#include <unordered_set>

bool ObjectsList::operator==(const ObjectsList& other) const {
  if (GetItemsInContainer() != other.GetItemsInContainer()) return false;
  for (BasicObject* p : *this)
    if (!other.HasMember(p)) return false;
  return true;
}

std::vector<BasicObject*> OutermostListed(const ObjectsList& objects) {
  // Hashed, so that each step up a parent chain costs one lookup, not a pass through the list.
  const std::unordered_set<const BasicObject*> listed(objects.begin(), objects.end());
  std::unordered_set<const BasicObject*> taken;
  std::vector<BasicObject*> outermost;
  for (BasicObject* object : objects) {
    if (!object || !taken.insert(object).second) continue;
    bool inside = false;
    // The climb goes past unlisted parents, as a grandparent may be listed.
    for (const BasicObject* up = object->parent; up && !inside; up = up->parent) inside = listed.count(up) != 0;
    if (!inside) outermost.push_back(object);
  }
  return outermost;
}
