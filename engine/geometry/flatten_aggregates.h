#pragma once
// A render list with every aggregate (group, boolean object, bounding volume)
// replaced by its children, at any depth, in place and in order: the leaf
// objects that actually carry materials.
#include "runtime/kor_array.h"

class TObject3D;

TArray<TObject3D*> FlattenAggregates(const TArray<TObject3D*>& list);
