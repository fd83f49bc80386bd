#pragma once
// What a view's picture holds besides the objects: the background with the
// main view's grey bands (and so its zoom), the render-area frame, and one
// object drawn by its layer's status. Both the drawing thread and the GUI's
// synchronous paint draw through these.
#include "engine/foundation/draw_info.h"
#include "engine/foundation/pixel_buffer.h"
#include "engine/foundation/rect.h"

class BasicObject;
struct TPaysage;

// White; in the main view light grey bands where the rendered picture of
// width-to-height ratio `aspect` will not reach. The zoom factor of the
// projection: 1, or aspect / (w / h) when the bands are at the sides.
float DrawViewBackground(const PixelBuffer24& picture, EViewType kind, float aspect);
// The same zoom factor for a w x h picture, without drawing: picking
// prepares its context as the paint does.
float ViewZoomFactor(int width, int height, EViewType kind, float aspect);

// The four hatched 4-pixel bands around the area and its eight black handle
// squares, in picture coordinates; nothing for an empty area.
void DrawRenderArea(const PixelBuffer24& picture, TRect area);

// Draws the object unless its layer is hidden, locked-looking on a locked
// layer. False when its layer is hidden.
bool DrawObjectByLayer(BasicObject& object, TDrawInfo& info, const TPaysage& scene);
// Every object of the layers that are not hidden, layer by layer.
void DrawObjectsByLayer(TDrawInfo& info, const TPaysage& scene);
