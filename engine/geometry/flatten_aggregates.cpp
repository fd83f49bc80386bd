#include "engine/geometry/flatten_aggregates.h"

#include "engine/foundation/objects_list.h"
#include "engine/geometry/aggregate.h"

namespace {
void AppendLeaves(TArray<TObject3D*>& out, BasicObject* o, int depth) {
  if (!o) return;
  auto* aggregate = dynamic_cast<TAggregate*>(o);
  // The depth guard keeps a damaged tree that holds itself from recursing forever.
  if (!aggregate || depth > 1000) {
    if (!aggregate) out.Add(static_cast<TObject3D*>(o));
    return;
  }
  if (!aggregate->children) return;
  for (BasicObject* c : *aggregate->children) AppendLeaves(out, c, depth + 1);
}
}  // namespace

TArray<TObject3D*> FlattenAggregates(const TArray<TObject3D*>& list) {
  TArray<TObject3D*> out(1, 0, 1);
  for (TObject3D* o : list) AppendLeaves(out, o, 0);
  return out;
}
