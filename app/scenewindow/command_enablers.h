#pragma once
// Whether each of the scene window's commands may run, as data: a table of
// rows, each a rule over the window's state and the command ids it covers,
// and the one function that applies a row to the class library's enabler.
// Asked before a menu opens and before an accelerator sends.
#include <functional>
#include <span>
#include <string>
#include <vector>

class TCommandEnabler;

enum class EnableRule {
  kShown,             // the main view is shown
  kNeedsSelection,    // shown and (non-sender or something selected)
  kPaste,             // shown and objects on the clipboard
  kSelectBy,          // non-sender: shown and (n > 1 or w > 1); else shown and n = 1
  kGroupLike,         // non-sender: shown and n >= 1; else (shown and n > 1) or w > 1
  kUngroup,           // shown and an aggregate selected
  kEditObject,        // shown, one terrain or mesh selected
  kLastRender,        // shown and the display picture holds a render
  kUndo,              // shown and an undo snapshot exists
  kSave,              // shown and the scene modified
  kAllViews,          // the four views shown (not main view only)
  kStoredCamera,      // shown and the camera exists; its key text, checked when active
  kObjectInformation, // shown; checked when the two panels show
  kResumeRender,      // resumable and shown
};

struct EnablerRow {
  EnableRule rule;
  std::vector<int> ids;
};

// Every row, in table order; each id is in one row.
const std::vector<EnablerRow>& SceneEnablerTable();

struct EnablerState {
  bool shown = false;          // the views exist and the main view is visible
  bool allViewsShown = false;  // the four views are visible
  int selected = 0;            // n
  int walk = 0;                // w
  bool aggregateSelected = false;
  int singleSelectedType = -1;  // the type of the one selected object
  std::function<bool()> clipboardHasObjects;  // asked only for Paste
  bool lastRenderShown = false;
  bool undoAvailable = false;
  bool modified = false;
  std::vector<std::string> storedCameras;  // their names
  int activeStoredCamera = 0;
  bool informationPanelsShown = false;
  bool resumable = false;
};

// The row of id, or null.
const EnablerRow* FindEnablerRow(int id);
// Applies id's row; false when no row has id (the window has no enabler).
bool EnableSceneCommand(const EnablerState& state, TCommandEnabler& enabler);
