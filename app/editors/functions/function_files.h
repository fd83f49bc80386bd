#pragma once
// Opening and saving function files with their pictures.
#include <string>

class Fonction3D;
class TDib24;
class TWindow;

// "Open a function": each file under the cursor is read into a temporary
// and its stored preview shown while the functions' preview flag is set.
// A confirmed file is read into function and picture (its path into path
// when given): true. A file that does not read shows 50100 and, as Cancel,
// leaves function and picture as they were: false.
bool OpenFunctionDialog(TWindow* window, Fonction3D& function, TDib24& picture, std::string* path = nullptr);
// The browser's File for functions runs the open dialog above.
void RegisterFunctionOpenDialog();

// The save dialog of function files on the "Functions" folder, then the
// file written whole or not at all with picture as its preview. False when
// the dialog was cancelled, the user refused to replace an existing file
// (50104), or the write failed (50101, the old file kept).
bool SaveFunctionDialog(TWindow* window, Fonction3D& function, const TDib24& picture);
