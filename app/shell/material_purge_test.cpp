/*
 * Runs the material purge on small scenes and compares the result with a plain version of the same
 * steps on vectors of ints. ExpectPurgeAsTheModel purges a copy of a Model with ReferencePurge,
 * builds a Scene of engine objects from the untouched Model, purges that one too, and compares
 * materials, current index, reported deletions and the indices each object holds. The fixed cases
 * and the seeded random scenes go through it; the last test drives the editor hook by itself.
 * Objects are matched by position, so Scene::leaves must keep the order of Model::objects.
 */
#include "app/shell/material_purge.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "app/test_support/recording_ui.h"
#include "engine/foundation/objects_list.h"
#include "engine/foundation/paysage.h"
#include "engine/geometry/group.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace {

// A scene described plainly: each material by a value (equal values, equal
// materials), each object by its kind and the indices it holds.
enum Kind { kSphere, kMesh, kPlant, kLight };
// Every index, current included, must name an existing material, because ReferencePurge reads
// materials[current] unchecked.
struct Model {
  std::vector<int> materials;
  struct Object {
    Kind kind;
    std::vector<int> indices;  // a sphere or light: one; a mesh: its faces; a plant: its parts
    bool inGroup = false;
  };
  std::vector<Object> objects;
  int current = 0;
  int deletions = 0;
};

// The purge as the steps read, on the plain model.
// deletedAt: each deleted material's index at its deletion.
void ReferencePurge(Model& m, std::vector<int>& deletedAt) {
  const int n = static_cast<int>(m.materials.size());
  // Done before the merge, while the positions are still the old ones. With {10, 20, 10} and
  // current 2 the first equal value is at 0, so current becomes 0; a current that is already the
  // first of its value stays.
  for (int i = 0; i < m.current; ++i)
    if (m.materials[i] == m.materials[m.current]) {
      m.current = i;
      break;
    }
  // With i rising, a later duplicate goes straight to the first of its value: in {10, 10, 10} the
  // uses of 1 and 2 both move to 0 at i = 0, and i = 1 finds none left.
  for (int i = 0; i < n; ++i)
    for (int k = i + 1; k < n; ++k)
      if (m.materials[i] == m.materials[k])
        for (auto& o : m.objects)
          if (o.kind != kLight)
            for (int& index : o.indices)
              if (index == k) index = i;
  // The position advances only past a material that stays; after a deletion the next material has
  // moved into the same place and is examined there.
  for (int at = 0; at < static_cast<int>(m.materials.size());) {
    bool used = false;
    for (auto& o : m.objects)
      if (o.kind != kLight)
        for (int index : o.indices) used = used || index == at;
    // The size is read afresh each time, so the material left at the end survives even without a
    // user.
    if (used || m.materials.size() <= 1) {
      ++at;
      continue;
    }
    // Lights are renumbered here although they count neither in the merge nor as users. An index
    // equal to the deleted position is left alone; only a light can hold one.
    for (auto& o : m.objects)
      for (int& index : o.indices)
        if (index > at) --index;
    // The current material names the same material after the purge, the one
    // before it when it went.
    if (m.current > at || (m.current == at && at != 0)) --m.current;
    m.materials.erase(m.materials.begin() + at);
    ++m.deletions;
    deletedAt.push_back(at);
  }
}

// Two calls with the same value give equal materials, since no other field is touched; that is how
// the model's duplicates become mergeable.
Texture* MaterialOf(int value) {
  auto* t = new Texture;
  t->scale = static_cast<float>(value);  // a field the comparison of materials reads
  return t;
}

// The same scene built from engine objects.
struct Scene {
  // Must stay ahead of the two references below, which are initialised from it in declaration
  // order.
  TPaysage scene;  // owns what the lists hold
  ObjectsList& objects = *scene.objects;
  TArray<Texture*>& materials = *scene.materials;
  std::vector<TObject3D*> leaves;  // in model order

