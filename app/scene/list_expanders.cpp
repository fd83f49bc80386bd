/*
 * Flattens a tree of objects by walking a private copy of the entry pointers, which grows at its
 * end as aggregates are met; the input list stays unchanged.
 */
#include "app/scene/list_expanders.h"

#include <vector>

#include "engine/foundation/objects_list.h"
#include "engine/geometry/aggregate.h"

namespace {

void Expand(TArray<TObject3D*>* out, ObjectsList* in, bool keepAggregates) {
  if (!out || !in) return;
  std::vector<BasicObject*> walk(in->begin(), in->end());
  for (std::size_t i = 0; i < walk.size();) {
    auto* aggregate = dynamic_cast<TAggregate*>(walk[i]);
    ObjectsList* children = aggregate ? aggregate->GetPointerToList() : nullptr;
    if (!aggregate) {
      ++i;
      continue;
    }
    // Erasing moves the next entry into slot i, so i must stay: a group holding b, followed by a,
    // becomes [a], then [a, b], and a is visited next.
    if (keepAggregates)
      ++i;
    else
      walk.erase(walk.begin() + static_cast<std::ptrdiff_t>(i));
    if (children) walk.insert(walk.end(), children->begin(), children->end());
  }
  // Every scene object is a TObject3D; anything else is left out.
  for (BasicObject* entry : walk)
    if (auto* object = dynamic_cast<TObject3D*>(entry)) out->Add(object);
}

}  // namespace

void ExpandListAllAggregates(TArray<TObject3D*>* out, ObjectsList* in) { Expand(out, in, false); }

void ExpandListAllAggregatesKeepingAggregates(TArray<TObject3D*>* out, ObjectsList* in) { Expand(out, in, true); }
