/*
 * Turns the selection into one temporary object, hands it to the callback and queues it for
 * deferred deletion afterwards. An empty selection, a lone camera, a declined question or a null
 * copy returns false before the callback runs.
 */
#include "app/scenewindow/object_saving.h"

#include "app/platform/message_box.h"
#include "app/scenewindow/scene_deleters.h"
#include "app/scenewindow/scene_document.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/copy_object.h"
#include "engine/geometry/group.h"

bool SaveSelectedObjects(SceneDocument& document, const std::function<void(BasicObject& copy)>& save) {
  ObjectsList& selected = *document.SelectedObjects;
  const int count = selected.GetItemsInContainer();
  if (count == 0) return false;
  BasicObject* copy = nullptr;
  if (count == 1) {
    BasicObject* object = selected.At(0);
    if (object->type == BasicObject::TypeCamera) {
      MessageBoxRes(50018, kMbOk | kMbIconError);
      return false;
    }
    CopyObject(&copy, object);
  } else {
    if (MessageBoxRes(50004, kMbOkCancel | kMbIconQuestion) != kIdOk) return false;
    Group group;
    for (BasicObject* object : selected) {
      if (object->type == BasicObject::TypeCamera) {
        MessageBoxRes(50018, kMbOk | kMbIconError);
        continue;
      }
      BasicObject* child = nullptr;
      CopyObject(&child, object);
      if (child) group.Add(child, static_cast<unsigned>(-1));
    }
    // The children were gathered in a local group that ends with this block, so the copy must be a
    // separate object to last until save returns.
    CopyObject(&copy, &group);
  }
  if (!copy) return false;
  save(*copy);
  DeleteObjectDeferred(copy);
  return true;
}
