#pragma once
// Save object: a copy of the selection for the save dialog. One object is
// copied as it is; several, after the question, become one group of copies.
// The camera is never saved. The copy goes once the dialog has done.
#include <functional>

class BasicObject;
class SceneDocument;

// Whether save was called; it gets the copy, which it may rename.
bool SaveSelectedObjects(SceneDocument& document, const std::function<void(BasicObject& copy)>& save);
