#pragma once
// The version 1.2 turbulence block (14 bytes): float amplitude, frequency
// and gain, int16 octaves. The form has no noise kind and no combination.
struct TurbParams;
class TDataStream;

// The noise kind keeps turbulence's value, the combination becomes 0. A
// short block leaves turbulence as it was.
void ReadTurbulence12(TurbParams& turbulence, TDataStream& stream);
