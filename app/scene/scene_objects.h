#pragma once
// Putting a top-level object into a scene, within its layer's range of the
// object list. The scene window wraps it with its message for a scene
// without an active layer.
class BasicObject;
struct TPaysage;

// layer -1 is the scene's active layer; position -1 the end of the layer's
// range. False, nothing inserted, when there is no active layer (or the
// layer is outside 0..7); the caller keeps the object. A position past the
// layer's range is taken as its end.
bool AddObject(TPaysage& scene, BasicObject* object, int position, int layer);
