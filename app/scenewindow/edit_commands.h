#pragma once
// The editing commands of the scene window over its document: deleting,
// cutting, copying and pasting the selection, duplicating it, selecting all,
// the two layer commands of the object list, changing the selection's
// material and undo. The window adds the clipboard (bytes in, bytes out),
// the browser and the redraws of its views.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BasicObject;
class MemoryBlock;
class ObjectsList;
class SceneDocument;

// Delete: the snapshot, then every selected object but the camera leaves
// the scene and is freed; the camera is only deselected. An object with a
// selected ancestor goes with that ancestor (OutermostListed). Nothing while a
// render runs (false then).
bool DeleteSelection(SceneDocument& document);

// The clipboard's data for the selection: the list of the selected objects
// but cameras, in selection order, exactly the bytes written. Empty (with
// ok false) when the list cannot be written.
std::vector<std::uint8_t> CopySelectionBytes(SceneDocument& document, bool* ok = nullptr);

// Cut: the snapshot, the selection's bytes handed to publish, then the
// removal of Delete. Nothing while a render runs (false then).
bool CutSelection(SceneDocument& document, const std::function<void(const std::vector<std::uint8_t>&)>& publish);

// Paste of the clipboard's block (null: no objects on it). The snapshot is
// taken first in every case. The list is read whole before anything else
// changes: data that does not read changes nothing but the snapshot (false).
// Each object goes to the end of the active layer; one refused (no active
// layer, its message shown) is freed. The objects inserted become the
// selection. Answers whether the data read.
bool PasteObjects(SceneDocument& document, MemoryBlock* block);

// Duplicate: CopyCount copies of each selected object but the camera, each
// moved by (gx, -gy, -gz) when OffsetDuplicates is set, at the end of the
// active layer; the first refused copy ends the copying. The copies become
// the selection; answers how many were made.
int DuplicateSelection(SceneDocument& document);

// Select all: every top-level object, whatever its layer's status.
void SelectAllObjects(SceneDocument& document);

// Show all layers: every layer normal. No snapshot.
void ShowAllLayers(SceneDocument& document);
// Hide all but this layer: every layer hidden, then showLayer gives the row
// under the cursor's layer status 2. When no layer came back (no row, no
// panel) the statuses are put back and false answered: a scene must keep a
// layer that is neither hidden nor locked. No snapshot.
bool HideAllButLayerUnderCursor(SceneDocument& document, const std::function<void()>& showLayer);

// Change material with the material file at path: an unreadable file shows
// 50100 with its path and changes nothing (false). Else the snapshot, the
// material found or appended, given to every selected object and made the
// scene's current one; a full material list changes no object.
bool ChangeSelectionMaterial(SceneDocument& document, const std::string& path);

// Undo: the snapshot back, the views redrawn, the scene modified.
void UndoLastChange(SceneDocument& document);
