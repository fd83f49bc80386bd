#pragma once
// The preview of an object file: the object alone, ray cast in a fixed
// oblique parallel view from (3, 2, 1.5) with one directional light, over
// the background of a default material, into a 24-bit picture of any size.
class BasicObject;
class TDib24;
struct TPaysage;

// The scene lends its materials (it is left as it was); the object is not
// changed (a copy is rendered). Shows the progress box "Rendering object
// preview" over the rows, waits for Escape to be up first; Escape held then
// stops, the rows not reached keeping what the picture held.
void RenderObjectPreview(TPaysage& scene, BasicObject& object, TDib24& picture);
