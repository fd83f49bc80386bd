/*
 * Decides whether each listed command of the scene window is enabled, and sets check marks and
 * texts for a few. A static table groups command ids under rules; FindEnablerRow looks an id up
 * through a hash map built from that table, and EnableSceneCommand applies the row's rule to the
 * given EnablerState. The map points into the table, so the table must stay unchanged after its
 * first use.
 */
#include "app/scenewindow/command_enablers.h"

#include <cstdio>
#include <unordered_map>

#include "app/platform/command_enabler.h"
#include "engine/foundation/basic_object.h"

namespace {

// The last id is included when the steps reach it: Range(10124, 11024, 100) gives ten ids, 10124
// to 11024.
std::vector<int> Range(int first, int last, int step = 1) {
  std::vector<int> ids;
  for (int id = first; id <= last; id += step) ids.push_back(id);
  return ids;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> ids;
  for (const auto& part : parts) ids.insert(ids.end(), part.begin(), part.end());
  return ids;
}

}  // namespace

const std::vector<EnablerRow>& SceneEnablerTable() {
  static const std::vector<EnablerRow> table = {
      {EnableRule::kShown,
       Join({{0, -1, 10088, 10376, 10080, 10283, 2047, 2048, 2049, 10001, 10344, 13461, 13463, 10161, 5019, 1001,
              2001, 130},
             Range(101, 105),
             {11845, 107, 10279, 140, 141, 142, 127, 11842, 12713, 11844, 129, 10046, 10047, 51682, 51683, 10131, 2121,
              2124},
             // No menu or bar carries the nudges: their keys work with
             // nothing selected (the camera or the view moves).
             Range(5003, 5006), {10319, 10321}})},
      {EnableRule::kNeedsSelection, {1005, 5000, 5001, 2117, 13464, 5008, 5009, 138, 139, 11843, 128}},
      {EnableRule::kPaste, {5002}},
      {EnableRule::kSelectBy, {5013, 5014, 5015}},
      {EnableRule::kGroupLike, Join({{5010}, Range(5016, 5018), Range(251, 256), {5012}})},
      {EnableRule::kUngroup, {5011}},
      {EnableRule::kEditObject, {10143}},
      {EnableRule::kLastRender, {10483, 33333}},
      {EnableRule::kUndo, {108}},
      {EnableRule::kSave, {10159}},
      {EnableRule::kAllViews, {10459, 10458, 13459, 13458, 13460, 13462}},
      {EnableRule::kStoredCamera, Range(10124, 11024, 100)},
      {EnableRule::kObjectInformation, {1000}},
      {EnableRule::kResumeRender, {2120}},
  };
  return table;
}

const EnablerRow* FindEnablerRow(int id) {
  static const std::unordered_map<int, const EnablerRow*> byId = [] {
    std::unordered_map<int, const EnablerRow*> map;
    // emplace keeps the first entry, so an id listed under two rules would follow the earlier row.
    for (const EnablerRow& row : SceneEnablerTable())
      for (int rowId : row.ids) map.emplace(rowId, &row);
    return map;
  }();
  const auto found = byId.find(id);
  return found == byId.end() ? nullptr : found->second;
}

bool EnableSceneCommand(const EnablerState& s, TCommandEnabler& enabler) {
  const EnablerRow* row = FindEnablerRow(enabler.Id());
  // An id outside the table leaves the enabler untouched, and false tells the caller so.
  if (!row) return false;
  const bool nonSender = (enabler.Flags() & TCommandEnabler::kNonSender) != 0;
  const int n = s.selected, w = s.walk;
  switch (row->rule) {
    case EnableRule::kShown: enabler.Enable(s.shown); break;
    case EnableRule::kNeedsSelection: enabler.Enable(s.shown && (nonSender || n >= 1)); break;
    // The clipboard is asked last, and not at all while s.shown is false or the callback is empty.
    case EnableRule::kPaste: enabler.Enable(s.shown && s.clipboardHasObjects && s.clipboardHasObjects()); break;
    // With one object selected the plain case is enabled and the kNonSender one needs w above 1;
    // with two selected it is the reverse.
    case EnableRule::kSelectBy: enabler.Enable(nonSender ? s.shown && (n > 1 || w > 1) : s.shown && n == 1); break;
    case EnableRule::kGroupLike: enabler.Enable(nonSender ? s.shown && n >= 1 : (s.shown && n > 1) || w > 1); break;
    case EnableRule::kUngroup: enabler.Enable(s.shown && s.aggregateSelected); break;
    case EnableRule::kEditObject:
      enabler.Enable(s.shown && n == 1 &&
                     (s.singleSelectedType == BasicObject::TypeTerrain || s.singleSelectedType == BasicObject::TypeMesh));
      break;
    case EnableRule::kLastRender: enabler.Enable(s.shown && s.lastRenderShown); break;
    case EnableRule::kUndo: enabler.Enable(s.shown && s.undoAvailable); break;
    case EnableRule::kSave: enabler.Enable(s.shown && s.modified); break;
    case EnableRule::kAllViews: enabler.Enable(s.allViewsShown); break;
    case EnableRule::kStoredCamera: {
      // Ids step by 100 from 10124: 10324 gives k 2, the third stored camera, shown as its name
      // with Ctrl+2.
      const int k = (enabler.Id() - 10124) / 100;
      const bool exists = k <= 9 && k < static_cast<int>(s.storedCameras.size());
      enabler.Enable(s.shown && exists);
      if (exists) {
        char text[64];
        std::snprintf(text, sizeof text, "%s\tCtrl+%d", s.storedCameras[static_cast<std::size_t>(k)].c_str(), k);
        enabler.SetText(text);
      }
      // The check is set on both paths, so a slot without a camera also gets a fresh state.
      enabler.SetCheck(k == s.activeStoredCamera);
      break;
    }
    case EnableRule::kObjectInformation:
      enabler.Enable(s.shown);
      enabler.SetCheck(s.informationPanelsShown);
      break;
    case EnableRule::kResumeRender: enabler.Enable(s.resumable && s.shown); break;
  }
  return true;
}
