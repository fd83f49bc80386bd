#pragma once
// The stored bodies of a colour map (the count, 5-byte keys, '.') and of
// the preview options (object shown, background type, the two background
// colour maps).
class TableDeCouleurs;
class TDataStream;
struct Options;

// Writers: false when a write does not pass whole. Readers: true when the
// body is whole and closed by '.'; a failed read leaves the value as it was.
bool WriteColorMap(const TableDeCouleurs& map, TDataStream& stream);
bool ReadColorMap(TableDeCouleurs& map, TDataStream& stream);
bool WriteColorMapPair(const Options& options, TDataStream& stream);
bool ReadColorMapPair(Options& options, TDataStream& stream);
