#pragma once
// The two material switches that the ray queries obey: a one-sided material
// lets a ray leaving the solid pass, and a material that casts no shadows lets
// shadow rays pass. Objects carry a 16-bit index into the scene's material
// list, which files and the program write, so the index is checked here.
class Texture;
struct TDrawInfo;
class BasicObject;

struct MaterialFlags {
  bool oneSided = false;
  bool castShadows = true;
};

// Flags of the scene's material at index; the defaults (two-sided, casting
// shadows) for a null context or scene, an index outside the list or a null entry.
MaterialFlags SceneMaterialFlags(const TDrawInfo* info, unsigned int index);
// The flags of an object's own material (its GetTexture index).
MaterialFlags ObjectMaterialFlags(const TDrawInfo* info, BasicObject* object);
