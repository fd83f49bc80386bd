/*
 * Checks drops against scenes written out as text, so that one string comparison covers order,
 * nesting and layers. DropScene builds a small fixed scene with its rows, and the table test runs
 * each drop on a fresh one, comparing the text, the message boxes, the undo state and the
 * selection. A random test looks instead for broken parents, lost or doubled objects and wrong
 * layer ranges. The material tests follow a dropped material into the scene's list, undo it, and
 * feed in blocks that do not read as a material.
 */
#include "app/panels/row_drops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/panels/object_list.h"
#include "app/panels/panels_test_scene.h"
#include "app/test_support/recording_ui.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/aggregate.h"
#include "engine/materials/texture.h"
#include "engine/foundation/memory_block.h"

namespace {

using namespace panels_test;

// 0:a,b,G(c,H(d)),K(e),camera 1:f; G and H expanded, K collapsed.
struct DropScene {
  SceneDocument document;
  std::map<std::string, BasicObject*> named;
  // Declared after document, so it is destroyed first and its pointer stays valid for its whole
  // life.
  ObjectListModel model{&document};

  DropScene() {
    Add(Sphere("a"), 0);
    Add(Sphere("b"), 0);
    Add(GroupOf("G", {Sphere("c"), GroupOf("H", {Sphere("d")}, true)}, true), 0);
    Add(GroupOf("K", {Sphere("e")}, false), 0);
    Add(Named(new TCamera, "camera"), 0);
    Add(Sphere("f"), 1);
    // Comes after the last Add, so that the rows cover all the objects above.
    model.Fill();
  }
  void Add(BasicObject* object, int layer) {
    Name(object);
    // Position -1 puts the object at the end of its layer, so the order of the Add calls is the
    // order in the scene text.
    document.AddObject(object, -1, layer);
  }
  // Goes down into groups, so that nested objects such as d can be found too. Names must be
  // unique, as a second object of the same name would replace the first in the map.
  void Name(BasicObject* object) {
    named[object->name] = object;
    if (auto* aggregate = dynamic_cast<TAggregate*>(object))
      for (BasicObject* child : *aggregate->GetPointerToList()) Name(child);
  }
  // Layer rows answer to "layer 0", "layer 1" and so on, object rows to the object's name. The
  // result is -1 when no row matches, as for an object inside a collapsed group.
  int Row(const std::string& name) const {
    const auto& items = model.Rows().Items;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      if (items[i].Kind == TListItem::kLayer && name == "layer " + std::to_string(items[i].Level)) return i;
      if (items[i].ObjectOf() && name == items[i].ObjectOf()->name) return i;
    }
    return -1;
  }
  std::vector<int> Rows(const std::vector<std::string>& names) const {
    std::vector<int> rows;
    for (const std::string& name : names) rows.push_back(Row(name));
    // DropRows keeps the objects in order only for ascending rows, so the order in which a case
    // lists its names does not matter.
    std::sort(rows.begin(), rows.end());
    return rows;
  }
};

