#pragma once
// The open and save dialogs of the element kinds drawn without a stored
// preview (filters, colour maps): the kind's folder, a browsed preview that
// never touches the caller's element, and a save written whole or not at all.
#include <QSize>
#include <functional>
#include <string>

class QWidget;
class TDataStream;
class TWindow;

struct ElementFileKind {
  int kind;              // the browser's kind number
  const char* suffix;    // "flt", "clr"
  int filterId;          // the string-table list of file types
  int previewFlag;       // the BrowsePreview entry set while browsing
  const char* groupTitle;
  QSize preview;
};

std::string ElementFolder(const ElementFileKind& kind);

// read(path, description, title) reads a file into the browsed element and
// redraws it; commit(path) reads the confirmed file into the caller's.
// 50100 (false, nothing changed) when the confirmed file does not read.
bool OpenElementDialog(TWindow* window, const ElementFileKind& kind, const char* caption,
                       const std::function<QWidget*(QWidget* place)>& make,
                       const std::function<bool(const std::string&, std::string&, std::string&)>& read,
                       const std::function<bool(const std::string&)>& commit, std::string* path);

// False when the dialog was cancelled, the user refused to replace an
// existing file (50104), or the write failed (50101, the old file kept).
bool SaveElementDialog(TWindow* window, const ElementFileKind& kind, const char* caption,
                       const std::function<bool(TDataStream&, std::string*, std::string*)>& write);
