#include "engine/materials/noise_tables.h"

#include <array>
#include <atomic>
#include <bit>

#include "runtime/kor_random.h"

namespace {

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

constexpr std::uint16_t Crc16(const unsigned char* bytes, int count) {
  unsigned crc = 0;
  for (int i = 0; i < count; ++i) crc = kCrc16Table[(crc ^ bytes[i]) & 255u] ^ (crc >> 8);
  return static_cast<std::uint16_t>(crc);
}

// The CRC of the three doubles, each scaled by 0.12345 in place.
constexpr std::uint16_t HashScaled(double& x, double& y, double& z) {
  x *= 0.12345;
  y *= 0.12345;
  z *= 0.12345;
  unsigned char bytes[24] = {};
  const double parts[3] = {x, y, z};
  for (int n = 0; n < 3; ++n) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(parts[n]);
    for (int b = 0; b < 8; ++b) bytes[n * 8 + b] = static_cast<unsigned char>(bits >> (8 * b));
  }
  return Crc16(bytes, 24);
}

struct NoiseData {
  std::int16_t permutation[kPermutationSize] = {};
  float rTable[kRTableSize] = {};
  float halfRTable[kRTableSize] = {};
  float patch[kFractalPatchSize][kFractalPatchSize] = {};
};

// The shuffle of the shared sequence seeded with 0, run on a state of its own:
// the tables are built without moving the sequence.
constexpr void BuildPermutation(NoiseData& d) {
  std::uint32_t state = 0;
  for (int i = 0; i < kPermutationSize; ++i) d.permutation[i] = static_cast<std::int16_t>(i);
  // j spans the whole table at every step, not only 0..i.
  for (int i = kPermutationSize - 1; i >= 0; --i) {
    state = kor::NextRandomState(state);
    const int j = kor::RandomValueOf(state) & 4095;
    const std::int16_t t = d.permutation[i];
    d.permutation[i] = d.permutation[j];
    d.permutation[j] = t;
  }
}

constexpr void BuildRTable(NoiseData& d) {
  for (int i = 0; i < kRTableSize; ++i) {
    double x = i, y = i, z = i;
    d.rTable[i] = static_cast<float>(HashScaled(x, y, z) * 3.0518043793392844e-05 - 1);
    d.halfRTable[i] = 0.5f * d.rTable[i];
  }
}

constexpr float Average(float a, float b, float c, float d) { return (((a + b) + c) + d) * 0.25f; }

// Diamond-square on a grid that wraps at 64; detail only at scales 4, 2 and 1.
// Its random numbers walk the permutation from entry 0, as the fast random
// family would from a fresh index.
constexpr void BuildFractalPatch(NoiseData& d) {
  auto& patch = d.patch;
  int index = 0;
  auto displacement = [&](int amplitude) {
    const float entry = static_cast<float>(d.permutation[index & 4095]) * (1.0f / 4096.0f);
    index = (index & 4095) + 1;
    return (entry - 0.5f) * static_cast<float>(amplitude);
  };
  auto read = [&](int a, int b) { return patch[a & 63][b & 63]; };
  constexpr int n = 64;
  for (int s = 32; s > 0; s /= 2) {
    const int corner = s < 8 ? s : 0;
    const int edge = s < 8 ? static_cast<int>(0.707 * s) : 0;
    for (int x = s; x <= n; x += 2 * s)
      for (int y = s; y <= n; y += 2 * s)
        patch[x][y] = Average(read(x - s, y - s), read(x + s, y - s), read(x - s, y + s), read(x + s, y + s)) +
                      displacement(corner);
    bool startAtS = true;
    for (int x = 0; x <= n; x += s, startAtS = !startAtS)
      for (int y = startAtS ? s : 0; y <= n; y += 2 * s)
        patch[x][y] = Average(read(x, y - s), read(x + s, y), read(x, y + s), read(x - s, y)) + displacement(edge);
    for (int x = s; x <= n; x += 2 * s)
      for (int y = s; y <= n; y += 2 * s)
        patch[x][y] = Average(read(x, y - s), read(x + s, y), read(x, y + s), read(x - s, y)) + displacement(edge);
    for (int x = 0; x <= n; x += 2 * s)
      for (int y = 0; y <= n; y += 2 * s)
        patch[x][y] = Average(read(x - s, y - s), read(x + s, y - s), read(x - s, y + s), read(x + s, y + s)) +
                      displacement(corner);
  }
  float lo = 32000, hi = -32000;
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y) {
      if (patch[x][y] < lo) lo = patch[x][y];
      if (patch[x][y] > hi) hi = patch[x][y];
    }
  for (auto& row : patch)
    for (float& cell : row) cell = (cell - lo) / (hi - lo);
}

constexpr NoiseData BuildNoiseData() {
  NoiseData d;
  BuildPermutation(d);
  BuildRTable(d);
  BuildFractalPatch(d);
  return d;
}

// Built by the compiler: the tables exist before any code runs, are never
// written and never freed, so every thread reads them without a lock, even
// before InitNoise.
constexpr NoiseData kNoise = BuildNoiseData();

constinit std::atomic<int> fastRandomIndex{0};

}  // namespace

bool InitNoise() {
  // What building the tables at start-up left behind: the shared sequence
  // reseeded with 0 and moved on by the permutation's 4096 draws, and the
  // fast random family starting afresh.
  KorSrand(0);
  for (int i = 0; i < kPermutationSize; ++i) KorRand();
  fastRandomIndex.store(0, std::memory_order_relaxed);
  return true;
}

void FreeNoiseData() {}

constinit const NoiseTableViews kNoiseTableViews{kNoise.permutation, kNoise.rTable, kNoise.halfRTable};

namespace {
// Masks the index, reads its entry and leaves the index one past it.
int NextEntry() {
  int old = fastRandomIndex.load(std::memory_order_relaxed);
  int next;
  do {
    next = (old & 4095) + 1;
  } while (!fastRandomIndex.compare_exchange_weak(old, next, std::memory_order_relaxed));
  return kNoise.permutation[old & 4095];
}
}  // namespace

void SetFastRandomSeed(int position) { fastRandomIndex.store(position, std::memory_order_relaxed); }

int FastRandom() { return NextEntry(); }

int FastRandom(int n) {
  return static_cast<int>(static_cast<std::int64_t>(n) * NextEntry() / 4096);
}

float FastRandomFloat() { return static_cast<float>(NextEntry()) * (1.0f / 4096.0f); }

int CurrentFastRandomIndex() { return fastRandomIndex.load(std::memory_order_relaxed); }

float GetFromFractalPatch(int i, int j) { return kNoise.patch[i & 63][j & 63]; }

std::uint16_t ComputeCrc16(const unsigned char* bytes, int count) { return Crc16(bytes, count); }

std::uint16_t HashVector(VECTEUR& v) { return HashScaled(v.x, v.y, v.z); }
