#pragma once
// A terrain as a DXF text file of triangular 3DFACE entities (AutoCAD R12),
// two faces per step x step block of grid cells, x as the outer loop. Corner
// x and y are the grid indices; the altitude is scaled by the terrain
// library's altitude unit. Lines end in CR LF whatever the system.
#include <string>

class Terrain;

// step 1, 2 or 4; any other step is taken as 1. Saved through a temporary
// file beside path: false, and whatever was at path left as it was, when the
// file cannot be created or any write, the sync or the close fails.
bool WriteDxfTerrain(Terrain& terrain, int step, const std::string& path);
