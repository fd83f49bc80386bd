// The version 1.2 scene body over a scene that already holds an object and a
// material: a body that reads leaves every object on layer 0 and at least
// the water's material; one that fails leaves the scene as it was.
#include <cstdlib>

#include "app/scene/legacy_scene_body.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/materials/texture.h"
#include "fuzz/element_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return WithInputStream(data, size, [](TDataStream& in) {
    TPaysage scene;
    auto* mine = new InfinitePlane();
    mine->SetLayer(5);
    scene.objects->Add(mine);
    Texture* material = new Texture();
    scene.materials->Add(material);
    const int objects = scene.objects->Count();
    if (!ReadLegacySceneBody(scene, in)) {
      if (scene.objects->Count() != objects || (*scene.objects)[objects - 1] != mine || mine->GetLayer() != 5 ||
          scene.materials->Count() != 1 || (*scene.materials)[0] != material)
        abort();
      return;
    }
    if (scene.materials->Count() < 2 || scene.objects->Count() < objects + 3) abort();
    for (int i = 0; i < scene.objects->Count(); ++i)
      if ((*scene.objects)[i]->GetLayer() != 0) abort();
  });
}
