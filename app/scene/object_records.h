#pragma once
// The file form of one scene object: its type id, the part of its type, the
// light, planar and transform parts of its class, then flags, name and size.
// The full form (scene bodies, atmospheres) nests the children of groups and
// boolean objects as full records and ends with the material number, the
// reference point and "."; the flat form (object lists) gives each child as
// an index into the list, with no material, no point and no ".".
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class BasicObject;
class TDataStream;

// Full records nest at most this deep, both ways.
inline constexpr int kMaxRecordNesting = 64;

// Where the flat form's children stand in their list: the writer takes each
// child's index from the map, the reader hands the indices back in order.
using FlatChildIndices = std::unordered_map<const BasicObject*, std::int32_t>;

// Writes one record of object (version 20 or 25: it matters to cameras).
// The record is built whole and written at once; false when the write fails,
// and when the record could not be read back: the object's type cannot be
// stored, full records would nest deeper than the cap, a flat child has no
// index, a mesh's or plant's block does not hold its counts, a camera path
// cannot be tabulated. A terrain without its grid is stored flat. The object
// is left as it was (an animated one is stored at time 0; an aggregate
// written full gets material 0 and its box and centre brought up to date).
bool WriteObjectRecord(TDataStream& stream, BasicObject* object, bool flat, int version,
                       const FlatChildIndices* childIndices = nullptr);
bool WriteObject(BasicObject* object, TDataStream& stream, int version);

// Reads one record: true and the new object in result, or false, result
// empty and everything built freed, when the data is damaged (a count that
// the bytes left cannot hold, a number out of its range, the data's end).
// A full record whose closing "." is missing or another byte also answers
// false, but its object is whole and in result. Flat form: the children's
// list indices go to childIndices (cleared first; may be null when the
// caller expects no aggregate).
bool ReadObjectRecord(TDataStream& stream, std::unique_ptr<BasicObject>& result, bool flat, int version,
                      std::vector<std::int32_t>* childIndices = nullptr);
bool ReadObject(std::unique_ptr<BasicObject>& result, TDataStream& stream, int version);

// Moves an object just read to the reference point stored with it. A mesh
// keeps its vertex box as read: the box was stored where the mesh stood.
void PlaceReadObject(BasicObject& object, float x, float y, float z);

// Names an imported object after its file: the part after the last
// separator (either kind), at most 23 characters, cut at its first ".", lower
// case with its first letter upper case (TREE.DXF names it "Tree").
void ObjectNameFromPath(BasicObject& object, const char* path);
