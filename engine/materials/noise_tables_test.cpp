/*
 * Checks the noise tables by routes that do not share their code: the CRC bit by bit, the
 * permutation from the generator's recurrence, and all three tables against recorded hashes. The
 * fast random index and the shared KorRand sequence are global and outlive each test, so a test
 * that draws from the index sets it first. The tables themselves are constant, so the order of the
 * tests does not matter to them.
 */
#include "engine/materials/noise_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/kor_random.h"

namespace {

class NoiseTables : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(InitNoise()); }
};

// Passing a previous result as h continues that hash over further bytes. It reads raw memory, so a
// change in a single bit of a float changes the result.
std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// Reads through the accessor, whose mask of 63 keeps row and column 64 of the patch out of reach,
// so the hash covers 64 x 64 cells.
std::uint64_t PatchHash() {
  std::uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 64; ++j) {
      float v = GetFromFractalPatch(i, j);
      h = Fnv1a(&v, sizeof v, h);
    }
  return h;
}

// Bit by bit from the polynomial, independent of the table the engine uses.
std::uint16_t SlowCrc16(const std::vector<unsigned char>& bytes) {
  unsigned crc = 0;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xA001u : crc >> 1;
  }
  return static_cast<std::uint16_t>(crc);
}

TEST_F(NoiseTables, Crc16IsTheArcVariant) {
  const auto* check = reinterpret_cast<const unsigned char*>("123456789");
  EXPECT_EQ(ComputeCrc16(check, 9), 0xBB3D);
  EXPECT_EQ(ComputeCrc16(check, 0), 0);
  std::uint32_t seed = 7;
  for (int size : {1, 2, 24, 255, 1000}) {
    std::vector<unsigned char> bytes(size);
    // Takes the top byte of the state, since the low bits of such a generator repeat after a short
    // period.
    for (auto& b : bytes) b = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 24);
    EXPECT_EQ(ComputeCrc16(bytes.data(), size), SlowCrc16(bytes)) << size;
  }
}

TEST_F(NoiseTables, PermutationIsTheShuffleOfTheSharedSequenceSeededWithZero) {
  // Rebuild the shuffle from the generator's recurrence alone.
  std::vector<int> expected(4096);
  for (int i = 0; i < 4096; ++i) expected[i] = i;
  std::uint32_t s = 0;
  for (int i = 4095; i >= 0; --i) {
    s = s * 22695477u + 1u;
    // The first step gives s = 1, so entry 4095 swaps with entry 0; the next gives s = 22695478,
    // whose upper half is 346, so entry 4094 swaps with entry 346.
    std::swap(expected[i], expected[((s >> 16) & 0x7fff) & 4095]);
  }
  // Moves both shared states away from their start, so the last two checks can pass only if
  // InitNoise resets them.
  SetFastRandomSeed(77);
  KorSrand(5);
  ASSERT_TRUE(InitNoise());
  const std::int16_t* p = NoisePermutation();
  ASSERT_NE(p, nullptr);
  std::vector<int> sorted(p, p + 4096);
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(sorted[i], i);
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(p[i], expected[i]) << i;
  // What InitNoise leaves: the shared sequence reseeded with 0 and moved on by
  // the shuffle's 4096 draws, and the fast random family starting afresh.
  EXPECT_EQ(kor::RandomState(), s);
  EXPECT_EQ(CurrentFastRandomIndex(), 0);
}

TEST_F(NoiseTables, RTableComesFromTheCrcOfScaledVectors) {
  const float* r = NoiseRTable();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r[0], -1.0f);  // 24 zero bytes have CRC 0
  VECTEUR one{1, 1, 1};
  EXPECT_EQ(HashVector(one), 25938);
  EXPECT_EQ(one.x, 0.12345);
  EXPECT_NEAR(r[1], -0.2084230, 1e-7);
  // The factor 2 / 65535 maps a CRC of 0..65535 onto -1..1: 25938 gives 0.791577 - 1 = -0.208423.
  EXPECT_FLOAT_EQ(r[1], static_cast<float>(25938 * (2.0 / 65535) - 1));
  for (int i = 0; i < 267; ++i) {
    EXPECT_GE(r[i], -1.0f);
    EXPECT_LE(r[i], 1.0f);
  }
}

