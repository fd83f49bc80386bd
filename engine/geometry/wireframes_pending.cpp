// Wireframe drawing waits for the view line routine.
#include "aggregate.h"
#include "cone.h"
#include "cube.h"
#include "cylinder.h"
#include "infinite_plane.h"
#include "plane.h"
#include "pyramid.h"
#include "sphere.h"

// The parameters are unnamed because nothing reads them: each call returns at once, with no line
// drawn and no pen selected.
void Sph::DrawWireFrame(TDrawInfo*, bool) {}
void Cyl::DrawWireFrame(TDrawInfo*, bool) {}
void TCube::DrawWireFrame(TDrawInfo*, bool) {}
void TCone::DrawWireFrame(TDrawInfo*, bool) {}
void TPyramide::DrawWireFrame(TDrawInfo*, bool) {}
void TPlane::DrawWireFrame(TDrawInfo*, bool) {}
void InfinitePlane::DrawWireFrame(TDrawInfo*, bool) {}
void TAggregate::DrawWireFrame(TDrawInfo*, bool) {}
// The shared box routine likewise ignores its matrix, bounds and both flags.
void DrawBoxWireFrame(TDrawInfo*, const Matrix&, BasicObject*, const TBoundingBox&, bool, bool) {}
