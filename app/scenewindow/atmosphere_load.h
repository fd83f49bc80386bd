#pragma once
// Loading an atmosphere file into the scene window's scene: the file's cloud
// layers, atmosphere settings and sun replace the scene's, the old sun goes,
// and the new sun stands to the scene camera as the file's stood to a camera
// at (0, 0, 49.55) looking along heading 225.
#include <string>

class BasicObject;
class SceneDocument;
class TCamera;
struct TPaysage;

// The scene's sun: its first top-level directional light; its camera: the
// first top-level camera. Null when there is none.
BasicObject* FindSceneSun(TPaysage& scene);
TCamera* FindSceneCamera(TPaysage& scene);

// Undo brings back the old sun and atmosphere. An unopenable or unreadable
// file shows 50100 and changes nothing; false.
bool LoadAtmosphere(SceneDocument& document, const std::string& path);