TEST_F(NoiseTables, EveryInitGivesTheRecordedTablesInPlace) {
  // A reader may hold the tables across InitNoise and FreeNoiseData.
  const std::int16_t* p = NoisePermutation();
  const float* r = NoiseRTable();
  for (int round = 0; round < 2; ++round) {
    FreeNoiseData();
    EXPECT_EQ(NoisePermutation(), p);
    EXPECT_EQ(NoiseRTable(), r);
    EXPECT_EQ(Fnv1a(p, 4096 * sizeof(std::int16_t)), 5366547015887101315ull);
    EXPECT_EQ(Fnv1a(r, 267 * sizeof(float)), 12731786612927753572ull);
    EXPECT_EQ(PatchHash(), 640535182512070644ull);
    SetFastRandomSeed(1234);  // the tables must not depend on the shared index
    KorSrand(99);             // nor on the shared sequence
    ASSERT_TRUE(InitNoise());
  }
}

TEST_F(NoiseTables, FastRandomWalksThePermutation) {
  const std::int16_t* p = NoisePermutation();
  SetFastRandomSeed(4095);
  EXPECT_EQ(FastRandom(), p[4095]);
  EXPECT_EQ(CurrentFastRandomIndex(), 4096);  // masked at the next read
  EXPECT_EQ(FastRandom(), p[0]);
  // -1 & 4095 is 4095, so a negative seed still lands inside the table.
  SetFastRandomSeed(-1);
  EXPECT_EQ(FastRandom(), p[4095]);

  struct Case {
    int n;
    // 10 and -10 share an entry to show truncation on both signs; with 1000000, an entry above
    // 2147 needs a 64-bit product.
    int entryIndex;
  } cases[] = {{0, 3}, {1, 17}, {4096, 5}, {10, 200}, {-10, 200}, {1000000, 77}};
  for (const auto& c : cases) {
    SetFastRandomSeed(c.entryIndex);
    const int entry = p[c.entryIndex];
    // Truncation toward zero of n * entry / 4096.
    EXPECT_EQ(FastRandom(c.n), static_cast<int>(static_cast<long long>(c.n) * entry / 4096)) << c.n;
  }
  SetFastRandomSeed(0);
  for (int i = 0; i < 4096; ++i) {
    const float f = FastRandomFloat();
    ASSERT_LT(f, 1.0f);
    ASSERT_EQ(f == 0.0f, p[i] == 0);
    // Exact equality holds because dividing by a power of two loses no bits here.
    ASSERT_EQ(f, p[i] / 4096.0f);
  }
  SetFastRandomSeed(0);
}

TEST_F(NoiseTables, FractalPatchSpansZeroToOneAndWraps) {
  float lo = 2, hi = -2;
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 64; ++j) {
      lo = std::min(lo, GetFromFractalPatch(i, j));
      hi = std::max(hi, GetFromFractalPatch(i, j));
    }
  // Both ends are exact: the smallest cell becomes 0 / (hi - lo) and the largest (hi - lo) / (hi -
  // lo).
  EXPECT_EQ(lo, 0.0f);
  EXPECT_EQ(hi, 1.0f);
  const int pairs[][4] = {{64, 64, 0, 0}, {-1, 0, 63, 0}, {0, -1, 0, 63}, {130, -65, 2, 63}, {5, 9, 69, 73}};
  for (const auto& c : pairs) EXPECT_EQ(GetFromFractalPatch(c[0], c[1]), GetFromFractalPatch(c[2], c[3]));
  // Rows and columns differ: i picks the row.
  EXPECT_NE(GetFromFractalPatch(1, 2), GetFromFractalPatch(2, 1));
}

}  // namespace
