#pragma once
// The element codecs' bodies as they nest inside one another: each encoder
// appends a body to a writer, each decoder reads one into a freshly reset
// value. nesting counts the sub-function, sub-material and underlying
// material links above the body; past kMaxNesting both sides fail. The
// public writers and readers of the *_codec.h headers wrap these.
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

void EncodeFilter(ByteWriter& w, const FiltreNumerique& filter);
void EncodeColourMap(ByteWriter& w, const TableDeCouleurs& map);
bool EncodeTurbulence(ByteWriter& w, const TurbParams& turbulence);
void EncodeOptions(ByteWriter& w, const Options& options);
bool EncodeLayer(ByteWriter& w, FNCT& layer);
bool EncodeFunction(ByteWriter& w, Fonction3D& function, int nesting);
bool EncodeSpecular(ByteWriter& w, SpecularParams& specular, int nesting);
bool EncodeTransparency(ByteWriter& w, TransparencyParams& transparency, int nesting);
bool EncodeReflection(ByteWriter& w, ReflexionParams& reflection, int nesting);
bool EncodeMaterial(ByteWriter& w, Texture& material, int nesting);

// Each fills a value that holds its defaults; false as soon as a part fails.
bool DecodeFilter(BodyReader& r, FiltreNumerique& filter);
bool DecodeColourMap(BodyReader& r, TableDeCouleurs& map);
// The keys after a count read in either form, then the end mark.
bool DecodeColourKeys(BodyReader& r, TableDeCouleurs& map, std::int32_t count);
bool DecodeTurbulence(BodyReader& r, TurbParams& turbulence);
bool DecodeOptions(BodyReader& r, Options& options);
bool DecodeLayer(BodyReader& r, FNCT& layer);
bool DecodeFunction(BodyReader& r, Fonction3D& function, int nesting);
bool DecodeSpecular(BodyReader& r, SpecularParams& specular, int nesting);
// holder: the material the block belongs to (owner of its underlying one).
bool DecodeTransparency(BodyReader& r, TransparencyParams& transparency, Texture* holder, int nesting);
bool DecodeReflection(BodyReader& r, ReflexionParams& reflection, int nesting);
bool DecodeMaterial(BodyReader& r, Texture& material, int nesting);

// A sub- or underlying material a reader makes, owned by holder.
Texture* NewOwnedMaterial(Texture* holder);
// Reads one such material by decode; its preview is to be made again
// whatever the body held.
using MaterialDecoder = bool (*)(BodyReader& r, Texture& material, int nesting);
bool DecodeOwnedMaterial(BodyReader& r, Texture* material, int nesting, MaterialDecoder decode);

}  // namespace element_body
