#pragma once
// Editing a colour map without a window: finding keys, adding, recolouring
// and deleting them, the marker strip's places and drags (the filter strip's
// arithmetic on one axis) and the band's read-out. Positions are on the
// map's 0..10000 scale; every walk stops at the key count, so a map that
// ends short of 10000 or holds no key is read safely.
#include <string>
#include <vector>

#include "app/editors/functions/filter_curve_edit.h"
#include "engine/foundation/colour_map.h"

// The key within 49 of q, walking from the first key to the first one at
// or past q - 50; -1 when there is none.
int FindKeyColor(const TableDeCouleurs& map, int q);

// The map's colour at the integer position.
CLR KeyColourAt(const TableDeCouleurs& map, int position);

// Where a key at p goes: the first key whose position is at or past p
// (compared as floats), the count when none is.
int KeyInsertIndex(const TableDeCouleurs& map, float p);

// The last key, wherever it lies, is locked: it neither moves nor goes.
inline bool IsLockedKey(const TableDeCouleurs& map, int index) { return index >= 0 && index == map.Count() - 1; }

// Each key's marker left edge on the strip.
std::vector<int> ColourMarkers(const MarkerGeometry& geometry, const TableDeCouleurs& map);

// Whether a key at p would have a marker pixel of its own, strictly between
// its neighbours' markers (inserted at KeyInsertIndex).
bool HasFreeMarkerPixel(const MarkerGeometry& geometry, const TableDeCouleurs& map, float p);

// Inserts (trunc(p), colour) at KeyInsertIndex; false (nothing changed) when
// the key would share a marker pixel with a neighbour.
bool AddKeyColor(TableDeCouleurs& map, const MarkerGeometry& geometry, float p, const CLR& colour);

// What a double click at p does: recolour the key sitting exactly at p,
// insert a new one, or nothing (no free marker pixel there).
enum class DoubleClickAction { Recolour, Insert, None };
DoubleClickAction DoubleClickAt(const TableDeCouleurs& map, const MarkerGeometry& geometry, float p);

// A drag of key index to mouse x, clamped as the filter strips' (a pixel
// short of both neighbours, the left limit, the locked key stays); the key
// takes the least position whose marker is that pixel, so redrawing the
// markers leaves it where it was dropped.
bool DragColourKey(const MarkerGeometry& geometry, const std::vector<int>& markers, int index, int mouseX,
                   DragStep& step);

// Removes the key within 49 of trunc(p); false when there is none or it is
// the locked one.
bool DeleteKeyColor(TableDeCouleurs& map, float p);

// Which key buttons a position enables.
struct ColourKeyButtons {
  bool remove = false;  // a key there that is not the locked one, p below 10000
  bool add = false;     // no key there
};
ColourKeyButtons ColourKeyButtonsAt(const TableDeCouleurs& map, float p);

// The position 0..1 under dialog x on a band whose picture rectangle starts
// at pictureLeft and is width wide.
float BandReadOut(int x, int pictureLeft, int width);

// The position field's text for a position 0..1 ("%.2f", the C locale).
inline std::string PositionText(double position) { return FieldText(position); }
inline constexpr const char* kLastPositionText = "1.0000";

