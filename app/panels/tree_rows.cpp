/*
 * Builds the rows of the tree from the scene and flips the flags that expand them. ExpandItem and
 * InsertObject call each other: the first puts in the children of a row, the second one child and,
 * if it is an expanded group, everything below it. Both hand on the index of the last row
 * inserted, which is how the next sibling lands behind a whole subtree. ToggleItem changes only
 * the scene's flags, so the rows must be rebuilt to show it.
 */
#include "app/panels/tree_rows.h"

#include <algorithm>

#include "app/scenewindow/scene_document.h"
#include "engine/foundation/basic_object.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/aggregate.h"

TListItem TListItem::LayerRow(char* name, int layer, int image) {
  TListItem row;
  row.LayerName = name;
  row.Level = static_cast<std::uint8_t>(layer);
  row.Kind = kLayer;
  row.Image = static_cast<std::uint8_t>(image);
  return row;
}

TListItem TListItem::ObjectRow(BasicObject* object, int level, int image, std::uint32_t lines, BasicObject* parent) {
  TListItem row;
  row.Object = object;
  row.Level = static_cast<std::uint8_t>(level);
  // The kind follows the real type, which is what lets ExpandItem and DropRows cast a kAggregate
  // row's object without a check.
  row.Kind = dynamic_cast<TAggregate*>(object) ? kAggregate : kObject;
  row.Image = static_cast<std::uint8_t>(image);
  row.Lines = lines;
  row.Parent = parent;
  return row;
}

TListItem TListItem::PropertyRow(int property, int level, int image, std::uint32_t lines, BasicObject* parent) {
  TListItem row;
  row.Property = property;
  row.Level = static_cast<std::uint8_t>(level);
  row.Kind = kProperty;
  row.Image = static_cast<std::uint8_t>(image);
  row.Lines = lines;
  row.Parent = parent;
  return row;
}

bool TListItem::operator==(const TListItem& other) const {
  return Object == other.Object && LayerName == other.LayerName && Property == other.Property &&
         Level == other.Level && Kind == other.Kind && Image == other.Image && Parent == other.Parent;
}

// Level is the layer only in a layer row, and a depth elsewhere; the other kinds ask their object,
// or the owner of the property, and give 0 without one.
int TListItem::GetLayer() const {
  switch (Kind) {
    case kLayer:
      return Level;
    case kProperty:
      return Parent ? static_cast<int>(Parent->GetLayer()) : 0;
    default:
      return Object ? static_cast<int>(Object->GetLayer()) : 0;
  }
}

int ObjectImage(BasicObject* object, bool last) {
  int image = list_images::kTee;
  if (dynamic_cast<TAggregate*>(object))
    image = object->GetDroppedDown() ? list_images::kTeeMinus : list_images::kTeePlus;
  // The last child takes the cell four further on: a plain object goes from 1 to 5, a collapsed
  // group from 3 to 7, an expanded one from 4 to 8.
  return last ? image + list_images::kLastOffset : image;
}

void TreeRows::InsertItem(const TListItem& item, int index) {
  index = std::clamp(index, 0, static_cast<int>(Items.size()));
  Items.insert(Items.begin() + index, item);
}

int TreeRows::InsertObject(int at, BasicObject* object, int level, bool last, std::uint32_t lines,
                           BasicObject* parent, std::uint32_t childLines) {
  // at is the row to insert behind, and is raised first so that it names the new row.
  InsertItem(TListItem::ObjectRow(object, level, ObjectImage(object, last), lines, parent), ++at);
  if (Items[at].Kind == TListItem::kAggregate && object->GetDroppedDown()) at = ExpandItem(at, childLines, object);
  return at;
}

// Does not ask whether row itself is expanded; that is up to the caller, as InsertObject does for
// groups.
int TreeRows::ExpandItem(int row, std::uint32_t lines, BasicObject* parent) {
  if (!IsRow(row)) return row;
  const TListItem r = Items[row];  // inserting moves the rows
  int at = row;
  if (r.Kind == TListItem::kLayer) {
    if (!SceneWindow || !SceneWindow->Scene.objects) return row;
    const TPaysage& scene = SceneWindow->Scene;
    const int count = scene.objects->Count();
    // Clamped so that the loop stays inside the object list whatever the layer starts say; a start
    // beyond the next one gives no rows.
    const int first = std::clamp(scene.layerStart[r.Level], 0, count);
    const int end = std::clamp(scene.layerStart[r.Level + 1], first, count);
    for (int i = first; i < end; ++i) {
      const bool last = i == end - 1;
      // Top-level rows get a null Parent, by which DropRows tells them from the children of a
      // group. Bit 0 is set for what lies below an object that has a sibling after it.
      at = InsertObject(at, scene.objects->At(i), 1, last, 0, nullptr, last ? 0u : 1u);
    }
    return at;
  }
  if (r.Kind == TListItem::kProperty || !r.Object) return row;
  if (r.Kind == TListItem::kObject && !ShowProperties) return row;
  if (ShowProperties) {
    const int properties = r.Object->CountAnimProperties();
    for (int j = 0; j < properties; ++j) {
      // The last property gets the closing cell, 1 + 4 = 5.
      const int image = j == properties - 1 ? list_images::kTee + list_images::kLastOffset : list_images::kTee;
      InsertItem(TListItem::PropertyRow(j, r.Level + 1, image, lines, parent), ++at);
    }
  }
  if (r.Kind == TListItem::kAggregate) {
    ObjectsList* children = static_cast<TAggregate*>(r.Object)->GetPointerToList();
    const int count = children ? children->Count() : 0;
    for (int i = 0; i < count; ++i) {
      const bool last = i == count - 1;
      BasicObject* child = children->At(i);
      if (!child) continue;
      // The line in this column goes on only while siblings follow. Below a group at depth 1 whose
      // lines are 1, the children of a middle child get 1 | 2 = 3, those of the last child keep 1.
      at = InsertObject(at, child, r.Level + 1, last, lines, parent, last ? lines : lines | (1u << r.Level));
    }
  }
  return at;
}

int TreeRows::LayerMark(int layer) const {
  if (!SceneWindow || layer < 0 || layer >= TPaysage::kLayers) return list_images::kLayerEmpty;
  const TPaysage& scene = SceneWindow->Scene;
  // A layer holds the objects from its start up to the next layer's, so equal starts mean that it
  // is empty.
  if (scene.layerStart[layer] >= scene.layerStart[layer + 1]) return list_images::kLayerEmpty;
  return scene.layerShown[layer] ? list_images::kLayerExpanded : list_images::kLayerCollapsed;
}

void TreeRows::ToggleItem(int row) {
  if (!IsRow(row)) return;
  const TListItem& r = Items[row];
  if (r.Kind == TListItem::kLayer) {
    if (SceneWindow) SceneWindow->Scene.layerShown[r.Level] = !SceneWindow->Scene.layerShown[r.Level];
    return;
  }
  if (r.Kind == TListItem::kProperty || !r.Object) return;
  if (r.Kind == TListItem::kObject && !ShowProperties) return;
  // For a plain object the flag governs its property rows, so it is flipped only where those are
  // shown.
  r.Object->SetDroppedDown(!r.Object->GetDroppedDown());
}
