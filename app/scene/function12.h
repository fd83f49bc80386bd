#pragma once
// The version 1.2 bodies of a function layer (noise or mapped picture,
// with neither fractal settings, offsets nor a filter) and of a function
// (preview options, its float value, an int16 layer count, the layers,
// '.'). A 1.2 function is always layered.
//
// A picture layer loads its picture by its stored path, as a grey picture,
// without a message; a picture that cannot be had fails the read. A failed
// read leaves the value as it was.
struct FNCT;
class Fonction3D;
class TDataStream;

bool ReadFunctionLayer12(FNCT& layer, TDataStream& stream);
// The file's preview options, or a new function's while
// OverrideSavedOptions() is set. Turbulence is left as stored: the scale it
// is converted with lies outside the function's body (legacy_turbulence.h).
bool ReadFunction12(Fonction3D& function, TDataStream& stream);
