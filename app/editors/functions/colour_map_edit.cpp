/*
 * Arithmetic on a colour map and its marker strip that keeps no state between calls. Two searches
 * carry it: a tolerant one, behind deleting and the buttons, and an ordered one, which gives the
 * insertion place and feeds the pixel test shared by adding and double clicking. Both count on
 * keys in ascending position.
 */
#include "app/editors/functions/colour_map_edit.h"

#include "engine/materials/colour_map_lookup.h"

namespace {
constexpr int kReach = 50;
constexpr int kEnd = 10000;
int Truncated(float value) { return static_cast<int>(value); }
}  // namespace

int FindKeyColor(const TableDeCouleurs& map, int q) {
  for (int i = 0; i < map.Count(); ++i) {
    const int x = map[i].position;
    // The first key at or past q - 50 decides alone. For q 4050 a key at 4000 stops the walk and,
    // being exactly 50 away, gives -1.
    if (x >= q - kReach) return (q - x < kReach && x - q < kReach) ? i : -1;
  }
  return -1;
}

CLR KeyColourAt(const TableDeCouleurs& map, int position) {
  CLR c;
  // The lookup reads through a plain pointer and changes nothing.
  ExtraireCouleur(position, const_cast<TableDeCouleurs*>(&map), c);
  return c;
}

int KeyInsertIndex(const TableDeCouleurs& map, float p) {
  for (int i = 0; i < map.Count(); ++i)
    if (static_cast<float>(map[i].position) >= p) return i;
  return map.Count();
}

std::vector<int> ColourMarkers(const MarkerGeometry& geometry, const TableDeCouleurs& map) {
  std::vector<int> markers(static_cast<std::size_t>(map.Count()));
  for (int i = 0; i < map.Count(); ++i) markers[static_cast<std::size_t>(i)] = geometry.HorizontalMarker(map[i].position);
  return markers;
}

bool HasFreeMarkerPixel(const MarkerGeometry& geometry, const TableDeCouleurs& map, float p) {
  const int k = KeyInsertIndex(map, p);
  const int marker = geometry.HorizontalMarker(Truncated(p));
  if (k > 0 && geometry.HorizontalMarker(map[k - 1].position) >= marker) return false;
  if (k < map.Count() && geometry.HorizontalMarker(map[k].position) <= marker) return false;
  return true;
}

bool AddKeyColor(TableDeCouleurs& map, const MarkerGeometry& geometry, float p, const CLR& colour) {
  // This also guards the order against truncation: 5000.5 goes behind a key at 5000 but would be
  // stored as 5000, and the shared marker refuses it.
  if (!HasFreeMarkerPixel(geometry, map, p)) return false;
  VALCLR key;
  key.position = static_cast<std::int16_t>(Truncated(p));
  key.colour = colour;
  return map.AddAt(key, KeyInsertIndex(map, p));
}

DoubleClickAction DoubleClickAt(const TableDeCouleurs& map, const MarkerGeometry& geometry, float p) {
  const int k = KeyInsertIndex(map, p);
  // No key k (past the map's end) counts as one that differs.
  if (k < map.Count() && static_cast<float>(map[k].position) == p) return DoubleClickAction::Recolour;
  return HasFreeMarkerPixel(geometry, map, p) ? DoubleClickAction::Insert : DoubleClickAction::None;
}

bool DragColourKey(const MarkerGeometry& geometry, const std::vector<int>& markers, int index, int mouseX,
                   DragStep& step) {
  // The drag's value is only a starting point for the two walks below, down and then up to the
  // marker's least position. With markers on 10..149, pixel 51 ends at 2950.
  if (!DragHorizontal(geometry, markers, index, mouseX, step)) return false;
  while (step.value > 0 && geometry.HorizontalMarker(step.value - 1) >= step.marker) --step.value;
  while (step.value < kEnd && geometry.HorizontalMarker(step.value) < step.marker) ++step.value;
  return true;
}

bool DeleteKeyColor(TableDeCouleurs& map, float p) {
  const int k = FindKeyColor(map, Truncated(p));
  if (k < 0 || IsLockedKey(map, k)) return false;
  return map.Detach(k);
}

ColourKeyButtons ColourKeyButtonsAt(const TableDeCouleurs& map, float p) {
  const int k = FindKeyColor(map, Truncated(p));
  // On the locked key both are false: 9960 finds a last key at 10000, so it can neither remove nor
  // add.
  return {k >= 0 && !IsLockedKey(map, k) && p < kEnd, k < 0};
}

// The vertical arguments are fillers, as only x is used.
float BandReadOut(int x, int pictureLeft, int width) { return ReadOutAt(x - pictureLeft, 0, width, 1).x; }

