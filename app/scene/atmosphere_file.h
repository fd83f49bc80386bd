#pragma once
// Atmosphere files ("atm"): the header, the caller's picture, the cloud
// layers, the sky, sun, light, fog and haze settings and, when one is
// given, the sun light with its centre.
#include <functional>
#include <string>

class BasicObject;
class TDataStream;
class TDib24;
struct TPaysage;

// sun may be null. The altitude fog's thickness is stored three times
// over; a cloud layer without material is stored with a default one.
bool WriteAtmosphereFile(TPaysage& scene, BasicObject* sun, TDataStream& stream, const TDib24& preview,
                         std::string* description, const std::string* name);

// Puts the file's sun light into the scene; false when it cannot (the
// reader then releases the light).
using SunInserter = std::function<bool(BasicObject* sun)>;

// Replaces the scene's cloud layers (emptied when the file has none) and
// atmosphere settings; a sun light, which must be a directional light,
// takes "Always point at camera" from the environment and goes to insert
// last. Read into temporaries: a failed read changes nothing.
bool ReadAtmosphereFile(TPaysage& scene, const SunInserter& insert, TDataStream& stream, std::string* description,
                        std::string* name);
