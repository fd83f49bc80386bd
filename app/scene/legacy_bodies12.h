#pragma once
// The older (version 1.2) element bodies as they nest inside one another:
// each decoder reads one body into a value that holds its defaults and
// converts it to the current values. Counts, booleans, kinds and modes are
// stored as int16; there are no optional sections. The public readers of
// the *12.h headers wrap these.
#include "app/scene/body_fields.h"

class FiltreNumerique;
class TableDeCouleurs;
struct TurbParams;
struct FNCT;
struct Options;
class Fonction3D;
class SpecularParams;
class TransparencyParams;
class ReflexionParams;
class Texture;

namespace element_body {

// The smallest stored sizes of the counted 1.2 elements.
inline constexpr std::int64_t kSmallestFilterPoint12 = 46;
inline constexpr std::int64_t kSmallestLayer12 = 97;

// A stored int16 boolean: any value but 0 is set.
bool Flag16(BodyReader& r);

bool DecodeFilter12(BodyReader& r, FiltreNumerique& filter);
bool DecodeColourMap12(BodyReader& r, TableDeCouleurs& map);
bool DecodeOptions12(BodyReader& r, Options& options);
bool DecodeTurbulence12(BodyReader& r, TurbParams& turbulence);
bool DecodeLayer12(BodyReader& r, FNCT& layer);
bool DecodeFunction12(BodyReader& r, Fonction3D& function);
bool DecodeSpecular12(BodyReader& r, SpecularParams& specular, int nesting);
// holder: the material the block belongs to (owner of its underlying one).
bool DecodeTransparency12(BodyReader& r, TransparencyParams& transparency, Texture* holder, int nesting);
bool DecodeReflection12(BodyReader& r, ReflexionParams& reflection, int nesting);
bool DecodeMaterial12(BodyReader& r, Texture& material, int nesting);

}  // namespace element_body
