#pragma once
// What a new scene starts from: the defaults every new or reset scene takes,
// the program-wide default material paths, the two objects and two stored
// cameras File New builds, and the render settings it may reset. The scene
// window and the application put these together; nothing here needs a window.
#include <string>

class SceneDocument;
struct TEnvironment;
struct TPaysage;

struct DefaultMaterialPaths {
  std::string water, cloud, rock;
};

// Under programFolder, in the folder's lower-case spelling: they are opened
// through ResolvePathCase, which finds "Materials" too.
DefaultMaterialPaths DefaultMaterialPathsIn(const std::string& programFolder);
// Set by every reset; empty before the first.
const DefaultMaterialPaths& ProgramMaterialPaths();
void SetProgramMaterialPaths(const DefaultMaterialPaths& paths);

// One material (the default rock file's when it reads, else the engine's
// default), no cloud layer, views centred on the origin at zoom 1, the new
// sun and sky maps, the new-scene atmosphere, the three paths under
// programFolder, the picture options, not modified.
void SetNewLandscapeDefaults(TPaysage& scene, const std::string& programFolder);

// The scene of document becomes a new one: every top-level object removed
// and deleted, the defaults (views' centre at height 50) copied in, an undo
// snapshot taken and dropped. Neither modified nor undoable afterwards.
void ResetSceneToNew(SceneDocument& document, const std::string& programFolder);

// Removes and deletes every top-level object; the scene is not modified.
void ClearSceneObjects(SceneDocument& document);

// "Ground" and "Main camera" at the end of the active layer; "Main camera"
// and "Top camera" as the stored cameras, the first active. False when the
// active layer took nothing (nothing is left half added).
bool AddNewSceneObjects(SceneDocument& document);

// The render settings a new scene gets when ResetRenderOnNew is set.
void ResetRenderSettingsForNewScene(TEnvironment& environment);

// "<name> view" for the active stored camera; "Main camera view" when the
// active index names none.
std::string MainViewCaption(const TPaysage& scene);
