#pragma once
// What File New needs in the program folder, written by our own writers at
// start-up where it is missing: the default atmosphere (the new-scene sky
// and light with a sun, its preview the sky gradient), the default rock
// material (its preview by the engine's preview tracer) and the object the
// atmosphere previews are rendered over. A file the user has
// under that name, in whatever case, is never replaced.
#include <string>

inline constexpr const char* kDefaultAtmosphereFile = "Atmospheres/Default.atm";
inline constexpr const char* kDefaultRockFile = "Materials/rocks/01_Default rock.mat";

// The terrain editor's shape files: the Canyon and Iceberg presets' filter
// curves and the Dunes preset's function.
inline constexpr const char* kCanyonShapeFile = "Environment/canyon.prv";
inline constexpr const char* kIcebergShapeFile = "Environment/iceberg.prv";
inline constexpr const char* kDuneShapeFile = "Environment/dune.prv";

class FiltreNumerique;
class Fonction3D;
// A floor, a cliff and a plateau.
FiltreNumerique CanyonShapeFilter();
// Flat below 3000, rising smoothly to the top.
FiltreNumerique IcebergShapeFilter();
// One layer of parallel ridges, a little wavy.
Fonction3D DuneShapeFunction();

bool WriteDefaultAtmosphere(const std::string& path, const std::string& programFolder);
bool WriteDefaultRockMaterial(const std::string& path);
// The atmosphere previews' object: low fractal hills of a fixed seed, their
// material an earth tone.
bool WriteAtmospherePreviewObject(const std::string& path);

// Writes each default file missing from programFolder; false when one that
// was missing could not be written.
bool EnsureDefaultContent(const std::string& programFolder);
