#pragma once
// The engine's link to the program: the one render settings block, the scene
// window and selection it reads, the program's flag, and the four deleters
// through which the engine releases what the program created. Without a
// connected deleter (tests, tools) the engine deletes directly; the Release
// functions below are the one place that rule lives.
class BasicObject;
class ObjectsList;
class Texture;
class Fonction3D;
class SceneWindow;
struct TEnvironment;

using ObjectDeleter = void (*)(BasicObject* object);
using ListEntryDeleter = void (*)(ObjectsList* list, int index);
using MaterialDeleter = void (*)(Texture* material);
using FunctionDeleter = void (*)(Fonction3D* function);

// Hands out the engine's block and keeps the rest (null deleters select the
// direct deletion). Called once at start-up; tests may call it again.
void Connect(TEnvironment*& environment, SceneWindow* window, bool* flag, ObjectDeleter deleteObject,
             ListEntryDeleter deleteListEntry, MaterialDeleter deleteMaterial, FunctionDeleter deleteFunction);
// The scene window's selection, kept for the camera and the lights.
void ConnectSelectedObjectList(ObjectsList* selection);

// Half a frame of the scene window's frame rate: the tolerance within which
// a time counts as a key time. 0 without a window or with a rate <= 0.
float GetToleranceAroundKeyFrameTime();

// The one block, built when the library is loaded.
TEnvironment& EngineEnvironment();
SceneWindow* ConnectedSceneWindow();
ObjectsList* ConnectedSelection();
// The program's flag: set means every new camera takes orientation mode 1.
bool EngineFlagSet();
// Whether the program handed a flag to Connect at all.
bool EngineFlagConnected();

MaterialDeleter ConnectedMaterialDeleter();
FunctionDeleter ConnectedFunctionDeleter();

// Disposes of an object through the object deleter, or deletes it.
void ReleaseObject(BasicObject* object);
// Removes entry index of the list (the later ones move down) and disposes of
// its object, through the list-entry deleter or directly. An index outside
// the list changes nothing.
void ReleaseListEntry(ObjectsList* list, int index);

// Templates so that the direct deletion is compiled where the class is
// complete (the material and function code).
template <class M>
void ReleaseMaterial(M* material) {
  if (!material) return;
  if (MaterialDeleter d = ConnectedMaterialDeleter())
    d(material);
  else
    delete material;
}

template <class F>
void ReleaseFunction(F* function) {
  if (!function) return;
  if (FunctionDeleter d = ConnectedFunctionDeleter())
    d(function);
  else
    delete function;
}
