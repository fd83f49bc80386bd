#include "engine/materials/noise_tables.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>

#include "engine/foundation/out_of_memory.h"
#include "runtime/kor_random.h"

namespace {

std::int16_t* permutation = nullptr;
float* rTable = nullptr;
float fractalPatch[kFractalPatchSize][kFractalPatchSize];
constinit std::atomic<int> fastRandomIndex{0};

void* DefaultAllocate(std::size_t bytes) { return std::malloc(bytes); }
NoiseAllocator allocate = &DefaultAllocate;

constexpr std::array<std::uint16_t, 256> MakeCrc16Table() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned n = 0; n < 256; ++n) {
    unsigned c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? (c >> 1) ^ 0xA001u : c >> 1;
    table[n] = static_cast<std::uint16_t>(c);
  }
  return table;
}
constexpr std::array<std::uint16_t, 256> kCrc16Table = MakeCrc16Table();

// The engine's out-of-memory box, then the table's name on standard output.
void ReportOutOfMemory(const char* tableName) {
  MessageOutOfmemory();
  std::fputs(tableName, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void BuildPermutation() {
  KorSrand(0);
  for (int i = 0; i < kPermutationSize; ++i) permutation[i] = static_cast<std::int16_t>(i);
  // j spans the whole table at every step, not only 0..i.
  for (int i = kPermutationSize - 1; i >= 0; --i) {
    int j = KorRand() & 4095;
    std::int16_t t = permutation[i];
    permutation[i] = permutation[j];
    permutation[j] = t;
  }
}

void BuildRTable() {
  for (int i = 0; i < kRTableSize; ++i) {
    VECTEUR v{static_cast<double>(i), static_cast<double>(i), static_cast<double>(i)};
    rTable[i] = static_cast<float>(HashVector(v) * 3.0518043793392844e-05 - 1);
  }
}

float Read(int a, int b) { return GetFromFractalPatch(a, b); }

float Average(float a, float b, float c, float d) { return (((a + b) + c) + d) * 0.25f; }

float Displacement(int amplitude) { return (FastRandomFloat() - 0.5f) * static_cast<float>(amplitude); }

// Diamond-square on a grid that wraps at 64; detail only at scales 4, 2 and 1.
void BuildFractalPatch() {
  fastRandomIndex.store(0, std::memory_order_relaxed);
  for (auto& row : fractalPatch)
    for (float& cell : row) cell = 0;
  constexpr int n = 64;
  for (int s = 32; s > 0; s /= 2) {
    const int corner = s < 8 ? s : 0;
    const int edge = s < 8 ? static_cast<int>(0.707 * s) : 0;
    for (int x = s; x <= n; x += 2 * s)
      for (int y = s; y <= n; y += 2 * s)
        fractalPatch[x][y] =
            Average(Read(x - s, y - s), Read(x + s, y - s), Read(x - s, y + s), Read(x + s, y + s)) +
            Displacement(corner);
    bool startAtS = true;
    for (int x = 0; x <= n; x += s, startAtS = !startAtS)
      for (int y = startAtS ? s : 0; y <= n; y += 2 * s)
        fractalPatch[x][y] =
            Average(Read(x, y - s), Read(x + s, y), Read(x, y + s), Read(x - s, y)) + Displacement(edge);
    for (int x = s; x <= n; x += 2 * s)
      for (int y = s; y <= n; y += 2 * s)
        fractalPatch[x][y] =
            Average(Read(x, y - s), Read(x + s, y), Read(x, y + s), Read(x - s, y)) + Displacement(edge);
    for (int x = 0; x <= n; x += 2 * s)
      for (int y = 0; y <= n; y += 2 * s)
        fractalPatch[x][y] =
            Average(Read(x - s, y - s), Read(x + s, y - s), Read(x - s, y + s), Read(x + s, y + s)) +
            Displacement(corner);
  }
  float lo = 32000, hi = -32000;
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y) {
      if (fractalPatch[x][y] < lo) lo = fractalPatch[x][y];
      if (fractalPatch[x][y] > hi) hi = fractalPatch[x][y];
    }
  for (auto& row : fractalPatch)
    for (float& cell : row) cell = (cell - lo) / (hi - lo);
}

}  // namespace

bool InitNoise() {
  FreeNoiseData();
  permutation = static_cast<std::int16_t*>(allocate(kPermutationSize * sizeof(std::int16_t)));
  if (!permutation) {
    ReportOutOfMemory("table de hachage");
    return false;
  }
  BuildPermutation();
  rTable = static_cast<float*>(allocate(kRTableSize * sizeof(float)));
  if (!rTable) {
    ReportOutOfMemory("RTable");
    FreeNoiseData();
    return false;
  }
  BuildRTable();
  BuildFractalPatch();
  // Building the patch walked the index; callers expect a fresh start.
  fastRandomIndex.store(0, std::memory_order_relaxed);
  return true;
}

void FreeNoiseData() {
  std::free(permutation);
  std::free(rTable);
  permutation = nullptr;
  rTable = nullptr;
}

NoiseAllocator SetNoiseAllocator(NoiseAllocator allocator) {
  NoiseAllocator previous = allocate;
  allocate = allocator ? allocator : &DefaultAllocate;
  return previous;
}

const std::int16_t* NoisePermutation() { return permutation; }
const float* NoiseRTable() { return rTable; }

namespace {
// Masks the index, reads its entry and leaves the index one past it.
int NextEntry() {
  int old = fastRandomIndex.load(std::memory_order_relaxed);
  int next;
  do {
    next = (old & 4095) + 1;
  } while (!fastRandomIndex.compare_exchange_weak(old, next, std::memory_order_relaxed));
  return permutation[old & 4095];
}
}  // namespace

void SetFastRandomSeed(int position) { fastRandomIndex.store(position, std::memory_order_relaxed); }

int FastRandom() { return NextEntry(); }

int FastRandom(int n) {
  return static_cast<int>(static_cast<std::int64_t>(n) * NextEntry() / 4096);
}

float FastRandomFloat() { return static_cast<float>(NextEntry()) * (1.0f / 4096.0f); }

int CurrentFastRandomIndex() { return fastRandomIndex.load(std::memory_order_relaxed); }

float GetFromFractalPatch(int i, int j) { return fractalPatch[i & 63][j & 63]; }

std::uint16_t ComputeCrc16(const unsigned char* bytes, int count) {
  unsigned crc = 0;
  for (int i = 0; i < count; ++i) crc = kCrc16Table[(crc ^ bytes[i]) & 255u] ^ (crc >> 8);
  return static_cast<std::uint16_t>(crc);
}

std::uint16_t HashVector(VECTEUR& v) {
  v.x *= 0.12345;
  v.y *= 0.12345;
  v.z *= 0.12345;
  unsigned char bytes[24];
  const double parts[3] = {v.x, v.y, v.z};
  for (int n = 0; n < 3; ++n) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(parts[n]);
    for (int b = 0; b < 8; ++b) bytes[n * 8 + b] = static_cast<unsigned char>(bits >> (8 * b));
  }
  return ComputeCrc16(bytes, 24);
}
