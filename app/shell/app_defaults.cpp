/*
 * Fills the program-wide settings at start-up: the engine is bound first, then the help path, kind
 * table, terrain defaults and random seed follow. The record and the help path are function-local
 * statics, created at first use and shared by every caller.
 */
#include "app/shell/app_defaults.h"

#include <thread>

#include "app/editors/terrain/terrain_settings.h"
#include "app/scenewindow/scene_deleters.h"
#include "app/shell/kind_table.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/rotation.h"
#include "runtime/kor_random.h"

namespace {
std::string& HelpPath() {
  static std::string path;
  return path;
}
}  // namespace

AppDefaultsRecord& AppDefaults() {
  static AppDefaultsRecord record;
  return record;
}

const std::string& HelpFilePath() { return HelpPath(); }

void SetTerrainDefaults() {
  ResetMapAltitudeColors();
  ResetFractalAmplitudes();
  ResetAddedFunction();
  NoiseDistributionFilter() = FiltreNumerique();
  TerrainAltitudeFilter() = FiltreNumerique();
}

void SetAppDefaults(SceneWindow* window, bool* flag, const std::string& programFolder, unsigned seed) {
  AppDefaultsRecord& d = AppDefaults();
  // The engine releases what the program made through the program's own
  // deleters, which respect the drawing thread; this is the GUI thread.
  SetGuiThreadId(std::this_thread::get_id());
  Connect(d.environment, window, flag, DeleteObjectDeferred, DeleteListItemDeferred, DeleteTextureCallback,
          DeleteFonction3DCallback);
  // The slash is added here, so the folder comes without one: "/home/u/kor" gives
  // "/home/u/kor/kor2.hlp".
  HelpPath() = programFolder + "/kor2.hlp";
  (void)CosTable();
  FillKindTable(KindTable());
  SetTerrainDefaults();
  // Seeded last, so the numbers drawn after the return start from seed.
  KorSrand(seed);
}
