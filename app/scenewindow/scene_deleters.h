#pragma once
// The four deleters the engine is handed at start-up, which the program
// calls itself too. While the views' drawing thread exists, an object the
// GUI thread deletes is queued instead, and the drawing thread deletes it
// before its next pass, so that it never meets a freed object. Deleting an
// object that the watched scene window's undo copy still lists makes that
// copy useless: the undo is dropped first (its list emptied, nothing in it
// deleted).
#include <thread>

class BasicObject;
class Fonction3D;
class ObjectsList;
class SceneDocument;
class Texture;

// The GUI thread, recorded at start-up; no thread until then.
std::thread::id GuiThreadId();
void SetGuiThreadId(std::thread::id id);

// The scene window whose undo copy the deleters watch (the last one made).
SceneDocument* WatchedDocument();
void SetWatchedDocument(SceneDocument* document);

void DeleteObjectDeferred(BasicObject* object);
// Removes entry index from the list in both cases; an index outside the
// list changes nothing.
void DeleteListItemDeferred(ObjectsList* list, int index);
void DeleteTextureCallback(Texture* material);
void DeleteFonction3DCallback(Fonction3D* function);
