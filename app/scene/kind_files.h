#pragma once
// The files of the element kinds: the common header with the kind's tag,
// the preview where the kind has one, then the body. Filters ("flt") and
// colour maps ("clr") have no preview; a function file ("fnc") stores the
// caller's picture of the function, a material file ("mat") the material's
// own preview and its name in the header.
//
// Writers take the version every caller passes, 20: the header then carries
// the kind's version text and the body its current form; a writer fails at
// its first refused write. Readers accept the header's versions 20 and 25,
// and 1.2 files (12), converted as they are read (a 1.2 function or material
// file holds its preview as a bare GIF). A failed read changes neither the
// value nor the texts; description and name may be null.
// Writers and readers show the wait cursor while they work.
#include <string>

class FiltreNumerique;
class TableDeCouleurs;
class Fonction3D;
class Texture;
class TDataStream;
class TDib24;

inline constexpr int kKindFileVersion = 20;

bool WriteFilterFile(const FiltreNumerique& filter, TDataStream& stream, std::string* description,
                     const std::string* name, int version = kKindFileVersion);
bool ReadFilterFile(FiltreNumerique& filter, TDataStream& stream, std::string* description, std::string* name);

bool WriteColorMapFile(const TableDeCouleurs& map, TDataStream& stream, std::string* description,
                       const std::string* name, int version = kKindFileVersion);
bool ReadColorMapFile(TableDeCouleurs& map, TDataStream& stream, std::string* description, std::string* name);

// Writes picture as the preview; a picture without pixels fails the write.
// (The writer makes picture layers' paths relative in place.)
bool WriteFunctionFile(Fonction3D& function, TDataStream& stream, const TDib24& picture, std::string* description,
                       const std::string* name, int version = kKindFileVersion);
// The preview goes into picture when given (dropped otherwise); on success
// the function's preview rows are 100, so that its preview is drawn again.
bool ReadFunctionFile(Fonction3D& function, TDataStream& stream, TDib24* picture, std::string* description,
                      std::string* name);

// The header's name is the material's.
bool WriteMaterialFile(Texture& material, TDataStream& stream, std::string* description,
                       int version = kKindFileVersion);
// The stored preview becomes the material's on success only.
bool ReadMaterialFile(Texture& material, TDataStream& stream, std::string* description, std::string* name);
