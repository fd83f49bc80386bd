#pragma once
// The version 1.2 body of a filter curve: int16 smooth and second flags,
// an int16 count, 46-byte points (the point of the current form with the
// segment's joint flag stored as an int16), then '.'.
class FiltreNumerique;
class TDataStream;

// True when the body is whole, ends in '.' and its last point has x 10000.
// The third flag byte, absent from the form, keeps its value. A failed
// read leaves filter as it was.
bool ReadFilter12(FiltreNumerique& filter, TDataStream& stream);
