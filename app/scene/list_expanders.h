#pragma once
// Object lists walked through their groups and boolean objects. Both read
// the child lists only and append to out, which is not emptied first.
#include "runtime/kor_array.h"

class ObjectsList;
class TObject3D;

// The leaves: the entries of in that are no aggregate, in order, then the
// leaves of each aggregate in the order the walk meets them (an aggregate's
// children go to the end of the walk).
void ExpandListAllAggregates(TArray<TObject3D*>* out, ObjectsList* in);
// Every entry of in in order, then all descendants, each aggregate before
// its children.
void ExpandListAllAggregatesKeepingAggregates(TArray<TObject3D*>* out, ObjectsList* in);
