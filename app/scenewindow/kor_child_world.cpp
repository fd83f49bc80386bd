// The look-up of the atmosphere, camera and terrain commands.
#include "app/scenewindow/kor_child.h"

namespace {

// Stepping by 100 from 10124 to 11024 gives ten stored-camera ids, with 10224 as the second.
constexpr int kFirstStoredCamera = 10124, kLastStoredCamera = 11024, kStoredCameraStep = 100;

}  // namespace

CommandCall TKorChild::FindWorldCommand(int id) {
  // The remainder test matters because table ids lie inside the range: 10131 is 7 past a step and
  // 10279 is 55 past, so both fall through to the table.
  if (id >= kFirstStoredCamera && id <= kLastStoredCamera && (id - kFirstStoredCamera) % kStoredCameraStep == 0)
    return [this, id] { CmActivateCamera(id); };
  // Built on the first call and shared by all windows, so the window is passed to Find.
  static const ResponseTable<TKorChild> table{
      ResponseTable<TKorChild>::Command(51682, &TKorChild::CmLoadAtmosphere),
      ResponseTable<TKorChild>::Command(51683, &TKorChild::CmSaveAtmosphere),
      ResponseTable<TKorChild>::Command(10131, &TKorChild::CmStoreCamera),
      ResponseTable<TKorChild>::Command(2123, &TKorChild::CmDeleteKeyframe),
      ResponseTable<TKorChild>::Command(2124, &TKorChild::CmRunWizard),
      ResponseTable<TKorChild>::Command(107, &TKorChild::CmCreateTerrain),
      ResponseTable<TKorChild>::Command(10279, &TKorChild::CmCreateTerrainInEditor),
  };
  return table.Find(this, id, 0);
}
