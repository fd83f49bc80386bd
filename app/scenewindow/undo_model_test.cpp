// Random editing against a model: at each snapshot the model keeps a deep
// copy of the scene; after each undo the scene must equal that copy. Objects
// are compared by their record bytes with every material index replaced by
// the first material equal to the one it names, since a purge merges twins.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/scenewindow/material_indices.h"
#include "app/scenewindow/scene_deleters.h"
#include "app/scenewindow/scene_document.h"
#include "app/shell/material_purge.h"
#include "app/test_support/record_bytes.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/copy_object.h"
#include "engine/geometry/group.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace {

using Bytes = record_bytes::Bytes;

// What two states are compared by: the record of each object, the scale of each material, and the
// layer boundaries. Materials made here differ in nothing but their scale, so the scale is enough
// to identify one.
struct Snapshot {
  std::vector<Bytes> objects;
  std::vector<float> materials;
  std::vector<int> layerStart;
};

// Rewrites the material indices in place, going down through aggregates to their children, so it
// must be given a copy and never an object of the scene.
void Canonicalize(BasicObject* object, TPaysage& scene) {
  auto* solid = dynamic_cast<TObject3D*>(object);
  if (!solid) return;
  if (auto* aggregate = dynamic_cast<TAggregate*>(solid)) {
    for (BasicObject* child : *aggregate->GetPointerToList()) Canonicalize(child, scene);
    return;
  }
  const int count = scene.materials->GetItemsInContainer();
  auto canonical = [&](unsigned index) -> unsigned {
    // An index past the list names no material, so it is kept and still shows up in the
    // comparison.
    if (index >= static_cast<unsigned>(count)) return index;
    return static_cast<unsigned>(scene.FindMaterial(*scene.materials->At(static_cast<int>(index))));
  };
  // The own index of a mesh or plant names no use (its faces and parts do):
  // the purge moves it to the next material, which no undo can tell apart.
  if (ForEachPartMaterial(solid, [&](std::uint16_t& m) { m = static_cast<std::uint16_t>(canonical(m)); }))
    solid->TObject3D::SetTexture(0);
  else
    solid->TObject3D::SetTexture(canonical(solid->TObject3D::GetTexture()));
}

Snapshot Take(TPaysage& scene) {
  // With scales 1, 2, 2 a sphere using material 2 is recorded with 1, the first equal one. The
  // record is therefore the same before and after a purge merges the twins.
  Snapshot s;
  for (BasicObject* object : *scene.objects) {
    BasicObject* copy = nullptr;
    CopyObject(&copy, object);
    Canonicalize(copy, scene);
    s.objects.push_back(record_bytes::Record(copy, false));
    delete copy;
  }
  for (Texture* material : *scene.materials) s.materials.push_back(material->scale);
  // The array has one entry more than there are layers, hence the + 1 in the end pointer.
  s.layerStart.assign(scene.layerStart, scene.layerStart + TPaysage::kLayers + 1);
  return s;
}

void ExpectSame(const Snapshot& a, const Snapshot& b) {
  EXPECT_EQ(a.materials, b.materials);
  EXPECT_EQ(a.layerStart, b.layerStart);
  // Stops here on different counts, because the loop indexes both lists by the size of the first.
  ASSERT_EQ(a.objects.size(), b.objects.size());
  for (std::size_t i = 0; i < a.objects.size(); ++i) {
    std::size_t at = 0;
    while (at < a.objects[i].size() && at < b.objects[i].size() && a.objects[i][at] == b.objects[i][at]) ++at;
    EXPECT_EQ(a.objects[i], b.objects[i]) << "object " << i << ", first difference at byte " << at;
  }
}

Texture* MaterialOf(float value) {
  auto* t = new Texture;
  t->scale = value;
  return t;
}

// Edits a document at random and keeps the state at its last snapshot in model_. Every edit that
// changes objects goes through Snap first, so the model and the document's undo state describe the
// same moment.
class Editor {
 public:
  explicit Editor(unsigned seed) : random_(seed) {
    for (float v : {1.0f, 2.0f, 3.0f}) d_.Scene.materials->Add(MaterialOf(v));
  }

  void Step() {
    // Creation has two of the six outcomes, so scenes tend to grow. A step may do nothing, such as
    // a deletion in an empty scene.
    switch (random_() % 6) {
      case 0:
      case 1: Create(); break;
      case 2: Delete(); break;
      case 3: MoveChild(); break;
      case 4: Purge(); break;
      case 5: Undo(); break;
    }
  }
  int Undos() const { return undos_; }

 private:
  // n must be above zero, or the remainder divides by zero; the callers make sure there is
  // something to pick from.
  int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

  // Must run before the edit. changing lists the objects about to be altered or removed, and null
  // stands for a pure addition. A new snapshot replaces the model, since one undo step is kept.
  void Snap(ObjectsList* changing) {
    d_.SaveUndo(changing);
    model_ = Take(d_.Scene);
  }

