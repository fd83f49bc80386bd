#pragma once
// Dropping the selected rows of the tree list on a row: the objects move, or
// with copy go as deselected copies, into the target's group or after it in
// its layer. The undo snapshot comes first, whatever follows.
#include <vector>

#include "app/panels/tree_rows.h"

class MemoryBlock;
class SceneDocument;
class Texture;

// Whether a drag of the selected rows may drop at all: some row is
// selected and every selected row that is not a layer row has one depth.
bool RowsDraggable(const TreeRows& rows, const std::vector<int>& selected);

// Drops the objects of the selected rows (layer and property rows are
// passed over) on row target. False, nothing moved, when target is no row,
// is selected or is a property row, or refused is set. A camera is never put
// into a group (50017; the others still go) and is moved, not copied, at the
// top level; an object is never put into itself or its descendants.
bool DropRows(SceneDocument& document, const TreeRows& rows, const std::vector<int>& selected, int target,
              bool copy, bool refused);

// A material dropped on the list: every selected object takes it (an equal
// material of the scene, else a copy appended). The snapshot of the
// selection comes first, so that an undo gives the objects back their old
// materials with the old list. False, nothing changed, when nothing is
// selected or the scene's list is full.
bool DropMaterial(SceneDocument& document, const Texture& material);

// The same for a dropped block holding a material as the clipboard and drags
// carry it (a material file's bytes). False, nothing changed, when the block
// does not read as a material.
bool DropMaterialBlock(SceneDocument& document, MemoryBlock& block);
