#pragma once
// A scene with something in every section of its file, of values the
// stored form keeps exactly (the fog thickness survives three times over
// and back), for the scene body's and the scene file's tests.
#include <cstring>

#include "engine/foundation/cloud_layer.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace scene_test {

inline void AddSphere(TPaysage& scene, unsigned layer, unsigned material, const char* name) {
  auto* sphere = new Sph(material);
  sphere->SetName(name);
  sphere->SetLayer(layer);
  scene.objects->Add(sphere);
}

inline void FillScene(TPaysage& scene) {
  AddSphere(scene, 0, 1, "Ball");
  AddSphere(scene, 3, 0, "Moon");
  scene.layerStart[0] = 0;
  for (int l = 1; l <= 3; ++l) scene.layerStart[l] = 1;
  for (int l = 4; l <= 8; ++l) scene.layerStart[l] = 2;
  for (const char* name : {"Rock", "Snow"}) {
    auto* material = new Texture();
    std::strcpy(material->name, name);
    scene.materials->Add(material);
  }
  auto* cloud = new CloudLayer();
  cloud->altitude = 2500;
  cloud->material = new Texture();
  scene.cloudLayers->Add(cloud);
  scene.SetLayerStatus(5, TPaysage::kLayerLocked);
  scene.activeLayer = 3;
  scene.layerShown[2] = 0;
  std::strcpy(scene.layerNames[4], "Trees");
  scene.AltitudeFogFalloff = -0.5f;
  scene.HazeDensity = 0.125f;
  std::strcpy(scene.sceneFileName, "Landscapes\\valley.kor");
  std::strcpy(scene.outputPicturePath, "Pictures\\valley.jpg");
  scene.storedCameras->Add(TCamera());
  (*scene.storedCameras)[0].vehicle = TCamera::Helicopter;
  scene.activeStoredCamera = 0;
  scene.nameCounters[3] = 7;
  scene.aspectPreset = 21;
  scene.renderAreaSet = 1;
  scene.renderArea[2] = 320;
  scene.currentTime = 1.5f;
  scene.frameRate = 25;
  std::strcpy(scene.animationPath, "Animations\\valley.avi");
}

}  // namespace scene_test
