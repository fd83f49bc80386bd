#pragma once
// Save object's dialog: the save dialog of object files on the "Objects"
// folder, the object's name as the file's, then the object file written
// whole or not at all.
class BasicObject;
class TWindow;
struct TPaysage;

// True when the file was written. The object takes the title typed (its
// own name when none is). An existing file is replaced only after 50104;
// a file that cannot be written shows 50101 and keeps the old one.
bool SaveObjectDialog(TWindow* window, TPaysage& scene, BasicObject& object);
