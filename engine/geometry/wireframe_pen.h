#pragma once
// Which wireframe pen an object is drawn with, and selecting it on the view.
class BasicObject;
class DrawingSurface;
struct TDrawInfo;

// Grey for a ghost, red when selected, else the object's colour; dotted picks
// the dotted variant of the grey and colour pens.
int WireframePenFor(BasicObject* object, bool ghost, bool dotted);

// Selects a pen on the context's surface (when it has one) for a scope and
// puts back the pen it found there when the scope ends, so that drawing one
// object never changes the pen its caller drew with.
class PenScope {
 public:
  PenScope(TDrawInfo* info, int penId);
  ~PenScope();
  PenScope(const PenScope&) = delete;
  PenScope& operator=(const PenScope&) = delete;

  // Another pen for the rest of the scope; the one found is still put back.
  void Select(int penId);

 private:
  DrawingSurface* surface_;
  int found_ = 0;
};
