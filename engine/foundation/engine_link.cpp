/*
 * Keeps the program's window, flag, selection and deleters in file-level pointers, set by Connect
 * and ConnectSelectedObjectList and read by the small accessors. None of them is owned here, so
 * what they point to must live until it is replaced by another call. Connect leaves the selection
 * alone. The release functions hand the work to a connected deleter and otherwise delete directly.
 */
#include "engine/foundation/engine_link.h"

#include <cmath>

#include "engine/foundation/basic_object.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/render_settings.h"
#include "engine/foundation/scene_window.h"

// Built by the static constructors of the library, before Connect; it takes
// one draw of the shared random sequence for its fractal seed.
TEnvironment engine_link_detail::environment;
using engine_link_detail::environment;

namespace {

SceneWindow* window = nullptr;
bool* flag = nullptr;
ObjectsList* selection = nullptr;
ObjectDeleter objectDeleter = nullptr;
ListEntryDeleter listEntryDeleter = nullptr;
MaterialDeleter materialDeleter = nullptr;
FunctionDeleter functionDeleter = nullptr;
}  // namespace

void Connect(TEnvironment*& env, SceneWindow* w, bool* f, ObjectDeleter deleteObject,
             ListEntryDeleter deleteListEntry, MaterialDeleter deleteMaterial, FunctionDeleter deleteFunction) {
  env = &environment;
  window = w;
  flag = f;
  objectDeleter = deleteObject;
  listEntryDeleter = deleteListEntry;
  materialDeleter = deleteMaterial;
  functionDeleter = deleteFunction;
}

void ConnectSelectedObjectList(ObjectsList* list) { selection = list; }

float GetToleranceAroundKeyFrameTime() {
  if (!window) return 0;
  const float fps = window->GetFrameRate();
  // The negated test also catches NaN; infinity needs its own. A rate of 15 gives 0.5 / 15, or
  // 1/30.
  if (!(fps > 0) || !std::isfinite(fps)) return 0;
  return 0.5f / fps;
}

TEnvironment& EngineEnvironment() { return environment; }
SceneWindow* ConnectedSceneWindow() { return window; }

ObjectsList* ConnectedSelection() {
  // An explicitly connected list takes precedence over the window's.
  if (selection) return selection;
  return window ? window->GetSelectedObjects() : nullptr;
}

bool EngineFlagSet() { return flag && *flag; }
bool EngineFlagConnected() { return flag != nullptr; }
MaterialDeleter ConnectedMaterialDeleter() { return materialDeleter; }
FunctionDeleter ConnectedFunctionDeleter() { return functionDeleter; }

void ReleaseObject(BasicObject* object) {
  if (!object) return;
  if (objectDeleter)
    objectDeleter(object);
  else
    delete object;
}

void ReleaseListEntry(ObjectsList* list, int index) {
  if (!list || index < list->LowerBound() || index > list->UpperBound()) return;
  if (listEntryDeleter) {
    // The connected deleter is left to do both the removal and the disposal.
    listEntryDeleter(list, index);
    return;
  }
  // Read before Detach, after which the index no longer names this object.
  BasicObject* object = (*list)[index];
  list->Detach(index);
  ReleaseObject(object);
}
