#pragma once
// The stored bodies of a material and of its highlight, transparency and
// reflection blocks. A material is simple (colour from a picture or from a
// filter and colour map, functions, bumps, the three blocks, lighting) or
// mixed (two sub-materials and their distribution).
//
// Writers make a picture material's path relative to the program folder in
// place. ReadMaterial loads a picture material's colour picture by its
// stored path without a message and fails when it cannot be had. Created
// sub-materials and underlying materials belong to the value that holds
// them (their owner set), each with preview rows 100. A failed read leaves
// the value as it was. Nesting of sub- and underlying materials and
// sub-functions is capped as for functions.
//
// The material's preview picture is not part of the body: ReadMaterial
// resets it, and the callers store and put it back around the body.
class SpecularParams;
class TransparencyParams;
class ReflexionParams;
class Texture;
class TDataStream;

bool WriteSpecular(SpecularParams& specular, TDataStream& stream);
bool ReadSpecular(SpecularParams& specular, TDataStream& stream);
bool WriteTransparency(TransparencyParams& transparency, TDataStream& stream);
// An underlying material read here is owned by the block's own material.
bool ReadTransparency(TransparencyParams& transparency, TDataStream& stream);
bool WriteReflection(ReflexionParams& reflection, TDataStream& stream);
bool ReadReflection(ReflexionParams& reflection, TDataStream& stream);
bool WriteMaterial(Texture& material, TDataStream& stream);
// The file's preview options unless OverrideSavedOptions() is set; the
// shadow threshold kept within 0.01..0.9 with its slope 1 / threshold.
bool ReadMaterial(Texture& material, TDataStream& stream);
