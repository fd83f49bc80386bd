/*
 * Exercises the scene document's selection, undo, insertion and name numbering with no window
 * behind it. The undo cases share one path: build a small scene, note its state, call SaveUndo
 * before the change, edit or delete objects, call RestoreUndo and compare. Where materials are
 * purged in between, a hook passes the deleted indices to MaterialPurged, which RestoreUndo needs
 * to raise the lowered indices again. An object must leave the tree through RemoveObject before it
 * is deleted, and after an undo the scene may hold copies in place of the objects a test created.
 */
#include "app/scenewindow/scene_document.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/scenewindow/scene_deleters.h"
#include "app/shell/material_purge.h"
#include "app/test_support/record_bytes.h"
#include "app/test_support/recording_ui.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/group.h"
#include "engine/geometry/light_directional.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/sphere.h"
#include "engine/materials/texture.h"

namespace {

using record_bytes::Record;

// The scale serves as the material's identity: the tests tell materials apart by it after a purge
// or an undo has moved their indices.
Texture* MaterialOf(float value) {
  auto* t = new Texture;
  t->scale = value;
  return t;
}

// A scene of two layers: layer 0 a sphere and a group of two spheres,
// layer 1 a sphere; three materials.
struct Document : SceneDocument {
  // The constructor's argument is the material index: a uses 0, child1 uses 1, child2 and b use 2.
  // The purge case depends on a being the sole user of material 0.
  Sph* a = new Sph(0);
  Group* group = nullptr;
  Sph* child1 = new Sph(1);
  Sph* child2 = new Sph(2);
  Sph* b = new Sph(2);

