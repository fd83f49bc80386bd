#pragma once
// The stored bodies of a function layer (noise or mapped picture; no
// closing byte of its own) and of a procedural function (preview options,
// its float value, combination mode, kind, for a combined function its two
// sub-functions, two filters and mixing values, then the layers and '.').
//
// Writers make each picture layer's path relative to the program folder in
// place before writing it. Readers load each picture layer's picture by its
// stored path, as a grey picture, without a message; a picture that cannot
// be had fails the read. A failed read leaves the value as it was.
//
// A combined function nests at most 16 sub-functions deep (element_body's
// kMaxNesting); a deeper one fails to write and to read.
struct FNCT;
class Fonction3D;
class TDataStream;

bool WriteFunctionLayer(FNCT& layer, TDataStream& stream);
bool ReadFunctionLayer(FNCT& layer, TDataStream& stream);
bool WriteFunction(Fonction3D& function, TDataStream& stream);
// The file's preview options, or a new function's while
// OverrideSavedOptions() is set. Created sub-functions and filters belong to
// the function, each sub-function with preview rows 100.
bool ReadFunction(Fonction3D& function, TDataStream& stream);
