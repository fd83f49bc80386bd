#pragma once
// The type parts of the records that carry bulk data or animation: the mesh
// (vertices, lines, triangles), the plant (its parts and optional grid) and
// the camera (lens, vehicle settings, five key lists from version 25 on).
// The record codec calls them right after the type id.
#include <memory>

class ByteWriter;
class TDataStream;
class TMesh;
class TPlant;
class TCamera;

// Vertex numbers take 16 bits below this many vertices, 32 from it on.
inline constexpr unsigned int kWideMeshVertices = 65536;

// The mesh part. Four-sided faces are stored as two triangles each, the
// quadrilateral count as 0 and the grid resolution as 0 (the reader splits
// the mesh again). False when the mesh's block does not hold its counts.
bool WriteMeshPart(ByteWriter& w, TMesh& mesh);
// Null when the part is damaged: a count the bytes left cannot hold, a
// vertex, triangle or axis number out of its range, a flag other than 0 or
// 1, a nonzero quadrilateral count.
std::unique_ptr<TMesh> ReadMeshPart(TDataStream& stream);

bool WritePlantPart(ByteWriter& w, TPlant& plant);
// Null when damaged (counts, grid part numbers, a species name without its
// end). Leaf coefficients below 1e-10 in magnitude become 1e-10.
std::unique_ptr<TPlant> ReadPlantPart(TDataStream& stream);

// The lens fields; version 25 adds the vehicle settings and the key lists.
// A position list of two keys or more without its frame table gets one
// built first.
bool WriteCameraPart(ByteWriter& w, TCamera& camera, int version);
// Reads into the default camera. Version 25: key times must be accepted and
// ascending, rates 1..1000, the table of the expected length, modes in
// range. Earlier versions get the default key lists; the caller keys the
// stored state at time 0 once the camera's other parts are read.
bool ReadCameraPart(TDataStream& stream, TCamera& camera, int version);
