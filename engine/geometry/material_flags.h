#pragma once
// The material switches of a scene's material, by index. Objects carry a
// 16-bit index into the scene's material list, which files and the program
// write, so the index is checked here.
#include "engine/foundation/material_switches.h"

struct TDrawInfo;
class BasicObject;

// The scene's material at index; null for a null context or scene, an index
// outside the list or a null entry.
Texture* SceneTexture(const TDrawInfo* info, unsigned int index);
// Flags of the scene's material at index; the defaults (two-sided, casting
// shadows) for a null context or scene, an index outside the list or a null entry.
MaterialFlags SceneMaterialFlags(const TDrawInfo* info, unsigned int index);
// The flags of an object's own material (its GetTexture index).
MaterialFlags ObjectMaterialFlags(const TDrawInfo* info, BasicObject* object);
