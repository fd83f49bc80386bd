#pragma once
// For the geometry tests: a render context over a scene whose materials are
// stand-ins carrying the two flags the ray queries obey.
#include <memory>
#include <vector>

#include "draw_info.h"
#include "material_flags.h"
#include "paysage.h"
#include "ray.h"

struct FakeMaterial {
  MaterialFlags flags;
};

inline MaterialFlags ReadFakeMaterial(const Texture& t) { return reinterpret_cast<const FakeMaterial&>(t).flags; }

// Material i of the scene has flags[i]; rendering is set.
class TestScene {
 public:
  explicit TestScene(std::vector<MaterialFlags> flags = {{}}) : materials_(flags.size()) {
    SetMaterialFlagsReader(ReadFakeMaterial);
    list_ = std::make_unique<TArray<Texture*>>(1, 0, 1);
    for (std::size_t i = 0; i < flags.size(); ++i) {
      materials_[i].flags = flags[i];
      list_->Add(reinterpret_cast<Texture*>(&materials_[i]));
    }
    scene.materials = list_.get();
    info.scene = &scene;
    info.rendering = true;
  }
  ~TestScene() { SetMaterialFlagsReader(nullptr); }
  TestScene(const TestScene&) = delete;
  TestScene& operator=(const TestScene&) = delete;

  TPaysage scene;
  TDrawInfo info;

 private:
  std::vector<FakeMaterial> materials_;
  std::unique_ptr<TArray<Texture*>> list_;
};

inline Ray MakeRay(VECTEUR origin, VECTEUR direction) {
  Ray r;
  r.origin = origin;
  r.direction = direction;
  return r;
}
