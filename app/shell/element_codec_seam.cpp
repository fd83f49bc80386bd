#include "app/shell/settings_file.h"

// The element bodies come with the scene codecs; until then every entry is
// empty, so the settings file stops at its first body: the writer keeps the
// previous file and the reader keeps the defaults from there on.
const SettingsCodecs& ProgramSettingsCodecs() {
  static const SettingsCodecs codecs;
  return codecs;
}
