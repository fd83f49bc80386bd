#pragma once
// The creation commands of the scene window: a primitive, an infinite
// plane or a light, built with the scene's current material and colour,
// placed at the views' centre, inserted into the active layer and selected
// alone. One sequence for all twelve; they differ only in their row of the
// table in object_creation.cpp.
#include <string>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/vecteur.h"

class BasicObject;
class SceneDocument;
struct TPaysage;

enum class NewObjectKind {
  Sphere,
  Cylinder,
  Cube,
  Cone,
  Pyramid,
  Plane,
  Water,
  GroundPlane,
  CloudPlane,
  DirectionalLight,
  PointLight,
  SpotLight,
};

// The temporary context of one creation: the scene, no clip altitude, not
// rendering, the active camera; it owns its list of enclosing objects.
struct CreationContext {
  TDrawInfo info;
  explicit CreationContext(TPaysage& scene);
};

// The material a new object takes: the current one when it names a
// material of the scene, else 0 (a file may hold any int32 there).
int NewObjectMaterial(const TPaysage& scene);
// The world point the views are centred on, (-X, Y, Z) of the view offset.
VECTEUR ViewCentreInWorld(const TPaysage& scene);

// The water and cloud planes' material files in the program folder, in the
// case the program has always used (opening resolves the case).
std::string DefaultWaterMaterialPath();
std::string DefaultCloudMaterialPath();

// Runs the command: the undo snapshot, the object, its insertion and
// selection. The new object, or null when no layer took it (the message was
// shown, the object is gone, the snapshot stays).
BasicObject* CreateNewObject(SceneDocument& document, NewObjectKind kind);

// Grows a plant of the current species at the views' centre on altitude 0,
// colour 2, numbered from its own name. No snapshot: an Undo removes it with
// the previous change. The scene is marked modified all the same, or a scene
// changed only by plants would close unasked and lose them. Null when no
// layer took it.
BasicObject* CreatePlant(SceneDocument& document);

// Reads the species file at path into the current species, then grows a
// plant of it. An unreadable file shows 50100 with its path, keeps the
// species read before and creates nothing (null).
BasicObject* LoadSpeciesAndCreatePlant(SceneDocument& document, const std::string& path);

// Reads the object file at path (raw, dxf or vob by its extension) into the
// scene at the views' centre: material 0 becomes the current material, the
// colour the current one; the file's name is kept and no snapshot taken.
// The scene is marked modified and change 18 notified. A file that does not
// read shows 50100 with its path and changes nothing; null then, and when no
// layer took the object.
BasicObject* InsertObjectFile(SceneDocument& document, const std::string& path);
