#pragma once
// The terrain editor on one terrain, run modally: OK keeps what was done to
// the terrain, Cancel throws the terrain away (the caller's choice). Until
// the editor itself is built, running it asks plainly whether to keep the
// terrain as it stands.
#include <string>

class TWindow;
class Terrain;

class TDialogPrinc {
 public:
  TDialogPrinc(Terrain* terrain, int mapId, int altitudeId, int shadedId, TWindow* owner, const char* resourceName);
  TDialogPrinc(const TDialogPrinc&) = delete;
  TDialogPrinc& operator=(const TDialogPrinc&) = delete;

  // kIdOk or kIdCancel.
  int Execute();

  Terrain* EditedTerrain() const { return terrain_; }

 private:
  Terrain* terrain_;
  TWindow* owner_;
  std::string resourceName_;
};
