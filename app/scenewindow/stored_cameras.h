#pragma once
// The scene camera's stored settings: storing it under a name, bringing a
// stored setting back, deleting one, and deleting a key of the camera's
// path. No window: the scene window's commands and the store dialog call
// these.
#include <string>

class SceneDocument;
struct TPaysage;

// The name the store dialog proposes: "Camera %d", the camera counter + 1.
std::string ProposedCameraName(const TPaysage& scene);

// Copies the scene camera into the stored camera named name exactly (the
// first of that name), else into a new one, which counts one more camera.
// name is cut to 23 characters. False without a scene camera.
bool StoreSceneCamera(TPaysage& scene, const std::string& name);

// Deletes the stored camera named name exactly (the last of that name) after
// 50105 answered Yes; never the last stored camera. The index of the camera
// activated last follows its camera (none when that one went). True when one
// went.
bool DeleteStoredCamera(TPaysage& scene, const std::string& name);

// The command of id (10124 + 100 k): the scene camera first goes back into
// the stored camera activated last, then takes stored camera k's settings
// (keeping its layer and selection), and the directional lights that follow
// the camera move with it. False, without a change, when there is no scene
// camera; false after the write-back when k names no stored camera.
bool ActivateStoredCamera(SceneDocument& document, int id);

// From a view's context menu: deletes key (hitCode - 17) of the position
// path of the selected camera (the first selected object), with an undo
// snapshot of the camera. False when nothing was deleted.
bool DeleteCameraKeyframe(SceneDocument& document, int hitCode);
