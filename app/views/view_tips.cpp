/*
 * Chooses the tooltip by the order in which a press would be understood: Space first, then a
 * handle under the pointer, then Shift and Ctrl, then the nearest object or the sky. Handle texts
 * come from the message table at an offset equal to the hit code.
 */
#include "app/views/view_tips.h"

#include <algorithm>
#include <cstring>

#include "app/platform/message_box.h"
#include "app/views/hit_codes.h"
#include "app/views/tool_owner.h"
#include "app/views/view_core.h"
#include "app/views/view_picking.h"
#include "engine/foundation/basic_object.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"

namespace {
constexpr int kTipStrings = 2200;
constexpr int kLastTipCode = 17;
constexpr int kResizeGlobally = 5;
constexpr int kLockedLayer = 1;
}  // namespace

ViewTip ViewTipText(ViewCore& view, ToolOwner& owner, double x, double y, int keys, bool space, bool active) {
  if (space) return {"Move view", true};
  const int px = ClampedPixel(x), py = ClampedPixel(y);
  int h = HitTest(view, owner, px, py, active, (keys & kKeyShift) != 0);
  if (h != 0) {
    // Codes above 17 share the last text, number 2217.
    h = std::min(h, kLastTipCode);
    const char* text = MessageText(kTipStrings + h);
    ViewTip tip{text ? text : "", true};
    if (h == kResizeGlobally && (keys & kKeyCtrl)) tip.text = "Free resize";
    const ObjectsList& selection = owner.ToolSelection();
    // Comes after the Ctrl text and replaces it: a lone camera or light has its own wording with
    // or without Ctrl.
    if (h == kResizeGlobally && selection.GetItemsInContainer() == 1 && selection.At(0)) {
      const int type = selection.At(0)->type;
      if (type == BasicObject::TypeCamera) tip.text = "Camera focal";
      else if (type >= BasicObject::TypePointLight && type <= BasicObject::TypeLaserLight) tip.text = "Light power";
    }
    return tip;
  }
  TPaysage& scene = owner.ToolScene();
  // Against no selection: the object itself, not the selection it is in.
  const ObjectsList none;
  ObjectsList found;
  ObjectsAtPoint(view, scene, none, found, keys, px, py, true);
  if (keys & kKeyShift) return {"Extend selection", true};
  if (keys & kKeyCtrl) return {"Select all objects at cursor", true};
  if (!found.IsEmpty() && found.At(0)) {
    BasicObject* o = found.At(0);
    // The length is bounded because a name may fill its array with no terminating zero.
    std::string text(o->name, strnlen(o->name, BasicObject::kNameSize));
    const unsigned layer = o->GetLayer();
    // The range check comes first, as the layer indexes the status array.
    if (layer < static_cast<unsigned>(TPaysage::kLayers) && scene.layerStatus[layer] == kLockedLayer) text += " (locked)";
    return {text, true};
  }
  if (view.Kind() == ViewCamera) return {"Sky", true};
  return {"", false};
}
