#pragma once
// The stored body of a filter curve: the three flag bytes, the count and
// the 45-byte points, then '.'.
class FiltreNumerique;
class TDataStream;

// False when a write does not pass whole.
bool WriteFilter(const FiltreNumerique& filter, TDataStream& stream);
// True when the body is whole, ends in '.' and its last point has x 10000.
// A failed read leaves filter as it was.
bool ReadFilter(FiltreNumerique& filter, TDataStream& stream);
