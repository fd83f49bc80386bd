#pragma once
// The world normal of a hit on an object with its own matrices, from the
// normal the object's intersection routine gives in its own axes.
#include "engine/foundation/vecteur.h"

class Obj;

// Unit length. Normals transform by the transpose of the world-to-object
// matrix; an infinite plane gives its normal in scene axes already, and it
// is returned as given.
VECTEUR WorldNormalOf(const Obj& object, const VECTEUR& n);

class BasicObject;

// dynamic_cast<Obj*>(object), answered without the cast when the thread's
// previous call was about an object of the same dynamic type.
Obj* AsObj(BasicObject* object);

// The shading vectors of a hit from what the object's intersection routine
// gives (point p and normal n in its own axes): the world normal as above,
// and the object point and normal scaled by the lengths of the object's axes
// (single precision), the point of planes and plants unscaled. An object
// without matrices keeps p and n. Both normals come back unit length (a zero
// normal stays zero).
void HitVectorsOf(BasicObject* object, const VECTEUR& p, const VECTEUR& n, VECTEUR& objectPoint,
                  VECTEUR& worldNormal, VECTEUR& objectNormal);
