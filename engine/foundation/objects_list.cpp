#include "engine/foundation/objects_list.h"

bool ObjectsList::operator==(const ObjectsList& other) const {
  if (GetItemsInContainer() != other.GetItemsInContainer()) return false;
  for (BasicObject* p : *this)
    if (!other.HasMember(p)) return false;
  return true;
}
