#pragma once
// The scene window's commands that regroup, walk or reselect the objects,
// zoom and frame the orthographic views and drop the selection onto what
// lies beneath it. Each works on the document alone; the window hands in
// what only it knows (the views' drawing rectangles, the pointer mapped
// into each view) as values.
#include <array>

#include "engine/foundation/rect.h"

class SceneDocument;

// A point in one view's client coordinates.
struct ViewPoint {
  int x = 0, y = 0;
};

enum class AggregateKind { Group, Union, Intersection, Difference };

// Makes one aggregate of the selected objects (two or more, one parent), in
// selection order, at the last one's place and in its layer, and selects it
// alone. The undo snapshot comes first, so a refusal keeps it. Answers the
// message shown on a refusal (50016 camera or light in a boolean, 50017
// camera in a group, 50020 different parents), else 0.
int GroupSelected(SceneDocument& document, AggregateKind kind);

// Takes apart every aggregate selected when it starts, one level: its
// members take its place in its parent and are selected after the selected
// objects that were no aggregates. An aggregate taken apart is deleted and
// leaves the selection, the walk list and the objects to select.
void UngroupSelected(SceneDocument& document);

// Selects the next object of the walk list (the selection itself when two
// or more are selected), wrapping to the first.
void WalkSelection(SceneDocument& document);

enum class SelectAttribute { WireframeColour, ObjectType, Material };
// Replaces the selection by every object of the scene, at any depth, whose
// value equals the first selected object's (an aggregate's own colour bits
// and material index); by material, no light and no camera. Nothing
// selected: nothing changes.
void SelectByAttribute(SceneDocument& document, SelectAttribute attribute);

// The orthographic zoom times 1.5 (in) or 2/3 (out) in single precision,
// from a usable zoom and kept within the views' zoom bound.
float ZoomedViewScale(float scale, bool in);
// Zooms the three orthographic views; the main view keeps its picture.
void ZoomViews(SceneDocument& document, bool in);

// The first of the four views (main, top, front, side) whose drawing
// rectangle holds the pointer given in that view's client coordinates
// (left and top in, right and bottom out); -1 for none.
int ViewHoldingPointer(const std::array<TRect, 4>& drawRects, const std::array<ViewPoint, 4>& pointer);

// Fits the selection, or with nothing selected every top-level object, into
// the top, front and side views whose drawing rectangles are given: the
// smallest ratio of a rectangle's right or bottom to the box's extent on
// that view's axis becomes the zoom; the box's centre the view centre (x
// negated). Extents of 0 give no ratio; with none the zoom stays, and an
// empty box changes neither. The views redraw and the scene is modified.
void FrameViews(SceneDocument& document, const std::array<TRect, 3>& orthographicDrawRects);

// How far below its start a dropped object is searched for a surface, and
// how far into it the object ends.
inline constexpr double kDropSearchDistance = 200000;
inline constexpr double kDropRestingOffset = 0.005;
// Drops each selected object (one whose ancestor is selected goes with that
// ancestor) straight down onto the nearest unselected top-level object of a
// layer that is not hidden, from its box's bottom (a plant from its centre).
// One message 50005 when any found nothing; answers how many found nothing.
int DropSelected(SceneDocument& document);