TEST(DropRows, DropCases) {
  // One drop: the names of the dragged rows and of the target, then the scene text, return value
  // and message texts expected afterwards. An empty target means an index that is no row.
  struct Case {
    const char* name;
    std::vector<std::string> dragged;
    std::string target;
    bool copy;
    std::string after;
    // Whether the drop was accepted, not whether anything moved: a group dropped on its own child
    // gives true with the scene unchanged.
    bool dropped;
    std::vector<std::string> boxes;
  };
  // Each layer that holds objects is written as its number, a colon and its top-level objects,
  // with a group's children in brackets.
  const std::string start = "0:a,b,G(c,H(d)),K(e),camera 1:f";
  // Two results need a second look. H dropped on c leaves G, finds c at index 0 and returns at
  // index 1, so the text equals the start although H did move. The copy of G dropped on the
  // expanded H becomes H's first child, ahead of d, and holds a whole c,H(d) of its own, while the
  // original G stays where it was.
  const Case cases[] = {
      {"onto a layer row: the top of the layer, in their order", {"a", "b"}, "layer 1", false,
       "0:G(c,H(d)),K(e),camera 1:a,b,f", true, {}},
      {"onto a later object: each lands after it, though each leaving moves it", {"a", "b"}, "K", false,
       "0:G(c,H(d)),K(e),a,b,camera 1:f", true, {}},
      {"onto a collapsed group: after it at the top level", {"f"}, "K", false, "0:a,b,G(c,H(d)),K(e),f,camera",
       true, {}},
      {"onto an expanded group: its first children", {"a", "b"}, "G", false, "0:G(a,b,c,H(d)),K(e),camera 1:f",
       true, {}},
      {"onto a row inside a group: after it in that group", {"a"}, "c", false, "0:b,G(c,a,H(d)),K(e),camera 1:f",
       true, {}},
      {"the camera stays out of a group, the rest still go in", {"a", "camera"}, "c", false,
       "0:b,G(c,a,H(d)),K(e),camera 1:f", true, {"The camera cannot be grouped with other objects."}},
      {"with Ctrl copies go and the originals stay", {"a", "b"}, "layer 1", true,
       "0:a,b,G(c,H(d)),K(e),camera 1:a,b,f", true, {}},
      {"with Ctrl a top-level camera is moved, not copied", {"camera"}, "layer 1", true,
       "0:a,b,G(c,H(d)),K(e) 1:camera,f", true, {}},
      {"a group never goes into its own child", {"G"}, "d", false, start, true, {}},
      {"nor into an expanded group below it", {"G"}, "H", false, start, true, {}},
      {"a group may go into a group beside it", {"H"}, "c", false, "0:a,b,G(c,H(d)),K(e),camera 1:f", true, {}},
      {"a copy of a group may go into its own child", {"G"}, "H", true,
       "0:a,b,G(c,H(G(c,H(d)),d)),K(e),camera 1:f", true, {}},
      {"a selected target drops nothing", {"a", "b"}, "b", false, start, false, {}},
      {"no row drops nothing", {"a"}, "", false, start, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingUi ui;
    // A fresh scene for each case, since a drop changes the objects and leaves the row indices out
    // of date.
    DropScene scene;
    const std::vector<int> dragged = scene.Rows(c.dragged);
    // DropRows takes its rows as an argument and does not read the document's selection; it is set
    // here only for the selection checks below. The rows are used as indices unchecked, so every
    // dragged name in the table needs a visible row.
    for (int row : dragged)
      if (BasicObject* object = scene.model.Rows().Items[row].ObjectOf()) scene.document.SetObjectSelected(object, true);
    // 1000 lies far beyond the rows of this small scene, so IsRow turns it down.
    const int target = c.target.empty() ? 1000 : scene.Row(c.target);
    EXPECT_EQ(DropRows(scene.document, scene.model.Rows(), dragged, target, c.copy, false), c.dropped);
    EXPECT_EQ(SceneText(scene.document), c.after);
    EXPECT_EQ(ui.Texts(), c.boxes);
    EXPECT_TRUE(scene.document.UndoAvailable);  // whether or not anything moved
    // Copies are never selected; moved objects keep their selection.
    for (BasicObject* object : *scene.document.SelectedObjects)
      EXPECT_TRUE(std::find(c.dragged.begin(), c.dragged.end(), std::string(object->name)) != c.dragged.end());
    // A copy bears its original's name and would pass the check above even if it were selected;
    // the count shows that no copy was added and no moved object dropped out.
    EXPECT_EQ(scene.document.SelectedObjects->Count(), static_cast<int>(c.dragged.size()));
  }
}

TEST(DropRows, RefusedDragsAndPropertyTargetsMoveNothing) {
  RecordingUi ui;
  DropScene scene;
  const std::string start = SceneText(scene.document);
  // A copy of the rows, so that a property row can be put in below without changing the model.
  TreeRows rows = scene.model.Rows();
  // The mixed depths a and c: the drag is refused from its start.
  EXPECT_FALSE(RowsDraggable(rows, scene.Rows({"a", "c"})));
  // The layer row has no depth of its own and does not clash with a and b, which share depth 1.
  EXPECT_TRUE(RowsDraggable(rows, scene.Rows({"layer 0", "a", "b"})));
  EXPECT_FALSE(RowsDraggable(rows, {}));
  // The target f is a good one and is not selected, so the refused flag alone stops this drop.
  EXPECT_FALSE(DropRows(scene.document, rows, scene.Rows({"a", "c"}), scene.Row("f"), false, true));
  // The new row goes in directly below f. Row still searches the model's own rows, but f keeps its
  // index in both, so the same sum names the property row as the target in the next call.
  rows.InsertItem(TListItem::PropertyRow(0, 2, 5, 0, scene.named["f"]), scene.Row("f") + 1);
  EXPECT_FALSE(DropRows(scene.document, rows, scene.Rows({"a"}), scene.Row("f") + 1, false, false));
  EXPECT_EQ(SceneText(scene.document), start);
}

TEST(DropMaterial, UndoGivesBackTheOldMaterialsWithTheOldList) {
  SceneDocument document;
  // The two materials get the indices 0 and 1 and differ in scale, so the search for an equal one
  // can tell them apart.
  for (float scale : {1.0f, 2.0f}) {
    auto* material = new Texture;
    material->scale = scale;
    document.Scene.materials->Add(material);
  }
  Sph* a = Sphere("a");
  Sph* b = Sphere("b");
  // a starts on material 1 and b stays on 0, so a wrong restore of a would show.
  a->SetTexture(1);
  document.AddObject(a, -1, 0);
  document.AddObject(b, -1, 0);
  document.SaveUndo(nullptr);  // an older snapshot, which the drop must replace
  Texture dropped;
  dropped.scale = 7;
  EXPECT_FALSE(DropMaterial(document, dropped));  // nothing selected
  EXPECT_EQ(document.Scene.materials->Count(), 2);
  document.SetObjectSelected(a, true);
  EXPECT_TRUE(DropMaterial(document, dropped));
  EXPECT_EQ(document.Scene.materials->Count(), 3);
  BasicObject* now = document.Scene.objects->At(0);
  // The dropped material equals neither of the two, so it is appended at index 2; b was not
  // selected and keeps 0.
  EXPECT_EQ(now->GetTexture(), 2u);
  EXPECT_EQ(b->GetTexture(), 0u);
  document.RestoreUndo();
  EXPECT_EQ(document.Scene.materials->Count(), 2);
  // The objects are looked up by position after the undo. Index 2 no longer exists in the restored
  // list, so a has to be back on 1.
  EXPECT_EQ(document.Scene.objects->At(0)->GetTexture(), 1u);
  // An equal material is reused.
  document.SetObjectSelected(document.Scene.objects->At(1), true);
  Texture equal;
  equal.scale = 2;
  // Scale 2 equals the material at index 1: b moves from 0 to 1 and the list does not grow.
  EXPECT_TRUE(DropMaterial(document, equal));
  EXPECT_EQ(document.Scene.materials->Count(), 2);
  EXPECT_EQ(document.Scene.objects->At(1)->GetTexture(), 1u);
}

// Random move and copy drops on random scenes keep the object tree whole.
TEST(DropRows, RandomDropsKeepTheTreeWhole) {
  // 150 scenes with four drops each. The generator yields the same numbers for the same seed, so
  // the seed in the trace is enough to repeat a failure.
  for (unsigned seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RecordingUi ui;
    std::mt19937 rng(seed);
    SceneDocument document;
    FillRandomScene(document, rng, 3);
    // The objects present before the first drop. Copies come and go into the count below, but each
    // of these has to stay in the scene exactly once.
    std::set<BasicObject*> originals;
    for (BasicObject* object : *document.Scene.objects) {
      std::vector<BasicObject*> tree;
      CollectTree(object, tree);
      originals.insert(tree.begin(), tree.end());
    }
    for (int drop = 0; drop < 4; ++drop) {
      // Built anew for each drop, because the one before may have moved the objects its rows
      // pointed to.
      ObjectListModel model(&document);
      model.Fill();
      const auto& items = model.Rows().Items;
      const int count = static_cast<int>(items.size());
      // All dragged rows share one depth from 1 to 3, as a permitted drag requires. When the draw
      // picks no row, RowsDraggable is false and the drop is refused.
      const int level = 1 + static_cast<int>(rng() % 3);
      std::vector<int> dragged;
      for (int i = 0; i < count; ++i)
        if (items[i].Kind != TListItem::kLayer && items[i].Level == level && rng() % 3 == 0) dragged.push_back(i);
      // Any row may come up, including a layer row, a dragged row or one inside a dragged group,
      // so the refusals are exercised as well.
      const int target = static_cast<int>(rng() % count);
      const bool copy = rng() % 3 == 0;
      DropRows(document, model.Rows(), dragged, target, copy, !RowsDraggable(model.Rows(), dragged));

      const TPaysage& scene = document.Scene;
      std::map<BasicObject*, int> seen;
      for (int i = 0; i < scene.objects->Count(); ++i) {
        BasicObject* object = scene.objects->At(i);
        EXPECT_EQ(object->parent, nullptr);
        const int layer = static_cast<int>(object->GetLayer());
        // An object of layer k has to lie from layerStart[k] up to, but not including,
        // layerStart[k + 1].
        EXPECT_LE(scene.layerStart[layer], i);
        EXPECT_LT(i, scene.layerStart[layer + 1]);
        std::vector<BasicObject*> tree;
        CollectTree(object, tree);
        // An assertion that ends the test at once, since the checks and drops after it make no
        // sense on a tree that loops.
        ASSERT_LT(tree.size(), 20000u) << "a cycle";
        for (BasicObject* o : tree) {
          ++seen[o];
          if (auto* aggregate = dynamic_cast<TAggregate*>(o)) {
            for (BasicObject* child : *aggregate->GetPointerToList()) EXPECT_EQ(child->parent, o);
          }
        }
      }
      // A lost object is not in the map, so the lookup adds it with 0 and fails; one held in two
      // places counts 2.
      for (BasicObject* original : originals) EXPECT_EQ(seen[original], 1) << original->name;
      // Covers the copies too, which are not among the originals.
      for (const auto& [object, times] : seen) EXPECT_EQ(times, 1) << object->name;
      // Together with the next two checks this makes the layers' ranges run from 0 to the object
      // count without a gap.
      EXPECT_EQ(scene.layerStart[0], 0);
      for (int k = 0; k < TPaysage::kLayers; ++k) EXPECT_LE(scene.layerStart[k], scene.layerStart[k + 1]);
      EXPECT_EQ(scene.layerStart[TPaysage::kLayers], scene.objects->Count());
    }
  }
}

}  // namespace

