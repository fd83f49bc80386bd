#pragma once
// Opening and saving material files with their previews.
#include <string>

class Texture;
class TWindow;

// "Open a material": each file under the cursor is read into a temporary
// and its stored preview shown while the materials' preview flag is set.
// A confirmed file is read into material (its path into path when given):
// true. A file that does not read shows 50100 and, as Cancel, leaves
// material as it was: false.
bool OpenMaterialDialog(TWindow* window, Texture& material, std::string* path = nullptr);
// The browser's File for materials runs the open dialog above.
void RegisterMaterialOpenDialog();

// The save dialog of material files on the "Materials" folder (the name as
// the file's and the title's start), then the file written whole or not at
// all; the material takes the title as its name. False when the dialog was
// cancelled, the user refused to replace an existing file (50104; the name
// kept), or the write failed (50101, the old file kept, nothing invalidated).
bool SaveMaterialDialog(TWindow* window, Texture& material);