  explicit Scene(const Model& m) {
    for (int v : m.materials) materials.Add(MaterialOf(v));
    Group* group = nullptr;
    for (const auto& o : m.objects) {
      TObject3D* object = nullptr;
      switch (o.kind) {
        case kSphere: object = new Sph(static_cast<unsigned>(o.indices[0])); break;
        case kLight: {
          auto* light = new TPointLight;
          light->TObject3D::SetTexture(static_cast<unsigned>(o.indices[0]));
          object = light;
          break;
        }
        case kMesh: {
          auto* mesh = new TMesh;
          // The faces must exist before the lock is used to write them. The third argument is the
          // number of faces that Indices later reads back as face3Count.
          mesh->AllocateSections(3, 0, static_cast<std::uint32_t>(o.indices.size()), 0);
          MeshLock lock(*mesh);
          for (std::size_t f = 0; f < o.indices.size(); ++f) lock->faces3[f].material = static_cast<std::uint16_t>(o.indices[f]);
          object = mesh;
          break;
        }
        case kPlant: {
          auto* plant = new TPlant;
          for (int index : o.indices) {
            PlantCylinder part;
            part.material = static_cast<std::uint16_t>(index);
            plant->AddCylinder(part);
          }
          object = plant;
          break;
        }
      }
      leaves.push_back(object);
      // All grouped objects share one Group, which enters the scene's list where the first of them
      // would have stood. The list's order can thus differ from the model's, which is why leaves
      // is kept separately.
      if (o.inGroup) {
        if (!group) {
          group = new Group;
          objects.Add(group);
        }
        group->children->Add(object);
      } else {
        objects.Add(object);
      }
    }
  }
  std::vector<int> Values() {
    std::vector<int> values;
    for (int i = 0; i < materials.GetItemsInContainer(); ++i) values.push_back(static_cast<int>(materials.At(i)->scale));
    return values;
  }
  // The kind must be the one the object was built with, as the casts rely on it. Indices come out
  // in the order the constructor stored them, so they compare directly with the model's vector.
  std::vector<int> Indices(std::size_t i, Kind kind) {
    std::vector<int> out;
    TObject3D* leaf = leaves[i];
    if (kind == kMesh) {
      auto* mesh = static_cast<TMesh*>(leaf);
      MeshLock lock(*mesh);
      for (std::uint32_t f = 0; f < mesh->face3Count; ++f) out.push_back(lock->faces3[f].material);
    } else if (kind == kPlant) {
      auto* plant = static_cast<TPlant*>(leaf);
      PlantLock lock(*plant);
      for (std::uint32_t c = 0; c < plant->cylinderCount; ++c) out.push_back(plant->cylinders[c].material);
    } else {
      out.push_back(static_cast<int>(leaf->TObject3D::GetTexture()));
    }
    return out;
  }
};

void ExpectPurgeAsTheModel(const Model& model, const char* what) {
  SCOPED_TRACE(what);
  Model expected = model;
  std::vector<int> deletedAt;
  ReferencePurge(expected, deletedAt);
  Scene s(model);
  std::int32_t current = model.current;
  int deletions = 0;
  PurgeHooks hooks;
  hooks.currentMaterial = &current;
  std::vector<int> reported;
  hooks.materialDeleted = [&](int index) {
    ++deletions;
    reported.push_back(index);
  };
  PurgeUnusedMaterials(s.scene, hooks);
  EXPECT_EQ(s.Values(), expected.materials);
  EXPECT_EQ(current, expected.current);
  EXPECT_EQ(deletions, expected.deletions);
  // Compares the positions in order, not just their number: three unused materials and no objects
  // must report 0, 0, since the second has moved to 0 by then.
  EXPECT_EQ(reported, deletedAt);
  for (std::size_t i = 0; i < model.objects.size(); ++i)
    EXPECT_EQ(s.Indices(i, model.objects[i].kind), expected.objects[i].indices) << "object " << i;
}

