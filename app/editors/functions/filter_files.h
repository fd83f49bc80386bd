#pragma once
// Opening and saving filter files.
#include <string>

class FiltreNumerique;
class TWindow;

// A filter file into filter; false (filter unchanged) when it does not read.
bool ReadFilterPath(const std::string& path, FiltreNumerique& filter, std::string* description = nullptr,
                    std::string* title = nullptr);

// "Open a filter": each file under the cursor is read into a temporary and
// drawn while the filters' preview flag is set. A confirmed file is read
// into filter (its path into path when given): true. A file that does not
// read shows 50100 and, as Cancel, leaves filter as it was: false.
bool OpenFilterDialog(TWindow* window, FiltreNumerique& filter, std::string* path = nullptr);
// The browser's File for filters runs the open dialog above.
void RegisterFilterOpenDialog();

// The save dialog of filter files on the "Filters" folder, then the file
// written whole or not at all. False when the dialog was cancelled, the user
// refused to replace an existing file (50104), or the write failed (50101,
// the old file kept).
bool SaveFilterDialog(TWindow* window, const FiltreNumerique& filter);
