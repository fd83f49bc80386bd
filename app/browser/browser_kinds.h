#pragma once
// What the browser and the generic file dialogs know of each kind beyond
// the kind table: its default folder under the program folder, the browser
// kind a save of an extension invalidates, and the first collection of a
// fresh machine.
#include <string>

#include "app/shell/kind_table.h"

// "Landscapes", "Atmospheres", ... for the kind table's index.
const char* DefaultFolderName(int kindIndex);
// The generic dialogs' folder of an extension: "<program folder>/Landscapes"
// for "kor", Objects, Atmospheres and Plants for "vob", "atm" and "veg", the
// program folder itself for any other.
std::string InitialFolderFor(const std::string& extension);
// The kind table index a save of extension invalidates, -1 for none.
int BrowserKindOf(const std::string& extension);

// A kind without collections (a first start) gets one: its default folder
// under the program folder, named like it. The materials get, after it, one
// collection per sub-folder of first-start materials ("rocks", "liquids",
// "clouds", named like the folders), "rocks" current.
void AddDefaultCollections(KindTableType& table);
