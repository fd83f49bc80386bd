#include "drawing_surface.h"

DrawingSurface::~DrawingSurface() = default;
