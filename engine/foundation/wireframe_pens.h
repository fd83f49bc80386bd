#pragma once
// The pens of wireframe drawing, all one pixel wide: a solid and a dotted pen
// per wireframe colour 0..7, then the selection and ghost pens. Drawing code
// selects pens by id on a DrawingSurface.
#include <cstdint>

struct WireframePen {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool dotted = false;
};

enum WireframePenId : int {
  PenSolid0 = 0,      // PenSolid0 + colour: solid pen of wireframe colour 0..7
  PenDotted0 = 8,     // PenDotted0 + colour: dotted pen of wireframe colour 0..7
  PenSelected = 16,
  PenSelectedDotted = 17,
  PenGhost = 18,
  PenGhostDotted = 19,
  kPenCount = 20,
};

inline int SolidPenId(unsigned int colour) { return PenSolid0 + static_cast<int>(colour & 7u); }
inline int DottedPenId(unsigned int colour) { return PenDotted0 + static_cast<int>(colour & 7u); }

// The program calls these once at start-up and at shutdown; both are safe to
// repeat.
void InitializePens();
void DestroyPens();
bool PensInitialized();

// The pen of an id; an id outside 0..19 gives the solid black pen.
const WireframePen& GetWireframePen(int id);
