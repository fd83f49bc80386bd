#pragma once
// Which wireframe pen an object is drawn with, and selecting it on the view.
class BasicObject;
struct TDrawInfo;

// Grey for a ghost, red when selected, else the object's colour; dotted picks
// the dotted variant of the grey and colour pens.
int WireframePenFor(BasicObject* object, bool ghost, bool dotted);
// Selects the pen on the context's surface (when it has one).
void SelectWireframePen(TDrawInfo* info, int penId);
