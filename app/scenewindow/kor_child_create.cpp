// The scene window's creation commands: primitives, infinite planes and lights.
#include "app/scenewindow/kor_child.h"
#include "app/scenewindow/object_creation.h"

// Each of these commands differs only in the kind it hands to CreateNewObject, which does the
// whole creation for this window. A new kind of object needs a method here and a row in the table
// below, or its id will not be found.
void TKorChild::CmCreateSphere() { CreateNewObject(*this, NewObjectKind::Sphere); }
void TKorChild::CmCreateCylinder() { CreateNewObject(*this, NewObjectKind::Cylinder); }
void TKorChild::CmCreateCube() { CreateNewObject(*this, NewObjectKind::Cube); }
void TKorChild::CmCreateCone() { CreateNewObject(*this, NewObjectKind::Cone); }
void TKorChild::CmCreatePyramid() { CreateNewObject(*this, NewObjectKind::Pyramid); }
void TKorChild::CmCreatePlane() { CreateNewObject(*this, NewObjectKind::Plane); }
void TKorChild::CmCreateWater() { CreateNewObject(*this, NewObjectKind::Water); }
void TKorChild::CmCreateGroundPlane() { CreateNewObject(*this, NewObjectKind::GroundPlane); }
void TKorChild::CmCreateCloudPlane() { CreateNewObject(*this, NewObjectKind::CloudPlane); }
void TKorChild::CmAddDirectionalLight() { CreateNewObject(*this, NewObjectKind::DirectionalLight); }
void TKorChild::CmAddPointLight() { CreateNewObject(*this, NewObjectKind::PointLight); }
void TKorChild::CmAddSpotLight() { CreateNewObject(*this, NewObjectKind::SpotLight); }

// Turns a command id into a call on this window. The ids have gaps and no common rule, so each is
// paired with its method by hand.
CommandCall TKorChild::FindCreateCommand(int id) {
  // Built once, on the first call, and shared by all scene windows: the rows hold pointers to
  // methods and no window.
  static const ResponseTable<TKorChild> table{
      ResponseTable<TKorChild>::Command(101, &TKorChild::CmCreateSphere),
      ResponseTable<TKorChild>::Command(102, &TKorChild::CmCreateCylinder),
      ResponseTable<TKorChild>::Command(103, &TKorChild::CmCreateCube),
      ResponseTable<TKorChild>::Command(104, &TKorChild::CmCreateCone),
      ResponseTable<TKorChild>::Command(105, &TKorChild::CmCreatePyramid),
      ResponseTable<TKorChild>::Command(11845, &TKorChild::CmCreatePlane),
      ResponseTable<TKorChild>::Command(140, &TKorChild::CmCreateWater),
      ResponseTable<TKorChild>::Command(141, &TKorChild::CmCreateGroundPlane),
      ResponseTable<TKorChild>::Command(142, &TKorChild::CmCreateCloudPlane),
      ResponseTable<TKorChild>::Command(129, &TKorChild::CmAddDirectionalLight),
      ResponseTable<TKorChild>::Command(10046, &TKorChild::CmAddPointLight),
      ResponseTable<TKorChild>::Command(10047, &TKorChild::CmAddSpotLight),
  };
  // The window is supplied only here, which ties the shared row to this instance.
  return table.Find(this, id, 0);
}