  Document() {
    for (float v : {10.0f, 20.0f, 30.0f}) Scene.materials->Add(MaterialOf(v));
    ObjectsList children;
    children.Add(child1);
    children.Add(child2);
    group = new Group(&children);
    // Position -1 appends within the layer, so the top-level indices are a 0, group 1 and b 2; the
    // cases below rely on these numbers.
    EXPECT_TRUE(AddObject(a, -1, 0));
    EXPECT_TRUE(AddObject(group, -1, 0));
    EXPECT_TRUE(AddObject(b, -1, 1));
  }
  // One record per top-level object in array order, so comparing two results checks the count, the
  // order and the contents together, but not which pointers the scene holds.
  std::vector<record_bytes::Bytes> Records() {
    std::vector<record_bytes::Bytes> out;
    for (BasicObject* o : *Scene.objects) out.push_back(Record(o, false));
    return out;
  }
  // Copies one entry more than there are layers, because a layer ends where the next one starts
  // and the last needs an end too.
  std::vector<int> Layers() { return {Scene.layerStart, Scene.layerStart + TPaysage::kLayers + 1}; }
};

struct EdgeCase {
  const char* name;
  std::function<void(Document&)> check;
};

TEST(SceneDocument, SelectionAndUndoEdgeCases) {
  const EdgeCase cases[] = {
      {"undo after moving a child of a group restores the whole group",
       [](Document& d) {
         // Taken before the snapshot, as the state the undo has to reproduce.
         const auto before = d.Records();
         ObjectsList moved;
         moved.Add(d.child1);
         d.SaveUndo(&moved);
         d.child1->MoveOf(5, 0, 0, nullptr);
         d.RemoveObject(d.child2);  // the group changes shape too
         DeleteObjectDeferred(d.child2);
         d.RestoreUndo();
         EXPECT_EQ(d.Records(), before);
         // Pointers to a listed object, or to the group around it, are stale after RestoreUndo, so
         // look objects up in the scene again.
         EXPECT_NE(d.Scene.objects->At(1), d.group);  // the copy took its place
       }},
      {"a group listed with its children is copied once",
       [](Document& d) {
         const auto before = d.Records();
         ObjectsList listed;
         // One child stands before its group and one after it, so duplicates are caught whether
         // the group or its child comes first.
         for (BasicObject* o : {static_cast<BasicObject*>(d.child2), static_cast<BasicObject*>(d.group),
                                static_cast<BasicObject*>(d.child1)})
           listed.Add(o);
         d.SaveUndo(&listed);
         ASSERT_EQ(d.UndoCopies->GetItemsInContainer(), 1);  // a second copy would be lost
         EXPECT_EQ(d.UndoScene.objects->At(1), d.UndoCopies->At(0));
         d.child1->MoveOf(5, 0, 0, nullptr);
         d.RestoreUndo();
         EXPECT_EQ(d.Records(), before);
       }},
      {"undo after deleting brings objects back in their layers, at their indices, with their materials",
       [](Document& d) {
         const auto before = d.Records();
         const auto layers = d.Layers();
         ObjectsList gone;
         gone.Add(d.a);
         gone.Add(d.b);
         d.SaveUndo(&gone);
         // Both objects were listed in the snapshot, so UndoScene holds copies of them and
         // deleting the originals leaves the undo usable.
         for (BasicObject* o : {static_cast<BasicObject*>(d.a), static_cast<BasicObject*>(d.b)}) {
           d.RemoveObject(o);
           DeleteObjectDeferred(o);
         }
         // The purge removes material 0, now unused: the group's indices drop.
         PurgeHooks hooks;
         // Without this hook the document would not learn which index went, and the group's
         // lowered indices could not be raised again.
         hooks.materialDeleted = [&d](int index) { d.MaterialPurged(index); };
         PurgeUnusedMaterials(d.Scene, hooks);
         ASSERT_EQ(d.PurgedMaterials(), std::vector<int>{0});
         // With a and b gone, the group still uses materials 1 and 2. Removing 0 shifts them down,
         // so child1 goes from 1 to 0.
         EXPECT_EQ(d.child1->TObject3D::GetTexture(), 0u);
         d.RestoreUndo();
         EXPECT_EQ(d.Records(), before);
         EXPECT_EQ(d.Layers(), layers);
         // The group was not listed, so it is shared and not copied: this is the same child1, its
         // index raised from 0 back to 1.
         EXPECT_EQ(d.child1->TObject3D::GetTexture(), 1u);
         EXPECT_EQ(d.Scene.materials->GetItemsInContainer(), 3);
       }},
      {"undo after creating removes the new object",
       [](Document& d) {
         const auto before = d.Records();
         // A null list means a snapshot without copies, which is enough when the coming edit only
         // adds an object.
         d.SaveUndo(nullptr);
         EXPECT_TRUE(d.AddObject(new Sph(0), -1, -1));
         d.RestoreUndo();
         EXPECT_EQ(d.Records(), before);
         // Undo has one level, and restoring uses it up.
         EXPECT_FALSE(d.UndoAvailable);
       }},
      {"a second undo does nothing",
       [](Document& d) {
         d.SaveUndo(nullptr);
         d.AddObject(new Sph(0), -1, -1);
         d.RestoreUndo();
         const auto after = d.Records();
         d.AddObject(new Sph(0), -1, -1);
         d.RestoreUndo();
         // The first undo takes the scene back to 3 objects and the second sphere makes 4. The
         // second RestoreUndo has no snapshot left and must leave that sphere in place.
         EXPECT_EQ(d.Scene.objects->GetItemsInContainer(), 4);
         (void)after;
       }},
      {"after undo nothing is selected",
       [](Document& d) {
         d.SetObjectSelected(d.a, true);
         d.SetObjectSelected(d.child1, true);
         // The list passed in is the live selection, so the copies are made from objects that are
         // selected at that moment.
         d.SaveUndo(d.SelectedObjects);
         d.RestoreUndo();
         EXPECT_TRUE(d.SelectedObjects->IsEmpty());
         EXPECT_TRUE(d.WalkList->IsEmpty());
         // Emptying the lists is not enough: the flag on each object has to be cleared too,
         // including on copies that took an original's place.
         for (BasicObject* o : *d.Scene.objects) EXPECT_FALSE(o->IsSelected());
       }},
      {"selecting an object twice lists it once",
       [](Document& d) {
         d.SetObjectSelected(d.a, true);
         d.SetObjectSelected(d.a, true);
         EXPECT_EQ(d.SelectedObjects->GetItemsInContainer(), 1);
         EXPECT_EQ(d.WalkList->GetItemsInContainer(), 1);
         d.SetObjectSelected(d.a, false);
         d.SetObjectSelected(d.a, false);  // a missing entry is ignored
         EXPECT_TRUE(d.SelectedObjects->IsEmpty());
         EXPECT_FALSE(d.a->IsSelected());
       }},
      {"a listed object outside the tree is skipped",
       [](Document& d) {
         // Listed first and never added to the scene, so the snapshot has to pass over it and
         // still go on to copy b.
         Sph stray(0);
         ObjectsList listed;
         listed.Add(&stray);
         listed.Add(d.b);
         d.SaveUndo(&listed);
         ASSERT_NE(d.UndoCopies, nullptr);
         EXPECT_EQ(d.UndoCopies->GetItemsInContainer(), 1);
         EXPECT_NE(d.UndoScene.objects->At(2), d.b);
         // Objects that were not listed stay shared: the same pointer stands in both scenes.
         EXPECT_EQ(d.UndoScene.objects->At(0), d.a);
       }},
      {"two listed objects under one group give one copy of it",
       [](Document& d) {
         ObjectsList listed;
         listed.Add(d.child1);
         listed.Add(d.child2);
         d.SaveUndo(&listed);
         ASSERT_EQ(d.UndoCopies->GetItemsInContainer(), 1);
         EXPECT_EQ(d.UndoScene.objects->At(1), d.UndoCopies->At(0));
       }},
      {"deleting an object the undo copy shares drops the undo",
       [](Document& d) {
         // Nothing is copied here, so UndoScene refers to b itself and would point to a freed
         // object once b is deleted; the whole snapshot is dropped instead.
         d.SaveUndo(nullptr);
         d.RemoveObject(d.b);
         DeleteObjectDeferred(d.b);
         EXPECT_FALSE(d.UndoAvailable);
         EXPECT_TRUE(d.UndoScene.objects->IsEmpty());
         d.RestoreUndo();  // nothing to restore: the other objects stay
         EXPECT_EQ(d.Scene.objects->GetItemsInContainer(), 2);
       }},
      {"removing a group's child leaves the group with the other",
       [](Document& d) {
         d.RemoveObject(d.child1);
         EXPECT_EQ(d.group->GetPointerToList()->GetItemsInContainer(), 1);
         // A removed child is detached and belongs to the caller again, hence the delete at the
         // end of this case.
         EXPECT_EQ(d.child1->parent, nullptr);
         EXPECT_EQ(d.GetChangeFlags(), 0xFFu);
         delete d.child1;
       }},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh document for each case keeps their edits apart. A failing ASSERT returns only from
    // its own lambda, so the remaining cases still run.
    Document d;
    c.check(d);
  }
}

// The camera and one light are listed in the snapshot; the other light is moved only as a side
// effect of the camera's move. Undo must shift the unlisted light back in place, while the listed
// one comes back as its copy and must not be shifted as well.
TEST(SceneDocument, LightsThatFollowTheCameraComeBackWithIt) {
  Document d;
  auto* camera = new TCamera;
  auto* follower = new TDirectionLight;
  auto* restored = new TDirectionLight;
  follower->pointsAtCamera = restored->pointsAtCamera = 1;
  follower->center = {100, 0, 0};
  restored->center = {0, 100, 0};
  for (BasicObject* o : {static_cast<BasicObject*>(camera), static_cast<BasicObject*>(follower),
                         static_cast<BasicObject*>(restored)})
    d.AddObject(o, -1, 2);
  ObjectsList changed;
  changed.Add(camera);
  changed.Add(restored);
  d.SaveUndo(&changed);
  TDrawInfo info;
  info.scene = &d.Scene;
  camera->MoveOf(10, 0, 0, &info);  // moves the lights that follow it
  restored->MoveOf(0, 5, 0, &info);
  d.RestoreUndo();
  // The objects were appended to layer 2 in the order camera, follower, restored, so they stand at
  // offsets 0, 1 and 2 from its start.
  auto* lightAfter = static_cast<TDirectionLight*>(d.Scene.objects->At(d.Scene.layerStart[2] + 1));
  auto* restoredAfter = static_cast<TDirectionLight*>(d.Scene.objects->At(d.Scene.layerStart[2] + 2));
  EXPECT_EQ(lightAfter, follower);
  EXPECT_NEAR(lightAfter->center.x, 100, 1e-9);
  EXPECT_NEAR(restoredAfter->center.y, 100, 1e-9);
  // A copy that was also shifted back with the camera would show an x other than 0 here.
  EXPECT_NEAR(restoredAfter->center.x, 0, 1e-9);
}

TEST(SceneDocument, AddingWithoutALayerToTakeTheObjectShowsTheMessageOnce) {
  RecordingUi ui;
  Document d;
  const auto layers = d.Layers();
  // Layer -1 means the active layer, so it fails when that is -1 too and works when it is 7. An
  // explicit 3 needs no active layer, while 8, -2 and 100 are refused even though layer 2 is
  // active.
  const struct {
    int activeLayer, layer;
    bool added;
  } cases[] = {{-1, -1, false}, {-1, 3, true}, {2, 8, false}, {2, -2, false}, {2, 100, false}, {7, -1, true}};
  for (const auto& c : cases) {
    d.Scene.activeLayer = c.activeLayer;
    const std::size_t boxes = ui.Boxes().size();
    Sph* sphere = new Sph(0);
    const int count = d.Scene.objects->GetItemsInContainer();
    EXPECT_EQ(d.AddObject(sphere, -1, c.layer), c.added) << c.activeLayer << " " << c.layer;
    EXPECT_EQ(d.Scene.objects->GetItemsInContainer(), count + (c.added ? 1 : 0));
    if (c.added) continue;
    // A refused object was not taken over, so the caller still has to delete it.
    delete sphere;
    ASSERT_EQ(ui.Boxes().size(), boxes + 1);
    EXPECT_EQ(ui.Boxes().back().text, SceneDocument::kNoActiveLayerText);
    EXPECT_EQ(ui.Boxes().back().flags & kMbIconMask, static_cast<unsigned>(kMbIconError));
  }
  // Entry 8 is the end of layer 7, the last one, so both accepted spheres raise it, the one in
  // layer 3 as well as the one in layer 7.
  EXPECT_EQ(d.Scene.layerStart[8], layers[8] + 2);
}

TEST(SceneDocument, NumberingNamesTheSecondAndLaterObjectsOfAType) {
  TEnvironment& environment = EngineEnvironment();
  // The environment is shared by the whole program, so the preference is put back at the end. The
  // checks are EXPECT, which lets a failure still reach that line.
  const std::uint8_t saved = environment.AutoNumberPrimitives;
  environment.AutoNumberPrimitives = 1;
  SceneDocument d;
  const char* names[3];
  std::string kept[3];
  for (int i = 0; i < 3; ++i) {
    Sph sphere(0);
    d.NumberObjectName(&sphere);
    // The sphere dies at the end of each round, so its name is copied out first.
    kept[i] = sphere.name;
    names[i] = kept[i].c_str();
  }
  EXPECT_STREQ(names[0], "Sphere");
  EXPECT_STREQ(names[1], "Sphere 2");
  EXPECT_STREQ(names[2], "Sphere 3");  // deleting the others lowered nothing

  TPlant plant;
  plant.SetName("A very long species name");  // 23 characters kept
  d.Scene.nameCounters[BasicObject::TypePlant] = 9;
  d.NumberObjectName(&plant);
  EXPECT_STREQ(plant.name, "A very long species nam");  // "... 10" cut at 23
  TPlant fir;
  fir.SetName("Fir");
  d.NumberObjectName(&fir);
  // The counter went from 9 to 10 for the long name although its number was cut off, so this plant
  // gets 11.
  EXPECT_STREQ(fir.name, "Fir 11");

  environment.AutoNumberPrimitives = 0;
  Sph plain(0);
  d.NumberObjectName(&plain);
  EXPECT_STREQ(plain.name, "Sphere");
  // With the preference off the counter does not move either: 3 is left from the three spheres
  // above.
  EXPECT_EQ(d.Scene.nameCounters[BasicObject::TypeSphere], 3);
  environment.AutoNumberPrimitives = saved;
}

// The purge lowers the indices of a mesh's faces and a plant's parts; an
// undo taken before it gives every part its material back: its own index,
// or one of a material equal to its own where the purge merged them.
TEST(SceneDocument, UndoAfterAPurgeGivesMeshesAndPlantsTheirMaterialsBack) {
  // Faces and parts hold indices into materials. In the first case 20 is unused: the purge leaves
  // 10 and 30, index 2 drops to 1, and undo raises it to 2 again. The third also merges its two
  // equal materials, so there the values shown are compared and not the indices.
  struct Case {
    std::vector<float> materials;
    std::vector<std::uint16_t> faces, parts;
  } cases[] = {
      {{10, 20, 30}, {0, 2, 2}, {2, 0}},
      {{10, 20, 30, 40}, {3, 0}, {3}},
      {{10, 20, 30, 30}, {0, 2, 3}, {2, 3}},  // 30 twice: merged
      {{20, 10, 20, 30}, {3, 2}, {1, 2}},
  };
  for (const Case& c : cases) {
    SceneDocument d;
    for (float v : c.materials) d.Scene.materials->Add(MaterialOf(v));
    auto* mesh = new TMesh;
    mesh->AllocateSections(3, 0, static_cast<std::uint32_t>(c.faces.size()), 0);
    {
      MeshLock lock(*mesh);
      for (std::size_t f = 0; f < c.faces.size(); ++f) lock->faces3[f].material = c.faces[f];
    }
    auto* plant = new TPlant;
    for (std::uint16_t index : c.parts) {
      PlantCylinder part;
      part.material = index;
      plant->AddCylinder(part);
    }
    ASSERT_TRUE(d.AddObject(mesh, -1, 0));
    ASSERT_TRUE(d.AddObject(plant, -1, 0));
    // What each face and part of the scene's mesh and plant (the undo's
    // copies once it ran) shows: its material's value.
    const auto shown = [&] {
      std::vector<float> out;
      const auto value = [&](std::uint16_t i) {
        // An index past the end gives -1, which matches no material, so a wrong index fails the
        // comparison instead of reading outside the list.
        return i < d.Scene.materials->GetItemsInContainer() ? d.Scene.materials->At(i)->scale : -1;
      };
      auto* m = static_cast<TMesh*>(d.Scene.objects->At(0));
      auto* p = static_cast<TPlant*>(d.Scene.objects->At(1));
      {
        MeshLock lock(*m);
        for (std::uint32_t f = 0; f < m->face3Count; ++f) out.push_back(value(lock->faces3[f].material));
      }
      PlantLock lock(*p);
      for (std::uint32_t i = 0; i < p->cylinderCount; ++i) out.push_back(value(p->cylinders[i].material));
      return out;
    };
    const std::vector<float> before = shown();
    // The snapshot of an edit of both: copies of them wait in the undo.
    ObjectsList edited;
    edited.Add(mesh);
    edited.Add(plant);
    d.SaveUndo(&edited);
    PurgeHooks hooks;
    hooks.materialDeleted = [&d](int index) { d.MaterialPurged(index); };
    PurgeUnusedMaterials(d.Scene, hooks);
    // Makes sure the purge removed something; otherwise the undo would have no indices to raise.
    EXPECT_LT(d.Scene.materials->GetItemsInContainer(), static_cast<int>(c.materials.size()));
    EXPECT_EQ(shown(), before) << "after the purge";
    d.RestoreUndo();
    EXPECT_EQ(d.Scene.materials->GetItemsInContainer(), static_cast<int>(c.materials.size()));
    EXPECT_EQ(shown(), before) << "after the undo";
  }
}

}  // namespace
