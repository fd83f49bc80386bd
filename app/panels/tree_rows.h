#pragma once
// The rows of the tree list: the eight layers, under an expanded layer its
// top-level objects, under an expanded aggregate its children and, where the
// owner shows them, an object's animated properties. What a window draws and
// hits is read from these rows; the list rebuilds them whole on each change,
// so keep row indices, never references, across a rebuild.
#include <cstdint>
#include <vector>

class BasicObject;
class SceneDocument;

struct TListItem {
  enum : std::int32_t { kObject = 0, kAggregate = 1, kLayer = 2, kProperty = 3 };

  // What the row shows is one of three things, read by Kind: the object
  // (kObject, kAggregate), the layer's name buffer in the scene (kLayer,
  // edited in place by the rename box) or the property's index (kProperty).
  BasicObject* Object = nullptr;
  char* LayerName = nullptr;
  int Property = -1;
  // Layer rows: the layer 0..7; other rows: the depth.
  std::uint8_t Level = 0;
  std::int32_t Kind = kObject;
  // The strip cell of the row's connector or layer box.
  std::uint8_t Image = 0;
  // Bit k: a vertical tree line goes on through column k.
  std::uint32_t Lines = 0;
  // The aggregate holding the object, or the object whose property it is.
  BasicObject* Parent = nullptr;

  static TListItem LayerRow(char* name, int layer, int image);
  static TListItem ObjectRow(BasicObject* object, int level, int image, std::uint32_t lines, BasicObject* parent);
  static TListItem PropertyRow(int property, int level, int image, std::uint32_t lines, BasicObject* parent);

  // Lines aside.
  bool operator==(const TListItem& other) const;
  // The object of an object or aggregate row; null for the other kinds.
  BasicObject* ObjectOf() const { return Kind == kObject || Kind == kAggregate ? Object : nullptr; }
  int GetLayer() const;
  // 0 for a layer row.
  int GetLevel() const { return Kind == kLayer ? 0 : Level; }
};

// Strip cells of the connectors and layer boxes.
namespace list_images {
inline constexpr int kLine = 0, kTee = 1, kTeePlus = 3, kTeeMinus = 4, kLastOffset = 4;
inline constexpr int kLayerEmpty = 9, kLayerCollapsed = 10, kLayerExpanded = 11;
inline constexpr int kObjectIcons = 12, kLayerStatus = 32, kActiveLayerStatus = 35;
}  // namespace list_images

class TreeRows {
 public:
  explicit TreeRows(bool showProperties) : ShowProperties(showProperties) {}

  // The owner sets it before each rebuild.
  SceneDocument* SceneWindow = nullptr;
  std::vector<TListItem> Items;
  const bool ShowProperties;

  void InsertItem(const TListItem& item, int index);
  // Inserts the rows of row's children below it (properties first, where
  // shown): lines is the children's Lines, parent their Parent. The index of
  // the last row inserted, or row when none was.
  int ExpandItem(int row, std::uint32_t lines, BasicObject* parent);
  // The box of layer's row: empty, else expanded or collapsed by the
  // scene's flag.
  int LayerMark(int layer) const;
  // Flips a layer's or an object's expanded flag; the rows show it at the
  // next rebuild. Property rows, and plain objects without properties
  // shown, are left alone.
  void ToggleItem(int row);
  bool IsRow(int row) const { return row >= 0 && row < static_cast<int>(Items.size()); }

 private:
  int InsertObject(int at, BasicObject* object, int level, bool last, std::uint32_t lines, BasicObject* parent,
                   std::uint32_t childLines);
};

// The strip cell of an object row: the tee, plus for an aggregate its box.
int ObjectImage(BasicObject* object, bool last);
