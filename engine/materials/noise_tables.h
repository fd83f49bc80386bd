#pragma once
// The three tables behind every procedural texture, built once from fixed
// seeds so that materials look the same at every start: a shuffled
// permutation of 0..4095, 267 random floats in -1..1 and a 65 x 65 fractal
// patch. The permutation doubles as a cheap repeatable random source.
#include <cstdint>

#include "engine/foundation/vecteur.h"

// The tables are built by the compiler: they exist from the moment the
// library is loaded, are never written and never freed, so any thread reads
// them without a lock, before InitNoise as well as after it.
//
// InitNoise leaves the shared KorRand sequence reseeded with 0 and advanced
// by 4096 draws, and the fast random index at 0, as building the tables at
// start-up always did; called again, it does the same again and touches no
// table. Always true (there is nothing to allocate).
bool InitNoise();
// Nothing to free: kept for the program's shutdown.
void FreeNoiseData();

// The fast random family walks the permutation table from a shared index.
// Safe to call from several threads: each call takes its own entry.
void SetFastRandomSeed(int position);
int FastRandom();       // 0..4095
int FastRandom(int n);  // 0..n-1 for n > 0, truncated toward zero
float FastRandomFloat();  // entry / 4096, never 1
// The shared index as it stands (it may hold 4096 until the next read).
int CurrentFastRandomIndex();

// Wraps both indices modulo 64: i picks the row, j the column.
float GetFromFractalPatch(int i, int j);

// CRC-16/ARC (reflected 0xA001, initial 0, no final xor).
std::uint16_t ComputeCrc16(const unsigned char* bytes, int count);
// Scales v in place by 0.12345 and returns the CRC of its three doubles.
std::uint16_t HashVector(VECTEUR& v);

constexpr int kPermutationSize = 4096;
constexpr int kRTableSize = 267;
constexpr int kFractalPatchSize = 65;

// Read-only views of the tables, valid as long as the library is loaded.
// The pointers are constants set before any code runs, read inline by the
// kernels (a call for each table on every sample cost more than the read).
struct NoiseTableViews {
  const std::int16_t* permutation;
  const float* r;
  const float* halfR;  // 0.5f times each entry of r: the gradient kernels' first term
};
extern const NoiseTableViews kNoiseTableViews;
inline const std::int16_t* NoisePermutation() { return kNoiseTableViews.permutation; }
inline const float* NoiseRTable() { return kNoiseTableViews.r; }
inline const float* NoiseHalfRTable() { return kNoiseTableViews.halfR; }

// 8-bit hash of a lattice point, period 4096 on each axis. Unsigned so that
// neighbours of extreme cells wrap instead of overflowing.
inline unsigned LatticeHash(const std::int16_t* p, unsigned i, unsigned j, unsigned k) {
  return static_cast<unsigned>(p[static_cast<unsigned>(p[static_cast<unsigned>(p[i & 4095u]) ^ (j & 4095u)]) ^
                                 (k & 4095u)]) &
         255u;
}
