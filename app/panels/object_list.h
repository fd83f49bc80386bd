#pragma once
// The object list panel without its window: its rows (the eight layers and
// their trees) and row selection rebuilt from the scene window, the row
// selection applied back to the scene, and the layer clicks of its list.
#include <vector>

#include "app/panels/row_selection.h"
#include "app/panels/tree_rows.h"

#include "app/views/context_menu.h"

class BasicObject;
class ObjectsList;
class SceneDocument;
struct MaterialDragRecord;

class ObjectListModel {
 public:
  explicit ObjectListModel(SceneDocument* document) : rows_(false), document_(document) { rows_.SceneWindow = document; }

  TreeRows& Rows() { return rows_; }
  const TreeRows& Rows() const { return rows_; }
  RowSelection& Selection() { return selection_; }
  const RowSelection& Selection() const { return selection_; }
  // Clear while the model fills or applies its rows: notifications that
  // arrive meanwhile are ignored.
  bool Ready() const { return ready_; }
  void SetReady(bool ready) { ready_ = ready; }

  // Rebuilds every row and the row selection (Update: only when ready).
  void Fill();
  void Update() {
    if (ready_) Fill();
  }
  // Applies the selected rows to the scene's selection. Nothing changes,
  // no snapshot is taken and false comes back while the rows match the
  // selection or none is selected. With centreViews the views' centre
  // moves to the selection's barycentre, the zoom stays.
  bool SyncSelection(bool centreViews);
  // Deselects every row (when ready).
  void ClearSelection();
  // What a press on a row leaves for the window to do.
  struct Press {
    bool rebuild = false;        // the rows must be filled again
    bool renamePending = false;  // a plain press on a selected row: the rename timer starts
  };
  // The steps of a press on row that need no window, after its expander and
  // status box: a row of another normal layer makes it active; an
  // unselected row, or any row with Shift or Ctrl, is selected by click (a
  // plain click on a layer row selects its objects); a plain press on a
  // selected row keeps that row alone selected and leaves the rename pending.
  Press PressRow(int row, bool shift, bool ctrl);
  // The layer of row becomes normal and active; false when there is no row.
  bool ShowLayerOfRow(int row);

 private:
  TreeRows rows_;
  RowSelection selection_;
  SceneDocument* document_;
  bool ready_ = true;
};

// The top-level objects of layer, in scene order.
std::vector<BasicObject*> LayerObjects(const SceneDocument& document, int layer);

// A plain click on a layer row: the layer's objects become the selection,
// or the selection empties when they all were selected. False for an empty
// layer, which changes nothing (its row alone is selected).
bool SelectLayerObjects(SceneDocument& document, int layer);

// The expander click and the double click on a row with a box: the row's
// flag flips (ToggleItem) and the lists that show it are told (19 unless a
// plain object's row, 21 always), so that the next refresh shows it.
void ToggleRow(TreeRows& rows, int row);

// A click on a row of another layer: a normal layer becomes the active one.
// True when the active layer changed.
bool ActivateLayerOf(SceneDocument& document, int layer);

// The status box of layer's row: normal, locked, hidden, normal again.
// A step that would leave no normal layer shows 50014 and keeps the layer
// normal. An active layer that is no longer normal passes the activity to
// the first normal layer; a normal one becomes active.
void StepLayerStatus(SceneDocument& document, int layer);
// The double click on the status box.
void MakeLayerNormalAndActive(SceneDocument& document, int layer);

// A material dragged over row (-1: none): unless shift, the selection
// empties first; a layer row selects its layer's objects, an object row its
// object; cameras and lights never stay selected. True when the selection
// differs from before.
bool MaterialDragOver(SceneDocument& document, const TreeRows& rows, int row, bool shift);

// A material drag coming into the list: the selection is saved in record
// and emptied, so that the rows under the cursor show what takes it.
void MaterialDragEnter(SceneDocument& document, MaterialDragRecord& record);
// The drag going out (or dropped): the saved selection comes back (an
// empty one leaves the selection empty) and a parked drawing thread
// resumes. True when a saved selection was given back.
bool MaterialDragLeave(SceneDocument& document, MaterialDragRecord& record);

// The list's right-button menu: the frame command's text follows the
// selection; "Hide all but this layer" wants a row under the pointer and
// "Edit object" one selected terrain or mesh.
std::vector<ContextMenuItem> ObjectListMenu(const SceneDocument& document, bool rowUnderPointer);
