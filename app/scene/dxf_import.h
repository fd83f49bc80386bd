#pragma once
// Import of text DXF files: the 3DFACE entities and the POLYLINE polyface
// meshes of the ENTITIES section, one mesh per layer (group code 8), a group
// of them when there are several layers. One DXF unit becomes 10 scene units;
// each mesh keeps its vertices around its own centre.
//
// Lines end in LF or CR LF; group codes may carry padding blanks; numbers
// are read in the C locale, and one that is not finite as a float fails the
// import. 3DFACE corners are rounded down to the 0.00001 grid and merged when
// exactly equal (the mesh still holds every corner read); polyline vertices
// merge within 0.00001 as TMesh's AddPoint merges them. Meshes come out
// polyline layers first, then 3DFACE layers, each in the order of its first
// entity.
#include <cstddef>
#include <string_view>

class BasicObject;

// True: *out holds a new mesh (named after the file) or group of meshes
// (named after the file, its meshes after their layers' first 23
// characters, its box and centre on them) that the caller owns. False, *out untouched and nothing left
// behind, when the file cannot be read, ends inside its entities, holds a
// bad group code or number, a 3DFACE without its first three corners, a
// polyface vertex number past the vertices read, a VERTEX without a layer,
// gives no mesh, runs out of memory, or when Escape is down. Shows the
// progress box "Importing DXF object".
bool ReadDxfFile(BasicObject** out, const char* path);

// The same over the file's bytes; path only names the result.
bool ReadDxfText(BasicObject** out, std::string_view text, const char* path);