  // An index of a material: an existing one, a twin of one, or a new one.
  unsigned MaterialIndex() {
    TArray<Texture*>& materials = *d_.Scene.materials;
    const int choice = Pick(4);
    // New scales come from 10 to 12 only, so even these materials soon have twins for a purge to
    // merge.
    if (choice == 0) materials.Add(MaterialOf(static_cast<float>(10 + Pick(3))));
    if (choice == 1) materials.Add(MaterialOf(materials.At(Pick(materials.GetItemsInContainer()))->scale));
    if (choice <= 1) return static_cast<unsigned>(materials.GetItemsInContainer() - 1);
    if (choice == 2 && Pick(2)) materials.Add(MaterialOf(99));  // left unused
    return static_cast<unsigned>(Pick(materials.GetItemsInContainer()));
  }

  BasicObject* NewLeaf() {
    if (Pick(3) == 0) {
      auto* mesh = new TMesh;
      const int faces = 1 + Pick(3);
      mesh->AllocateSections(3, 0, static_cast<std::uint32_t>(faces), 0);
      MeshLock lock(*mesh);
      // Each face draws its own material, so one mesh can use several, some of them twins.
      for (int f = 0; f < faces; ++f) lock->faces3[f].material = static_cast<std::uint16_t>(MaterialIndex());
      return mesh;
    }
    auto* sphere = new Sph(MaterialIndex());
    sphere->MoveOf(static_cast<float>(Pick(100)), 0, 0, nullptr);
    return sphere;
  }

  void Create() {
    // Comes before the leaves are made, because picking their materials can add to the list, and
    // the undo has to take those away again.
    Snap(nullptr);
    BasicObject* object;
    if (Pick(3) == 0) {
      ObjectsList children;
      for (int i = 0, n = 1 + Pick(3); i < n; ++i) children.Add(NewLeaf());
      object = new Group(&children);
    } else {
      object = NewLeaf();
    }
    ASSERT_TRUE(d_.AddObject(object, -1, Pick(3)));
  }

  // A top-level object or a child of a group.
  BasicObject* AnyObject(bool childOnly) {
    std::vector<BasicObject*> all;
    for (BasicObject* o : *d_.Scene.objects) {
      if (!childOnly) all.push_back(o);
      if (auto* group = dynamic_cast<TAggregate*>(o))
        for (BasicObject* child : *group->GetPointerToList()) all.push_back(child);
    }
    // The empty case is answered first, as Pick must not be called with 0.
    return all.empty() ? nullptr : all[static_cast<std::size_t>(Pick(static_cast<int>(all.size())))];
  }

  void Delete() {
    BasicObject* object = AnyObject(false);
    if (!object) return;
    ObjectsList listed;
    listed.Add(object);
    // A child of a group is listed itself, not its group, so the undo must also bring back an
    // object from inside an aggregate.
    Snap(&listed);
    d_.RemoveObject(object);
    DeleteObjectDeferred(object);
  }

  void MoveChild() {
    BasicObject* child = AnyObject(true);
    if (!child) return;
    ObjectsList listed;
    listed.Add(child);
    Snap(&listed);
    child->MoveOf(1, 2, 3, nullptr);
    // Can append a material after the snapshot, so undoing the move must restore the material list
    // as well as the child.
    if (auto* solid = dynamic_cast<TObject3D*>(child)) solid->SetTexture(MaterialIndex());
  }

  void Purge() {
    PurgeHooks hooks;
    // Tells the document of every material index that goes, so its undo state can follow. A purge
    // takes no snapshot here: an undo after it must still give the state from before the last
    // edit.
    hooks.materialDeleted = [this](int index) { d_.MaterialPurged(index); };
    PurgeUnusedMaterials(d_.Scene, hooks);
  }

  void Undo() {
    if (!d_.UndoAvailable) return;
    d_.RestoreUndo();
    ++undos_;
    ExpectSame(Take(d_.Scene), *model_);
    // The snapshot is used up, so the model is dropped with it. The next undo relies on
    // UndoAvailable staying false until Snap has filled the model again.
    model_.reset();
  }

  std::mt19937 random_;
  SceneDocument d_;
  std::optional<Snapshot> model_;
  int undos_ = 0;
};

TEST(UndoModel, RandomEditsUndoToTheSnapshot) {
  int undos = 0;
  for (unsigned round = 0; round < 60; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    // Each round has its own fixed seed, so the round number in a failure message is enough to
    // repeat the same sequence.
    Editor editor(20261217 + round);
    // Ends at the first failure, since further edits would start from a scene that already differs
    // from the model.
    for (int step = 0; step < 40 && !testing::Test::HasFailure(); ++step) editor.Step();
    undos += editor.Undos();
    if (testing::Test::HasFailure()) break;
  }
  // 60 rounds of 40 steps are 2400, of which about 400 draw an undo, and some of those find no
  // snapshot. The bound catches a run that hardly tested anything.
  EXPECT_GT(undos, 100);  // the sequences did undo
}

}  // namespace
