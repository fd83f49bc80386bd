#pragma once
// For render tests of the scene window: an orange sphere 20 units up in the
// sun, seen from a camera at the origin looking up; answers the camera.
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"
#include "engine/test_support/shading_materials.h"

inline TCamera* AddSunlitSphere(TPaysage& scene) {
  auto* material = new Texture;
  MakeOneColour(*material, Rgb(230, 140, 60));
  scene.materials->Add(material);
  auto* camera = new TCamera(nullptr);
  camera->center = {0, 0, 0};
  camera->normal = {0, 0, 1};
  scene.objects->Add(camera);
  auto* sphere = new Sph(0);
  sphere->Scale(3, 3, 3, nullptr, false);
  sphere->center = {0, 0, 20};
  scene.objects->Add(sphere);
  auto* sun = new TDirectionLight;
  sun->colour = {1.0f, 0.95f, 0.85f};
  sun->normal = Normalized(VECTEUR{0.5, -0.6, 1});
  scene.objects->Add(sun);
  return camera;
}
