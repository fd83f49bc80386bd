/*
 * Checks how a scene's layers, objects and animated properties are flattened into TListItem rows,
 * by working the rows out a second time from the object tree. Visit produces the expected order,
 * ExpectOrder compares it with the rows under test, and CheckConnectors derives pictures and
 * connector bits from HasLaterSibling and DepthOf. Two tests run this over 60 seeded random
 * scenes, one through ObjectListModel and one driving TreeRows directly. The others use small
 * hand-built scenes for layer pictures, row accessors, equality and toggling.
 */
#include "app/panels/tree_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/panels/object_list.h"
#include "app/panels/panels_test_scene.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/group.h"
#include "engine/geometry/sphere.h"

namespace {

using namespace panels_test;

// Objects with a chosen number of animated properties.
struct PropertySphere : Sph {
  int properties = 0;
  int CountAnimProperties() override { return properties; }
};
struct PropertyGroup : Group {
  int properties = 0;
  int CountAnimProperties() override { return properties; }
};

// The count, 0 to 3, is drawn before the branch, so both kinds use up one random number. With 0 an
// expanded sphere adds no rows.
BasicObject* MakeWithProperties(std::mt19937& rng, bool aggregate) {
  const int properties = static_cast<int>(rng() % 4);
  if (aggregate) {
    auto* group = new PropertyGroup;
    group->properties = properties;
    return group;
  }
  auto* sphere = new PropertySphere;
  sphere->properties = properties;
  return sphere;
}

// The siblings that follow object: later children of its aggregate, or
// later objects of its layer.
bool HasLaterSibling(const SceneDocument& document, BasicObject* object) {
  // A null parent also gives a null cast, so top-level objects fall through to the layer test.
  if (auto* parent = dynamic_cast<TAggregate*>(object->parent)) {
    ObjectsList* list = parent->GetPointerToList();
    return list->Find(object) < list->Count() - 1;
  }
  const int at = document.Scene.objects->Find(object);
  // layerStart[n + 1] is where the next layer begins, so the last object of layer n sits one
  // before it. If the next layer starts at 5, index 4 gives 4 < 4: no later sibling.
  return at < document.Scene.layerStart[object->GetLayer() + 1] - 1;
}

// The depth of an object in the object list: 1 at the top level.
int DepthOf(BasicObject* object) {
  int depth = 1;
  for (BasicObject* o = object->parent; o; o = o->parent) ++depth;
  return depth;
}

// One row as the tree predicts it. object is null on layer and property rows, matching ObjectOf(),
// and property is -1 on anything but a property row.
struct Expected {
  int kind;
  BasicObject* object;
  int property;
  int level;
  BasicObject* parent;
};

// Depth first, written from the tree alone: a row, then (when expanded)
// its properties where shown, then its children. Below the top level only
// aggregates expand by themselves.
void Visit(BasicObject* object, int level, bool top, bool properties, std::vector<Expected>& out) {
  auto* aggregate = dynamic_cast<TAggregate*>(object);
  out.push_back({aggregate ? TListItem::kAggregate : TListItem::kObject, object, -1, level, object->parent});
  // An expanded top-level sphere opens only when properties are shown; the same sphere inside a
  // group stays a single row even with its flag set.
  const bool expands = object->GetDroppedDown() && (aggregate || (top && properties));
  if (!expands) return;
  // An aggregate at level 1 with two properties and one plain child gives four rows: itself,
  // properties 0 and 1, then the child, the last three at level 2.
  if (properties)
    for (int j = 0; j < object->CountAnimProperties(); ++j)
      out.push_back({TListItem::kProperty, nullptr, j, level + 1, object});
  if (aggregate)
    for (BasicObject* child : *aggregate->GetPointerToList()) Visit(child, level + 1, false, properties, out);
}

// Checks Image and Lines of every row against the tree: + 4 exactly on
// last children, bit k of Lines iff the ancestor at depth k + 1 has a
// later sibling.
void CheckConnectors(const SceneDocument& document, const std::vector<TListItem>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TListItem& row = rows[i];
    SCOPED_TRACE("row " + std::to_string(i));
    if (row.Kind == TListItem::kLayer) continue;
    if (row.Kind == TListItem::kProperty) {
      const int count = row.Parent->CountAnimProperties();
      // The last property takes the corner, 5, even when children of the same aggregate follow it.
      EXPECT_EQ(row.Image, row.Property == count - 1 ? 5 : 1);
    } else {
      const bool last = !HasLaterSibling(document, row.Object);
      int base = 1;
      // Base pictures are 1 for a plain object, 3 for a collapsed aggregate and 4 for an expanded
      // one; on last children they become 5, 7 and 8.
      if (row.Kind == TListItem::kAggregate) base = row.Object->GetDroppedDown() ? 4 : 3;
      EXPECT_EQ(row.Image, base + (last ? 4 : 0));
      EXPECT_EQ(row.Level, DepthOf(row.Object));
    }
    // The ancestors of the row, by depth.
    std::vector<BasicObject*> ancestors(row.Level + 1, nullptr);
    BasicObject* o = row.Kind == TListItem::kProperty ? row.Parent : row.Object->parent;
    // Slot d receives the ancestor at depth d and slot 0 stays null. at() throws if the row's
    // Level is too small for its real depth.
    for (; o; o = o->parent) ancestors.at(DepthOf(o)) = o;
    for (int k = 0; k < 32; ++k) {
      const bool expected = k + 1 < row.Level && HasLaterSibling(document, ancestors[k + 1]);
      EXPECT_EQ((row.Lines >> k) & 1u, expected ? 1u : 0u) << "bit " << k;
    }
  }
}

