/*
 * Deletes scene objects at once or through the drawing thread's queue. Both object deleters end in
 * Dispose, which first drops the watched document's undo if that lists the object, then queues it
 * or frees it depending on the calling thread.
 */
#include "app/scenewindow/scene_deleters.h"

#include <atomic>

#include "app/scenewindow/scene_document.h"
#include "app/views/draw_thread.h"
#include "engine/foundation/objects_list.h"
#include "engine/materials/fonction3d.h"
#include "engine/materials/texture.h"

namespace {

std::atomic<std::thread::id> guiThread{};
std::atomic<SceneDocument*> watched{nullptr};

// The drawing thread that must take the object, or null to delete it now.
TDrawThread* QueueingThread() {
  TDrawThread* thread = DrawThread();
  // Until the GUI thread is recorded, the stored id matches no running thread and objects are
  // deleted at once.
  return thread && std::this_thread::get_id() == guiThread.load() ? thread : nullptr;
}

void DropUndoSharing(BasicObject* object) {
  SceneDocument* document = watched.load();
  if (!object || !document || !document->UndoScene.objects) return;
  if (document->UndoScene.objects->Find(object) < 0) return;
  document->UndoAvailable = false;
  document->UndoScene.objects->Flush();
}

void Dispose(BasicObject* object) {
  if (!object) return;
  DropUndoSharing(object);
  if (TDrawThread* thread = QueueingThread())
    thread->QueueObjectDeletion(object);
  else
    delete object;
}

}  // namespace

std::thread::id GuiThreadId() { return guiThread.load(); }
void SetGuiThreadId(std::thread::id id) { guiThread.store(id); }

SceneDocument* WatchedDocument() { return watched.load(); }
void SetWatchedDocument(SceneDocument* document) { watched.store(document); }

void DeleteObjectDeferred(BasicObject* object) { Dispose(object); }

void DeleteListItemDeferred(ObjectsList* list, int index) {
  if (!list || !list->HasIndex(index)) return;
  BasicObject* object = list->At(index);
  // Taken out first, so the list never holds a freed pointer.
  list->Detach(index);
  Dispose(object);
}

// Materials and functions skip the queue; only objects go through it.
void DeleteTextureCallback(Texture* material) { delete material; }

void DeleteFonction3DCallback(Fonction3D* function) { delete function; }
