/*
 * Builds the right-button menu as a plain list from a snapshot of view and selection, and decides
 * whether a release counts as a click. Items are appended in display order, with default entries
 * (id 0) as separators. The camera view gets the render commands, and the other kinds get the key
 * frame command instead.
 */
#include "app/views/context_menu.h"

#include <cstdlib>

#include "engine/foundation/basic_object.h"

namespace {
constexpr int kFirstKeyFrameHit = 17;
}

std::vector<ContextMenuItem> BuildViewContextMenu(const ContextMenuState& s) {
  const bool main = s.kind == ViewCamera;
  std::vector<ContextMenuItem> items{
      {13462, s.selectedCount > 0 ? "Frame selected objects" : "Frame all"},
      {13461, main ? "Camera focal\tCtrl+RMouse" : "Manual zoom\tCtrl+RMouse"},
      {},
      {5000, "Cu&t\tCtrl+X"},
      {5001, "&Copy\tCtrl+C"},
      {5002, "&Paste\tCtrl+V"},
      {13463, "Select &all\tCtrl+A"},
      {2117, "&Deselect all"},
      {},
  };
  if (!main) {
    // Stays in the list when it can't apply, greyed unless an animated object is selected and the
    // press hit a key frame.
    items.push_back({2123, "Delete &Keyframe\tCtrl+K",
                     s.selectedCount > 0 && s.firstSelectedAnimated && s.hitCode >= kFirstKeyFrameHit});
    items.push_back({});
  }
  // Editing needs exactly one selected object, since only the first one's type is known here.
  const bool editable = s.selectedCount == 1 && (s.firstSelectedType == BasicObject::TypeTerrain ||
                                                 s.firstSelectedType == BasicObject::TypeMesh);
  const ContextMenuItem rest[] = {
      {5010, "&Group objects\tCtrl+G"},
      {5011, "&Ungroup objects\tCtrl+U"},
      {},
      {13464, "Change &material\tCtrl+M"},
      {10143, "&Edit object\tCtrl+E", editable},
      {128, "&Save object\tCtrl+Shift+S"},
      {},
  };
  items.insert(items.end(), std::begin(rest), std::end(rest));
  if (main) {
    items.push_back({2047, "&Select render area"});
    items.push_back({10344, "&Render"});
    items.push_back({});
  }
  items.push_back({10221, "Help"});
  return items;
}

bool ContextMenuOpens(int dx, int dy, int dragThreshold, bool manualZoom) {
  if (manualZoom) return false;
  // Doubling the distance avoids rounding half the threshold: with a threshold of 5, a move of 2
  // opens the menu (4 <= 5) and one of 3 doesn't (6 > 5).
  return 2 * std::abs(dx) <= dragThreshold && 2 * std::abs(dy) <= dragThreshold;
}
