#pragma once
// The views' right-button menu as data: its items for a view kind and the
// state of the selection, and whether a right-button release opens it. The
// widget shows the items and sends their commands to the scene window; an id
// that nothing handles yet it greys as well.
#include <vector>

#include "engine/foundation/draw_info.h"

struct ContextMenuItem {
  int id = 0;  // 0: a separator
  const char* text = "";
  bool enabled = true;
};

struct ContextMenuState {
  EViewType kind = ViewCamera;
  int selectedCount = 0;
  // Of the first selected object.
  bool firstSelectedAnimated = false;
  int firstSelectedType = -1;
  // The hit code under the pointer at the press (17 and above: a key frame).
  int hitCode = 0;
};

std::vector<ContextMenuItem> BuildViewContextMenu(const ContextMenuState& state);

// No menu after a manual zoom, nor after a right drag that moved more than
// half the drag threshold on either axis.
bool ContextMenuOpens(int dx, int dy, int dragThreshold, bool manualZoom);
