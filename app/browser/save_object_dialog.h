#pragma once
// Save object's dialog: the save dialog of object files on the "Objects"
// folder, the object's name as the file's, then the object file written
// whole or not at all.
class BasicObject;
class TWindow;
struct TPaysage;

// False when the dialog was cancelled or the file could not be written
// (50101, the old file kept). The dialog's Title starts with the object's
// name and the object takes the title typed (its own name when none is).
// An existing file is replaced only after 50104; Cancel there writes
// nothing and still answers true.
bool SaveObjectDialog(TWindow* window, TPaysage& scene, BasicObject& object);
