#pragma once
// The scene window's two terrain commands without their windows: a fractal
// terrain built at once from the new-terrain settings, and one whose size is
// asked first and which goes into the scene only when its editor keeps it.
// The size dialog and the editor are passed in, so the sequence runs
// headless.
#include <functional>
#include <memory>

class SceneDocument;
class Terrain;

// The settings' fresh seed (one KorRand draw, kept in FractalSeed), the
// fractal relief under a "Generating terrain" progress box, then the
// altitude filter unless it is neutral, and the clusters.
void GenerateNewTerrain(Terrain& terrain);

// Snapshot, a terrain of the stored size with the current material, centred
// on the views with its base at -0.001, generated, numbered, inserted at the
// end of the active layer and selected alone. Null when the grid could not be
// had or no layer took it (the terrain is gone, the snapshot stays).
Terrain* CreateTerrain(SceneDocument& document);

// askSize runs the new-terrain dialog: false when it was cancelled (nothing
// happens, not even the snapshot). edit runs the editor on the terrain: false
// discards it. A kept terrain is placed, numbered, inserted and selected as
// above; null otherwise.
Terrain* CreateTerrainInEditor(SceneDocument& document, const std::function<bool()>& askSize,
                               const std::function<bool(Terrain&)>& edit);

// The terrain editor's OK on the document, the drawing thread parked: the
// edited copy takes the clusters and the caller's material. A caller the
// scene holds is replaced by the copy (at its index and layer at the top
// level, at its index in a Boolean object, whose operands keep their order,
// at the end of any other aggregate) and deleted deferred, the copy selected
// alone; a caller the scene does not hold yet takes the copy's data. A copy
// without a grid changes nothing. Then the views, change kind 20 and the
// tool windows. Answers the terrain that now carries the edit.
Terrain* PutEditedTerrain(SceneDocument& document, Terrain& caller, std::unique_ptr<Terrain> edited);
