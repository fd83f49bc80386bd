#pragma once
// The scene window's data and what it does without a window: the current
// scene and its one-level undo copy, the selection and walk list, the
// change bits of the tool windows, inserting and removing top-level
// objects and numbering new objects' names. The window adds the views,
// the menus and the boxes; what it must do in return (redraw, refresh a
// tool window, ask for the material purge) are the hooks below.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/paysage.h"
#include "engine/foundation/scene_window.h"
#include "engine/geometry/bounding_box.h"

class BasicObject;
class ObjectsList;

class SceneDocument : public SceneWindow {
 public:
  static constexpr const char* kNoActiveLayerText =
      "Unable to create object: no active layer. Activate a layer and try again.";

  SceneDocument();
  ~SceneDocument() override;
  SceneDocument(const SceneDocument&) = delete;
  SceneDocument& operator=(const SceneDocument&) = delete;

  // The selection in the order of selection, and the walk list; neither
  // owns its objects.
  ObjectsList* SelectedObjects = nullptr;
  ObjectsList* WalkList = nullptr;
  float DragRotation = 0, DragScale1 = 1, DragScale2 = 1;
  TBoundingBox SelectionBox;
  TPaysage Scene;
  // Shares the unchanged objects with Scene; its materials are its own.
  TPaysage UndoScene;
  // The deep copies the last snapshot put into UndoScene, owned; may be null.
  ObjectsList* UndoCopies = nullptr;
  bool UndoAvailable = false;

  // Selection.
  void DeselectAll();
  // Selecting an object already selected changes neither list.
  void SetObjectSelected(BasicObject* object, bool selected);
  // SetObjectSelected for each listed object, in order, with one box and one
  // notification of each kind at the end: the one-by-one loop recomputes
  // the box and searches both lists per object.
  void SetObjectsSelected(const ObjectsList& objects, bool selected = true);
  void SelectOnly(BasicObject* object);
  void ComputeSelectionBox();

  // Undo.
  void SaveUndo(ObjectsList* objects);
  void SaveUndoSelectedOrAnimated(int mode);
  void RestoreUndo();
  // Forgets the snapshot (the scene's reset): the copies go, the shared
  // objects stay the scene's.
  void DiscardUndo();
  // The purge deleted the material at index (its position then); undo
  // raises the indices it lowered, in reverse order.
  void MaterialPurged(int index);
  const std::vector<int>& PurgedMaterials() const { return purgedMaterials_; }

  // The scene's object array. False (and the message) when there is no
  // layer to take the object; nothing is inserted then.
  bool AddObject(BasicObject* object, int position, int layer);
  void RemoveObject(BasicObject* object);
  void NumberObjectName(BasicObject* object);

  // Change notification.
  static std::uint32_t ChangeBits(int kind);
  virtual void NotifyChange(int kind);
  std::uint32_t GetChangeFlags() const { return changeFlags_; }
  // Refreshes each tool window whose bit is set, from bit 0x01 up; a window
  // that is missing keeps its bit. Asks for the purge only when a change
  // was notified since the last refresh.
  void RefreshToolWindows();

  // SceneWindow, for the engine.
  float GetFrameRate() const override { return Scene.frameRate; }
  TPaysage* GetScene() override { return &Scene; }
  ObjectsList* GetSelectedObjects() override { return SelectedObjects; }

  // The views' redraw after a change (none without a window).
  virtual void RedrawViews(bool skipMainView) { (void)skipMainView; }
  // Before the scene's materials or cloud layers are freed wholesale (undo,
  // a new or opened scene, a loaded atmosphere): the tool windows' material
  // buttons let go of them.
  virtual void DetachMaterialButtons() {}

 protected:
  // Refreshes the tool window of bit; false when it is not open.
  virtual bool RefreshToolWindow(std::uint32_t bit) {
    (void)bit;
    return false;
  }
  virtual void RequestMaterialPurge() {}
  // The object list panel's row selection and rows.
  virtual void ClearObjectListSelection() {}
  virtual void UpdateObjectList() {}

 private:
  void DeleteUndoCopies();

  std::uint32_t changeFlags_ = 0;
  bool notifiedSinceRefresh_ = false;
  std::vector<int> purgedMaterials_;
};