void ExpectOrder(const std::vector<TListItem>& rows, const std::vector<Expected>& expected) {
  // A size mismatch leaves this helper before the loop can index past the shorter list; the
  // calling test carries on.
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(rows[i].Kind, expected[i].kind);
    EXPECT_EQ(rows[i].Level, expected[i].level);
    if (expected[i].kind == TListItem::kLayer) continue;
    EXPECT_EQ(rows[i].ObjectOf(), expected[i].object);
    EXPECT_EQ(rows[i].Property, expected[i].property);
    EXPECT_EQ(rows[i].Parent, expected[i].parent);
  }
}

TEST(TreeRows, ObjectListRowsOfRandomScenesFollowTheTree) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    SceneDocument document;
    FillRandomScene(document, rng);
    ObjectListModel model(&document);
    model.Fill();
    std::vector<Expected> expected;
    for (int k = 0; k < TPaysage::kLayers; ++k) {
      // On a layer row Level holds the layer number, not a depth, so k is expected there.
      expected.push_back({TListItem::kLayer, nullptr, -1, k, nullptr});
      if (!document.Scene.layerShown[k]) continue;
      for (BasicObject* object : LayerObjects(document, k)) Visit(object, 1, false, false, expected);
    }
    ExpectOrder(model.Rows().Items, expected);
    CheckConnectors(document, model.Rows().Items);
  }
}

// An owner that shows properties, as the time line does: it lists the
// top-level objects itself and expands those whose flag is set.
TEST(TreeRows, PropertyRowsComeFirstAndTheLastIsACorner) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    SceneDocument document;
    FillRandomScene(document, rng, 3, MakeWithProperties);
    TreeRows rows(true);
    rows.SceneWindow = &document;
    std::vector<Expected> expected;
    const int count = document.Scene.objects->Count();
    for (int i = 0; i < count; ++i) {
      BasicObject* object = document.Scene.objects->At(i);
      const bool last = !HasLaterSibling(document, object);
      // Taken anew for each object, since the previous expansion may have added rows.
      const int at = static_cast<int>(rows.Items.size());
      rows.InsertItem(TListItem::ObjectRow(object, 1, ObjectImage(object, last), 0, nullptr), at);
      // The second argument supplies the Lines of the rows below: bit 0 is set when this top-level
      // object has a later sibling. Expanded aggregates further down are opened by the same call.
      if (object->GetDroppedDown()) rows.ExpandItem(at, last ? 0 : 1, object);
      Visit(object, 1, true, true, expected);
    }
    ExpectOrder(rows.Items, expected);
    CheckConnectors(document, rows.Items);
  }
}

