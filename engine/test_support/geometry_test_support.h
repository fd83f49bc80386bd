#pragma once
// For the geometry tests: a render context over a scene whose materials carry
// the two switches the ray queries obey.
#include <memory>
#include <vector>

#include "engine/foundation/draw_info.h"
#include "engine/foundation/paysage.h"
#include "engine/foundation/ray.h"
#include "engine/geometry/material_flags.h"
#include "engine/materials/texture.h"

// Material i of the scene has flags[i]; rendering is set.
class TestScene {
 public:
  explicit TestScene(std::vector<MaterialFlags> flags = {{}}) {
    for (const MaterialFlags& f : flags) {
      auto m = std::make_unique<Texture>();
      m->oneSided = f.oneSided;
      m->castShadows = f.castShadows;
      scene.materials->Add(m.get());
      materials_.push_back(std::move(m));
    }
    info.scene = &scene;
    info.rendering = true;
  }
  ~TestScene() { scene.ForgetBorrowed(); }  // the materials are materials_
  TestScene(const TestScene&) = delete;
  TestScene& operator=(const TestScene&) = delete;

  TPaysage scene;
  TDrawInfo info;

 private:
  std::vector<std::unique_ptr<Texture>> materials_;
};

inline Ray MakeRay(VECTEUR origin, VECTEUR direction) {
  Ray r;
  r.origin = origin;
  r.direction = direction;
  return r;
}
