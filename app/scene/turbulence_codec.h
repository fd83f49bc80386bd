#pragma once
// The stored turbulence block of a layer or a material: amplitude,
// frequency, gain, octaves, the noise kind plus 1000, the combination mode
// and '.' (23 bytes). An older form ends after the noise kind, stored as it
// is (below 1000): 18 bytes, combination mode 0.
//
// Not the engine's 22-byte TurbParams record: the file's block differs.
struct TurbParams;
class TDataStream;

inline constexpr int kTurbulenceBlockSize = 23;
inline constexpr int kOldTurbulenceBlockSize = 18;

// Always the current form; false when a write does not pass whole, or for
// a noise kind below 0 or too large to carry the form's mark.
bool WriteTurbulence(const TurbParams& turbulence, TDataStream& stream);
// Either form; an older block's kind below 0 fails. A failed read leaves
// turbulence as it was.
bool ReadTurbulence(TurbParams& turbulence, TDataStream& stream);
