#pragma once
// Saving a function with its picture, as the function buttons do.
class Fonction3D;
class TDib24;
class TWindow;

// The save dialog of function files on the "Functions" folder, then the
// file written whole or not at all with picture as its preview. False when
// the dialog was cancelled, the user refused to replace an existing file
// (50104), or the write failed (50101, the old file kept).
bool SaveFunctionDialog(TWindow* window, Fonction3D& function, const TDib24& picture);
