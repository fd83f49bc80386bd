#pragma once
// The version 1.2 bodies of a colour map (an int16 count, 5-byte keys,
// '.') and of the preview options (int16 object shown and background type,
// the two background colour maps).
class TableDeCouleurs;
class TDataStream;
struct Options;

// True when the body is whole and closed by '.'; a failed read leaves the
// value as it was.
bool ReadColorMap12(TableDeCouleurs& map, TDataStream& stream);
bool ReadColorMapPair12(Options& options, TDataStream& stream);
