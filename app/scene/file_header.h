#pragma once
// The header that opens every native file: the title, a version text, a
// three-letter kind tag, a description and a name (the latter absent from
// version 1.2 files), each text with a 16-bit length before it.
#include <cstdint>
#include <string>

class TDataStream;

inline constexpr std::size_t kHeaderDescriptionLimit = 999;  // bytes a reader accepts
inline constexpr std::size_t kHeaderNameLimit = 23;

// Writes the header for kind (three letters). Version 12 writes the 1.2 form
// without a name; otherwise a scene ("psg") is marked 2.5 and every other
// kind 2.0. A description is cut to 999 bytes and a name to 23, so that the
// reader takes what the writer wrote; the first byte 0x14 of the description
// becomes a NUL, in the caller's text too, and the stored length still
// counts the bytes after it. description and name may be null (stored
// empty). The result of the write: -1 when the stream refuses it.
std::int32_t WriteFileHeader(TDataStream& stream, const char* kind, std::string* description, const std::string* name,
                             int version);

// Reads and checks a header of kind: 12, 20 or 25, or 0 when the title, the
// version text or the kind differ, a length passes its limit or the data
// ends early. The texts end at their first NUL; null drops them. A 1.2 file
// gives an empty name. Nothing is stored into the texts unless the whole
// header is sound.
int ReadFileHeader(TDataStream& stream, const char* kind, std::string* description, std::string* name);
