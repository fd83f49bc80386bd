#include "app/editors/terrain/terrain_editor.h"
#include "app/platform/ui_context.h"

#include "app/platform/message_box.h"

namespace {

constexpr const char* kNotBuiltText =
    "The terrain editor is not built yet.\n\nOK keeps the terrain as it is; Cancel discards it.";

}  // namespace

TDialogPrinc::TDialogPrinc(Terrain* terrain, int, int, int, TWindow* owner, const char* resourceName)
    : terrain_(terrain), owner_(owner), resourceName_(resourceName ? resourceName : "") {}

int TDialogPrinc::Execute() {
  return ShowMessage(ProgramTitle(), kNotBuiltText, kMbOkCancel | kMbIconInformation) == kIdOk ? kIdOk : kIdCancel;
}
