#pragma once
// Deep copies of scene objects known only as BasicObject: undo snapshots,
// copy and paste, duplicates, aggregates copying their children and the
// render's light list. The copy has the source's class, a null parent and
// the source's material index; the caller puts it where it belongs.
class BasicObject;

// *copy = a new copy of source. Bounding volumes (type 0), unknown types and
// a source whose class does not match its type make none and leave *copy as
// the caller set it. When memory runs out *copy becomes null, with the
// out-of-memory message shown once for the whole copy.
void CopyObject(BasicObject** copy, BasicObject* source);