namespace {

// A material as a drag carries it: its file's bytes in a block of their size.
std::unique_ptr<MemoryBlock> MaterialBlock(Texture& material) {
  const std::vector<std::uint8_t> bytes = MaterialFileBytes(material);
  EXPECT_FALSE(bytes.empty());
  auto block = std::make_unique<MemoryBlock>(bytes.size());
  // The lock refers to the block on the heap, which stays in place when the pointer is returned,
  // and it ends with the function.
  BlockLock lock(*block);
  std::copy(bytes.begin(), bytes.end(), lock.As<std::uint8_t>());
  return block;
}

}  // namespace

TEST(DropMaterial, ABlockReadsAsTheMaterialOrChangesNothing) {
  struct Case {
    const char* name;
    bool select;
    // Damages the block before the drop; null leaves it as it is.
    std::function<void(MemoryBlock&)> spoil;
    bool dropped;
  };
  // The last two cases spoil a valid block, once by halving it and once by its first byte. XOR
  // with a value other than zero always changes that byte, whatever it was.
  const Case cases[] = {
      {"a material's bytes", true, nullptr, true},
      {"nothing selected", false, nullptr, false},
      {"cut short", true, [](MemoryBlock& b) { b.Resize(b.Size() / 2); }, false},
      {"another header", true, [](MemoryBlock& b) { BlockLock lock(b); lock.As<char>()[0] ^= 0x55; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneDocument document;
    // Takes index 0, so the dropped material lands at 1 and a's change from 0 to 1 can be seen.
    document.Scene.materials->Add(new Texture);
    Sph* a = Sphere("a");
    document.AddObject(a, -1, 0);
    if (c.select) document.SetObjectSelected(a, true);
    Texture material;
    material.scale = 5;
    std::unique_ptr<MemoryBlock> block = MaterialBlock(material);
    if (c.spoil) c.spoil(*block);
    EXPECT_EQ(DropMaterialBlock(document, *block), c.dropped);
    // Has to stop the test on failure, because the material at index 1 is read further down.
    ASSERT_EQ(document.Scene.materials->Count(), c.dropped ? 2 : 1);
    EXPECT_EQ(document.Scene.objects->At(0)->GetTexture(), c.dropped ? 1u : 0u);
    if (c.dropped) {
      EXPECT_EQ(document.Scene.materials->At(1)->scale, 5);
    }
  }
}
