#pragma once
// The one random sequence shared by the program and both libraries, in place of
// the C run-time's rand()/srand(): 15-bit results (0..32767) from a 32-bit
// linear congruential state. Every "rand() * 3.05185e-5" of the system relies
// on this range, so never use the C library's rand() instead.
#include <cstdint>

#define KOR_RAND_MAX 32767

extern "C" {
// Next value 0..32767. Safe from several threads: each call takes one step of
// the one shared sequence.
int KorRand();
// Restart the sequence; the seed is taken as an unsigned 32-bit state, so a
// negative seed sign-extends as the C run-time does.
void KorSrand(int seed);
}

namespace kor {
// The state, for tests that pin how many draws a routine takes.
std::uint32_t RandomState();

// The recurrence itself, for tables built at compile time from a fixed seed
// without moving the shared sequence: the next state, and the value it gives.
constexpr std::uint32_t NextRandomState(std::uint32_t s) { return s * 22695477u + 1u; }
constexpr int RandomValueOf(std::uint32_t state) { return static_cast<int>((state >> 16) & 0x7fffu); }
}  // namespace kor
