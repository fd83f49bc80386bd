#pragma once
// For the tests and benchmarks of the panels: scenes with named objects, a
// readable picture of a scene's tree, random trees and the tree's
// invariants.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/scene/data_stream.h"
#include "app/scene/kind_files.h"
#include "app/scenewindow/scene_document.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/group.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace panels_test {

inline BasicObject* Named(BasicObject* object, const std::string& name) {
  object->SetName(name.c_str());
  return object;
}

inline Group* GroupOf(const std::string& name, std::vector<BasicObject*> children, bool expanded = true) {
  ObjectsList list;
  for (BasicObject* child : children) list.Add(child);
  auto* group = new Group(&list);
  group->SetName(name.c_str());
  group->SetDroppedDown(expanded);
  return group;
}

inline Sph* Sphere(const std::string& name) { return static_cast<Sph*>(Named(new Sph(0), name)); }

inline std::string TreeText(BasicObject* object) {
  std::string text = object->name;
  if (auto* aggregate = dynamic_cast<TAggregate*>(object)) {
    text += "(";
    bool first = true;
    for (BasicObject* child : *aggregate->GetPointerToList()) {
      text += (first ? "" : ",") + TreeText(child);
      first = false;
    }
    text += ")";
  }
  return text;
}

// "0:a,G(b,c) 1:d": each layer that holds objects, its objects and their children.
inline std::string SceneText(const SceneDocument& document) {
  std::string text;
  const TPaysage& scene = document.Scene;
  for (int k = 0; k < TPaysage::kLayers; ++k) {
    if (scene.layerStart[k] >= scene.layerStart[k + 1]) continue;
    text += (text.empty() ? "" : " ") + std::to_string(k) + ":";
    for (int i = scene.layerStart[k]; i < scene.layerStart[k + 1]; ++i)
      text += (i == scene.layerStart[k] ? "" : ",") + TreeText(scene.objects->At(i));
  }
  return text;
}

// A random object: a sphere, or a group of up to three random objects
// while depth allows, expanded or not; cameras among the top-level ones.
inline BasicObject* RandomObject(std::mt19937& rng, int depth, int& serial,
                                 const std::function<BasicObject*(std::mt19937&, bool)>& make = nullptr) {
  const std::string name = "o" + std::to_string(serial++);
  if (depth > 0 && rng() % 3 == 0) {
    std::vector<BasicObject*> children;
    for (unsigned n = rng() % 4; n > 0; --n) children.push_back(RandomObject(rng, depth - 1, serial, make));
    if (make) {
      auto* group = static_cast<TAggregate*>(make(rng, true));
      for (BasicObject* child : children) group->Add(child, kAppend);
      group->SetName(name.c_str());
      group->SetDroppedDown(rng() % 3 != 0);
      return group;
    }
    return GroupOf(name, children, rng() % 3 != 0);
  }
  BasicObject* object = make ? make(rng, false) : new Sph(0);
  object->SetDroppedDown(rng() % 2 == 0);
  return Named(object, name);
}

inline void FillRandomScene(SceneDocument& document, std::mt19937& rng, int maxDepth = 4,
                            const std::function<BasicObject*(std::mt19937&, bool)>& make = nullptr) {
  int serial = 0;
  for (int k = 0; k < TPaysage::kLayers; ++k) {
    document.Scene.layerShown[k] = rng() % 4 != 0;
    for (unsigned n = rng() % 5; n > 0; --n) document.AddObject(RandomObject(rng, maxDepth, serial, make), -1, k);
  }
  if (!make && rng() % 2) document.AddObject(Named(new TCamera, "camera"), -1, static_cast<int>(rng() % 8));
}

// Appends stored cameras of these names to the scene's list.
inline void AddStoredCameras(TPaysage& scene, std::initializer_list<const char*> names) {
  if (!scene.storedCameras) scene.storedCameras = new TArray<TCamera>;
  for (const char* name : names) {
    TCamera stored;
    stored.SetName(name);
    scene.storedCameras->Add(stored);
  }
}

// Every object under the scene's top level, each time it is met.
inline void CollectTree(BasicObject* object, std::vector<BasicObject*>& out) {
  out.push_back(object);
  if (auto* aggregate = dynamic_cast<TAggregate*>(object))
    for (BasicObject* child : *aggregate->GetPointerToList()) {
      if (out.size() > 20000) return;  // a cycle
      CollectTree(child, out);
    }
}

// A material's file bytes, as the clipboard and drags carry it; empty when
// the write fails.
inline std::vector<std::uint8_t> MaterialFileBytes(Texture& material) {
  TDataStream stream;
  stream.CreateMemory();
  std::string description = "dragged";
  if (!WriteMaterialFile(material, stream, &description)) return {};
  const std::int32_t size = stream.GetPosition();
  std::unique_ptr<MemoryBlock> block = stream.TakeBlock();
  BlockLock lock(*block);
  const auto* bytes = lock.As<std::uint8_t>();
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

}  // namespace panels_test
