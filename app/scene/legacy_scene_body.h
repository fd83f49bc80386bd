#pragma once
// The version 1.2 scene body: one terrain, a water plane, a camera, a sun,
// one cloud layer, fog layers and materials in fixed roles (0 the terrain's,
// 1 the water's, 2 the clouds'), converted into current objects and
// settings. Never written.
struct TPaysage;
class TDataStream;

// Reads the body at the stream's position. On success the scene's materials
// are replaced by the file's (the old ones released), the created objects
// and the cloud layer appended, the atmosphere fields the body holds set,
// every object put on layer 0, and the fractal terrain options and seed of
// the process taken from the body. On failure nothing changes, neither in
// the scene nor in the process. Everything is built on a scene of its own
// first, so a damaged body leaves no half-made object behind.
bool ReadLegacySceneBody(TPaysage& scene, TDataStream& stream);
