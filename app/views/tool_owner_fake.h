#pragma once
// For the tools' tests: a scene window over a scene of its own, keeping the
// selection as the real one does (both lists, the flags, the box and the
// drag state reset together) and recording every call the tools make.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/views/tool_owner.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/bounding_box.h"

class FakeToolOwner : public ToolOwner {
 public:
  TPaysage scene;
  ObjectsList selection;
  ObjectsList walk;
  TBoundingBox box;
  float rotation = 0, scale1 = 1, scale2 = 1;

  // What the tools asked, in order.
  std::vector<int> changes;
  int undoSnapshots = 0;
  int undoObjects = -1;   // objects listed by the last snapshot (-1: the scene)
  int redraws = 0, mainViewSkipped = 0;
  int refreshes = 0, listUpdates = 0, renders = 0, deselects = 0;
  std::vector<std::string> messages;
  // Called with every snapshot, before the tool's change: tests copy the
  // pre-drag state here.
  std::function<void()> onSnapshot;

  FakeToolOwner() = default;
  ~FakeToolOwner() override {
    for (BasicObject* o : *scene.objects) delete o;
    scene.ForgetBorrowed(TPaysage::kBorrowedObjects);
  }
  FakeToolOwner(const FakeToolOwner&) = delete;
  FakeToolOwner& operator=(const FakeToolOwner&) = delete;

  // Owned by the scene from now on.
  BasicObject* Add(BasicObject* object) {
    scene.objects->Add(object);
    scene.layerStart[TPaysage::kLayers] = scene.objects->GetItemsInContainer();
    return object;
  }

  TPaysage& ToolScene() override { return scene; }
  ObjectsList& ToolSelection() override { return selection; }
  ObjectsList* ToolWalkList() override { return &walk; }
  TBoundingBox& ToolSelectionBox() override { return box; }
  float& ToolDragRotation() override { return rotation; }
  float& ToolDragScale1() override { return scale1; }
  float& ToolDragScale2() override { return scale2; }

  void DeselectAll() override {
    ++deselects;
    for (BasicObject* o : selection)
      if (o) o->Select(false);
    selection.Flush();
    walk.Flush();
    ComputeSelectionBox();
    NotifyChange(20);
  }
  void SetObjectSelected(BasicObject* object, bool selected) override {
    if (!object) return;
    if (selected) {
      if (selection.Find(object) < 0) selection.Add(object);
      if (walk.Find(object) < 0) walk.Add(object);
    } else {
      selection.DetachItem(object);
      walk.DetachItem(object);
    }
    object->Select(selected);
    ComputeSelectionBox();
    NotifyChange(20);
    NotifyChange(19);
  }
  void ComputeSelectionBox() override {
    TBoundingBox b;
    for (BasicObject* o : selection)
      if (o) o->IncludeObjectInBox(b, true, true);
    box = b;
    rotation = 0;
    scale1 = scale2 = 1;
  }
  void NotifyChange(int kind) override { changes.push_back(kind); }
  void RefreshToolWindows() override { ++refreshes; }
  void SaveUndo(ObjectsList* objects) override {
    if (onSnapshot) onSnapshot();
    ++undoSnapshots;
    undoObjects = objects ? objects->GetItemsInContainer() : -1;
  }
  void RedrawViews(bool skipMainView) override {
    ++redraws;
    if (skipMainView) ++mainViewSkipped;
  }
  void UpdateObjectList() override { ++listUpdates; }
  void CmRender() override { ++renders; }
  void ShowToolMessage(const std::string& text) override { messages.push_back(text); }

  void Select(std::initializer_list<BasicObject*> objects) {
    for (BasicObject* o : objects) SetObjectSelected(o, true);
    changes.clear();
  }
};
