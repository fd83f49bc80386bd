#pragma once
// The version 1.2 bodies of a material and of its highlight, transparency
// and reflection blocks, converted to the current values. Each variable
// block's function has its turbulence converted with the block's stored
// scale and its global value set to 1.0; a material's own turbulence is
// switched off whatever the file's flag.
//
// A picture material loads its colour picture by its stored path without a
// message and fails when it cannot be had. Created sub-materials and
// underlying materials belong to the value that holds them (their owner
// set), each with preview rows 100. Nesting of sub- and underlying
// materials is capped as in the current form. A failed read leaves the
// value as it was.
class SpecularParams;
class TransparencyParams;
class ReflexionParams;
class Texture;
class TDataStream;

bool ReadSpecular12(SpecularParams& specular, TDataStream& stream);
// An underlying material read here is owned by the block's own material.
bool ReadTransparency12(TransparencyParams& transparency, TDataStream& stream);
bool ReadReflection12(ReflexionParams& reflection, TDataStream& stream);
// The file's preview options unless OverrideSavedOptions() is set; the
// stored name only when its first byte is not 0; the shadow threshold kept
// within 0.01..0.9 with its slope 1 / threshold. The preview picture is not
// part of the body.
bool ReadMaterial12(Texture& material, TDataStream& stream);
