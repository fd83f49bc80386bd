#pragma once
// The render settings of tests that render: the preview preset without
// anti-aliasing, nothing saved, into the main view or into "Last render".
#include "engine/foundation/environment.h"

inline void UseQuickRender(TEnvironment& env, bool intoMainView) {
  env.renderSetting = RenderUserSettings;
  env.userQuality = RenderPresetQuality(RenderPreview);
  env.userQuality.antialiasStandard = 0;
  env.RenderIntoMainView = intoMainView ? 1 : 0;
  env.SavePicture = 0;
}