TEST(TreeRows, RowsOfOneLayer) {
  struct Case {
    const char* name;
    std::function<void(SceneDocument&)> build;
    int layer;
    std::vector<int> images;  // the layer row's first
    int expandReturns;        // ExpandItem's result on the layer row
  };
  const Case cases[] = {
      {"an empty layer shows the empty box whatever its flag and expands to nothing",
       [](SceneDocument& d) { d.Scene.layerShown[2] = 1; }, 2, {9}, 0},
      {"a collapsed layer shows its plus; the owner decides whether to expand it", [](SceneDocument& d) {
         d.AddObject(Sphere("a"), -1, 0);
         d.Scene.layerShown[0] = 0;
       }, 0, {10, 5}, 1},
      {"the last object takes the corner; a collapsed group its plus, an expanded one its minus",
       [](SceneDocument& d) {
         d.AddObject(GroupOf("g", {Sphere("b")}, false), -1, 0);
         d.AddObject(GroupOf("h", {Sphere("c"), Sphere("d")}, true), -1, 0);
       }, 0, {11, 3, 8, 1, 5}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneDocument document;
    c.build(document);
    TreeRows rows(false);
    rows.SceneWindow = &document;
    // LayerMark answers 9 for an empty layer, 10 for a collapsed one and 11 for an open one.
    rows.InsertItem(TListItem::LayerRow(document.Scene.layerNames[c.layer], c.layer, rows.LayerMark(c.layer)), 0);
    // The result is the number of rows added, nested ones included: g, h, c and d make 4 in the
    // last case.
    EXPECT_EQ(rows.ExpandItem(0, 0, nullptr), c.expandReturns);
    std::vector<int> images;
    for (const TListItem& row : rows.Items) images.push_back(row.Image);
    EXPECT_EQ(images, c.images);
  }
}

TEST(TreeRows, KindKeepsObjectLayerNameAndPropertyApart) {
  SceneDocument document;
  Sph* sphere = Sphere("s");
  document.AddObject(sphere, -1, 3);
  const TListItem layer = TListItem::LayerRow(document.Scene.layerNames[5], 5, 9);
  const TListItem property = TListItem::PropertyRow(2, 2, 1, 0, sphere);
  const TListItem object = TListItem::ObjectRow(sphere, 1, 1, 7, nullptr);
  EXPECT_EQ(layer.ObjectOf(), nullptr);
  EXPECT_EQ(property.ObjectOf(), nullptr);
  EXPECT_EQ(object.ObjectOf(), sphere);
  EXPECT_EQ(layer.GetLayer(), 5);
  // A property row answers with the layer of its parent, here the sphere in layer 3.
  EXPECT_EQ(property.GetLayer(), 3);
  EXPECT_EQ(object.GetLayer(), 3);
  EXPECT_EQ(layer.GetLevel(), 0);
  EXPECT_EQ(property.GetLevel(), 2);
  // Lines is left out of row equality, while Image takes part in it.
  TListItem otherLines = object;
  otherLines.Lines = 0;
  EXPECT_EQ(otherLines, object);
  TListItem otherImage = object;
  otherImage.Image = 5;
  EXPECT_FALSE(otherImage == object);
}

TEST(TreeRows, ToggleFlipsTheFlagsAndLeavesTheRows) {
  SceneDocument document;
  Group* group = GroupOf("g", {Sphere("a")}, false);
  document.AddObject(group, -1, 0);
  // Both passes work on the same group, collapsed at first: the first pass opens it and the second
  // closes it, hence !properties below.
  for (bool properties : {false, true}) {
    SCOPED_TRACE(properties ? "properties shown" : "no properties");
    TreeRows rows(properties);
    rows.SceneWindow = &document;
    rows.InsertItem(TListItem::LayerRow(document.Scene.layerNames[0], 0, 11), 0);
    rows.InsertItem(TListItem::ObjectRow(group, 1, 7, 0, nullptr), 1);
    rows.InsertItem(TListItem::ObjectRow(group->GetPointerToList()->At(0), 2, 5, 0, group), 2);
    // Toggling a property row must change nothing: had it flipped its parent, the child's flag
    // would end the second pass where it began.
    rows.InsertItem(TListItem::PropertyRow(0, 3, 5, 0, group->GetPointerToList()->At(0)), 3);
    const auto before = rows.Items;
    const bool shown = document.Scene.layerShown[0];
    const bool childDropped = group->GetPointerToList()->At(0)->GetDroppedDown();
    for (int row = 0; row < 4; ++row) rows.ToggleItem(row);
    EXPECT_NE(document.Scene.layerShown[0] != 0, shown);
    EXPECT_EQ(group->GetDroppedDown(), !properties);  // toggled once per pass
    EXPECT_EQ(group->GetPointerToList()->At(0)->GetDroppedDown(), properties ? !childDropped : childDropped);
    EXPECT_EQ(rows.Items, before);
  }
}

}  // namespace
