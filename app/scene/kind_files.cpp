/*
 * Reads and writes whole element files: a header, for functions and materials a preview picture,
 * then the body. Each writer chains its steps with &&, so the first that fails stops the rest, and
 * what was written before it remains in the stream. Each reader takes the header first, picks the
 * old or the current body by its version, and hands the texts over last. A failed read therefore
 * leaves the caller's description and name as they were.
 */
#include "app/scene/kind_files.h"

#include <cstring>

#include "app/scene/colour_map12.h"
#include "app/scene/colour_map_codec.h"
#include "app/scene/data_stream.h"
#include "app/scene/dib_preview.h"
#include "app/scene/file_header.h"
#include "app/scene/wait_cursor.h"
#include "app/scene/filter12.h"
#include "app/scene/filter_codec.h"
#include "app/scene/function12.h"
#include "app/scene/function_codec.h"
#include "app/scene/legacy_preview12.h"
#include "app/scene/material12.h"
#include "app/scene/material_codec.h"
#include "engine/foundation/colour_map.h"
#include "engine/foundation/dib24.h"
#include "engine/foundation/filter.h"
#include "engine/materials/fonction3d.h"
#include "engine/materials/texture.h"

namespace {

// The 1.2 bodies of the element kinds, converted as they are read.
bool ReadLegacyBody(FiltreNumerique& filter, TDataStream& stream) { return ReadFilter12(filter, stream); }
// ReadPlainKind picks between these overloads by the type of its value, so a further kind read
// through it needs one here too.
bool ReadLegacyBody(TableDeCouleurs& map, TDataStream& stream) { return ReadColorMap12(map, stream); }

// The header of a kind file into temporaries: the version, 0 when it is
// not one this reader takes.
struct ReadHeader {
  int version = 0;
  std::string description, name;
  ReadHeader(TDataStream& stream, const char* kind) { version = ReadFileHeader(stream, kind, &description, &name); }
  // Called once the rest of the file has been read, and not twice, because it moves the texts out.
  // A null target drops its text.
  void Commit(std::string* toDescription, std::string* toName) {
    if (toDescription) *toDescription = std::move(description);
    if (toName) *toName = std::move(name);
  }
};

bool HeaderWritten(TDataStream& stream, const char* kind, std::string* description, const std::string* name,
                   int version) {
  // A refused write gives -1; a result of 0 or more counts as written.
  return WriteFileHeader(stream, kind, description, name, version) >= 0;
}

// Reads one kind without preview. The body readers leave the value as it
// was when they fail, so the value is read in place.
template <class T, class Body>
bool ReadPlainKind(const char* kind, T& value, TDataStream& stream, std::string* description, std::string* name,
                   Body body) {
  WaitCursor wait;
  ReadHeader header(stream, kind);
  if (header.version == 0) return false;
  // Version 12 takes the old body; 20 and 25 share the current one.
  if (!(header.version == 12 ? ReadLegacyBody(value, stream) : body(value, stream))) return false;
  header.Commit(description, name);
  return true;
}

}  // namespace

bool WriteFilterFile(const FiltreNumerique& filter, TDataStream& stream, std::string* description,
                     const std::string* name, int version) {
  WaitCursor wait;
  return HeaderWritten(stream, "flt", description, name, version) && WriteFilter(filter, stream);
}

bool ReadFilterFile(FiltreNumerique& filter, TDataStream& stream, std::string* description, std::string* name) {
  return ReadPlainKind("flt", filter, stream, description, name,
                       [](FiltreNumerique& f, TDataStream& s) { return ReadFilter(f, s); });
}

bool WriteColorMapFile(const TableDeCouleurs& map, TDataStream& stream, std::string* description,
                       const std::string* name, int version) {
  WaitCursor wait;
  return HeaderWritten(stream, "clr", description, name, version) && WriteColorMap(map, stream);
}

bool ReadColorMapFile(TableDeCouleurs& map, TDataStream& stream, std::string* description, std::string* name) {
  return ReadPlainKind("clr", map, stream, description, name,
                       [](TableDeCouleurs& m, TDataStream& s) { return ReadColorMap(m, s); });
}

bool WriteFunctionFile(Fonction3D& function, TDataStream& stream, const TDib24& picture, std::string* description,
                       const std::string* name, int version) {
  WaitCursor wait;
  // ReadFunctionFile takes the preview before the function, so this order is part of the format.
  return HeaderWritten(stream, "fnc", description, name, version) && WriteDibPreview(picture, stream) &&
         WriteFunction(function, stream);
}

bool ReadFunctionFile(Fonction3D& function, TDataStream& stream, TDib24* picture, std::string* description,
                      std::string* name) {
  WaitCursor wait;
  ReadHeader header(stream, "fnc");
  if (header.version == 0) return false;
  // Read even when the caller passes no picture, since the function's body starts only after it.
  TDib24 preview(0, 0);
  if (header.version == 12) {
    // A 1.2 file keeps its preview as a bare GIF of 100 x 100.
    preview = TDib24(Texture::kPreviewSize, Texture::kPreviewSize);
    if (!ReadPreviewPicture12(preview, stream) || !ReadFunction12(function, stream)) return false;
  } else if (!ReadDibPreview(preview, stream) || !ReadFunction(function, stream)) {
    return false;
  }
  // Set after the body readers, which assign the whole function.
  function.previewRows = 100;
  // An empty preview leaves the caller's picture alone instead of clearing it.
  if (picture && preview.HasPixels()) *picture = preview;
  header.Commit(description, name);
  return true;
}

bool WriteMaterialFile(Texture& material, TDataStream& stream, std::string* description, int version) {
  WaitCursor wait;
  // strnlen looks at no more than kNameSize bytes, so a name without a closing NUL does not run on
  // past that size.
  const std::string name(material.name, strnlen(material.name, Texture::kNameSize));
  return HeaderWritten(stream, "mat", description, &name, version) && WriteDibPreview(material.preview, stream) &&
         WriteMaterial(material, stream);
}

bool ReadMaterialFile(Texture& material, TDataStream& stream, std::string* description, std::string* name) {
  WaitCursor wait;
  ReadHeader header(stream, "mat");
  if (header.version == 0) return false;
  // Both forms start from a picture of this size, unlike in ReadFunctionFile, where the current
  // form starts from an empty one.
  TDib24 preview(Texture::kPreviewSize, Texture::kPreviewSize);
  if (header.version == 12) {
    if (!ReadPreviewPicture12(preview, stream) || !ReadMaterial12(material, stream)) return false;
  } else if (!ReadDibPreview(preview, stream) || !ReadMaterial(material, stream)) {
    return false;
  }
  // Assigned only once preview and body have both been read. Unlike in ReadFunctionFile, there is
  // no test for pixels, so the old preview is replaced in any case.
  material.preview = preview;
  header.Commit(description, name);
  return true;
}
