#pragma once
// Opening and saving colour-map files.
#include <string>

class TableDeCouleurs;
class TWindow;

// A colour-map file into map; false (map unchanged) when it does not read.
bool ReadColorMapPath(const std::string& path, TableDeCouleurs& map, std::string* description = nullptr,
                      std::string* title = nullptr);

// "Open a color map": each file under the cursor is read into a temporary
// and drawn while the colour maps' preview flag is set. A confirmed file is
// read into map (its path into path when given): true. A file that does not
// read shows 50100 and, as Cancel, leaves map as it was: false.
bool OpenColorMapDialog(TWindow* window, TableDeCouleurs& map, std::string* path = nullptr);
// The browser's File for colour maps runs the open dialog above.
void RegisterColorMapOpenDialog();

// "Save color map" on the "Color maps" folder, written whole or not at all;
// false after Cancel, a refused replace (50104) or a failed write (50101).
bool SaveColorMapDialog(TWindow* window, const TableDeCouleurs& map);
