#pragma once
// The plant library's two entry points. GrowPlant turns a species number into a
// turtle string in the caller's buffer; ReadValue reads the numbers and random
// ranges of such strings, for the library's rule engine and for the program's
// interpreter alike.
#include <cstdint>

#define RUZOVIVIV_API __attribute__((visibility("default")))

// Species number, compared as unsigned: 0..12 and 14..21 grow.
enum EPlantModel : std::uint32_t {};

// The caller's buffer holds the finished string and its terminator.
inline constexpr int kPlantBufferSize = 100000;

// Grows `species` into `buffer` (kPlantBufferSize bytes), lower-cased. An unknown
// species raises a warning through the run-time's message hook and leaves the
// buffer as it was. Never seeds the shared random sequence: the caller does.
RUZOVIVIV_API void GrowPlant(EPlantModel species, char* buffer);

// Reads a number ending at the nearest "=", "," or ")" (that byte becomes NUL and
// the cursor stays on it), or a range "(a:b)" drawn once from the shared sequence
// (the cursor ends one byte past its ")"). Text without a terminator gives 0 and
// moves nothing; a damaged range gives its lower bound, draws nothing and moves
// nothing. The cursor never passes the string's terminating NUL.
RUZOVIVIV_API float ReadValue(char*& cursor);
