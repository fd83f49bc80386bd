#pragma once
// The world normal of a hit on an object with its own matrices, from the
// normal the object's intersection routine gives in its own axes.
#include "engine/foundation/vecteur.h"

class Obj;

// Unit length. Normals transform by the transpose of the world-to-object
// matrix; an infinite plane gives its normal in scene axes already, and it
// is returned as given.
VECTEUR WorldNormalOf(const Obj& object, const VECTEUR& n);