TEST(MaterialPurge, TheCasesOfTheStepsAsAPlainModelGivesThem) {
  // Two equal materials used by different objects: the second goes and every
  // user of it, part and face included, uses the first; later indices drop by one.
  ExpectPurgeAsTheModel({{10, 20, 10, 30}, {{kSphere, {0}}, {kMesh, {2, 3, 2}}, {kPlant, {3, 2}}, {kSphere, {3}}}, 3},
                        "equal materials merge");
  // The current material follows its material down, or the one it was merged into.
  ExpectPurgeAsTheModel({{10, 20, 30}, {{kSphere, {2}}}, 2}, "the current material moves down with its own");
  // Index 2 merges into 0, for the sphere and for current; then 20 and the second 10 both go at
  // position 1, leaving {10}.
  ExpectPurgeAsTheModel({{10, 20, 10}, {{kSphere, {2}}}, 2}, "the current material follows a merge");
  ExpectPurgeAsTheModel({{10}, {{kLight, {0}}}, 0}, "the only material stays though unused");
  // 10 goes first, moving the light to 0 and the sphere to 1; then 20 goes from 0 despite the
  // light, leaving {30} with every index 0.
  ExpectPurgeAsTheModel({{10, 20, 30}, {{kLight, {1}}, {kSphere, {2}}}, 1}, "a light's index is no use");
  // 10 goes at 0 and current drops to 1; then 30, now at 1 and current itself, goes and current
  // falls back to 0. The result is {20, 40}.
  ExpectPurgeAsTheModel({{10, 20, 30, 40}, {{kSphere, {3}, true}, {kMesh, {1, 3}, true}}, 2}, "leaves inside a group");
  ExpectPurgeAsTheModel({{10, 20}, {}, 1}, "no object: all but one go");
  ExpectPurgeAsTheModel({{10, 10, 10}, {{kPlant, {2, 1, 0}}, {kMesh, {1}}}, 2}, "three equal");
}

TEST(MaterialPurge, RandomScenesAgreeWithThePlainModel) {
  // The fixed seed repeats the same scenes on every run, so a failing round can be reproduced by
  // its number.
  std::mt19937 random(20261217);
  for (int round = 0; round < 200; ++round) {
    Model m;
    const int materials = 1 + static_cast<int>(random() % 8);
    // Only four values for up to eight materials, so duplicates are frequent, and certain from
    // five materials on.
    for (int i = 0; i < materials; ++i) m.materials.push_back(static_cast<int>(random() % 4));
    const int objects = static_cast<int>(random() % 6);
    for (int o = 0; o < objects; ++o) {
      Model::Object object{static_cast<Kind>(random() % 4), {}, random() % 3 == 0};
      const int parts = object.kind == kMesh || object.kind == kPlant ? 1 + static_cast<int>(random() % 4) : 1;
      for (int p = 0; p < parts; ++p) object.indices.push_back(static_cast<int>(random() % materials));
      m.objects.push_back(object);
    }
    m.current = static_cast<int>(random() % materials);
    ExpectPurgeAsTheModel(m, ("round " + std::to_string(round)).c_str());
    if (HasFailure()) break;
  }
}

TEST(MaterialPurge, AnOpenEditorOfAMaterialThatGoesIsToldAndClosed) {
  Model m{{10, 20}, {{kSphere, {0}}}, 0};
  Scene s(m);
  RecordingUi ui;
  // Taken before the purge, while the list still holds the material; the hook recognises it by its
  // address.
  Texture* second = s.materials.At(1);
  bool closed = false;
  PurgeHooks hooks;
  hooks.findMaterialEditor = [&](Texture* material) -> std::function<void()> {
    // An empty function means that no editor shows this material, so the purge neither warns nor
    // closes anything for it.
    if (material != second) return {};
    return [&] { closed = true; };
  };
  PurgeUnusedMaterials(s.scene, hooks);
  EXPECT_TRUE(closed);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_NE(ui.Boxes()[0].text.find("You are editing a material that belongs to no material"), std::string::npos);
  EXPECT_EQ(s.materials.GetItemsInContainer(), 1);
}

}  // namespace
