/*
 * Defines the interface's virtual destructor out of line, in one place.
 */
#include "engine/foundation/drawing_surface.h"

DrawingSurface::~DrawingSurface() = default;
