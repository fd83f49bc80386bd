#pragma once
// The object under a point: what a ray straight down from it meets first.
// Used to drop objects and the camera onto the ground.
#include "engine/foundation/vecteur.h"

class BasicObject;
struct TPaysage;

// Null when nothing lies below; hit is then 200000 below the point and the
// normal (0, 0, 1). Hidden layers and the camera are skipped.
BasicObject* GetLowerObjectInformation(TPaysage* scene, VECTEUR point, VECTEUR* hit, VECTEUR* normal);
