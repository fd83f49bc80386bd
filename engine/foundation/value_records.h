/*
 * Declares the Write and Read overloads, chosen by the record's type, beside the byte counts and
 * offsets that their layouts give. Successive calls store or take records one after another in
 * call order. The constants are plain numbers, not derived from the functions, so a field added to
 * a record must be counted here too.
 */
#pragma once
// The stored (packed, little-endian) form of the value records, written and
// read field by field. The sizes are those of the files.
#include "engine/foundation/byte_stream.h"
#include "engine/foundation/colour.h"
#include "engine/foundation/filter.h"
#include "engine/foundation/matrix.h"
#include "engine/foundation/turbulence.h"
#include "engine/foundation/vecteur.h"

namespace record {
inline constexpr std::size_t kVecFloatSize = 12;
inline constexpr std::size_t kVecteurSize = 24;
inline constexpr std::size_t kMatrixSize = 60;
inline constexpr std::size_t kClrSize = 3;
inline constexpr std::size_t kClrIntSize = 6;
// The 16-bit position and a three-byte colour: 2 + 3.
inline constexpr std::size_t kValClrSize = 5;
inline constexpr std::size_t kFltrSize = 4;
// Four 16-bit coordinates, two floats and one byte: 8 + 8 + 1.
inline constexpr std::size_t kFlLisibleSize = 17;
inline constexpr std::size_t kFltrFltSize = 6;
inline constexpr std::size_t kFltrLisseSize = 18;
// The sum of the four parts: 4 + 17 + 6 + 18.
inline constexpr std::size_t kFiltreSize = 45;
// Offsets of the parts of a filter key.
inline constexpr std::size_t kFiltreReadableOffset = 4;
inline constexpr std::size_t kFiltreExtraOffset = 21;
// The extra part starts at 21 and takes 6 bytes.
inline constexpr std::size_t kFiltreSmoothOffset = 27;
// Three floats, one 16-bit and two 32-bit integers: 12 + 2 + 8.
inline constexpr std::size_t kTurbParamsSize = 22;
}  // namespace record

void Write(ByteWriter& w, const VECFLOAT& v);
void Write(ByteWriter& w, const VECTEUR& v);
void Write(ByteWriter& w, const Matrix& m);
void Write(ByteWriter& w, const CLR& c);
void Write(ByteWriter& w, const CLRINT& c);
void Write(ByteWriter& w, const VALCLR& k);
void Write(ByteWriter& w, const FLTR& p);
void Write(ByteWriter& w, const FLLISIBLE& f);
void Write(ByteWriter& w, const FLTRFLT& f);
void Write(ByteWriter& w, const FLTRLISSE& f);
void Write(ByteWriter& w, const FILTRE& f);
void Write(ByteWriter& w, const TurbParams& t);

// None of these reports a short input; ask the reader's Failed after reading, before using the
// values.
void Read(ByteReader& r, VECFLOAT& v);
void Read(ByteReader& r, VECTEUR& v);
void Read(ByteReader& r, Matrix& m);
void Read(ByteReader& r, CLR& c);
void Read(ByteReader& r, CLRINT& c);
void Read(ByteReader& r, VALCLR& k);
void Read(ByteReader& r, FLTR& p);
void Read(ByteReader& r, FLLISIBLE& f);
void Read(ByteReader& r, FLTRFLT& f);
void Read(ByteReader& r, FLTRLISSE& f);
void Read(ByteReader& r, FILTRE& f);
void Read(ByteReader& r, TurbParams& t);
