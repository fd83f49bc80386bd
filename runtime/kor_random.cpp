#include "runtime/kor_random.h"

#include <atomic>

namespace {
// Constant-initialised: static objects of the libraries may draw while they load.
constinit std::atomic<std::uint32_t> state{1};

constexpr std::uint32_t Step(std::uint32_t s) { return s * 22695477u + 1u; }
}  // namespace

extern "C" int KorRand() {
  std::uint32_t old = state.load(std::memory_order_relaxed);
  std::uint32_t next = Step(old);
  while (!state.compare_exchange_weak(old, next, std::memory_order_relaxed)) next = Step(old);
  return static_cast<int>((next >> 16) & 0x7fffu);
}

extern "C" void KorSrand(int seed) {
  state.store(static_cast<std::uint32_t>(seed), std::memory_order_relaxed);
}

namespace kor {
std::uint32_t RandomState() { return state.load(std::memory_order_relaxed); }
}  // namespace kor
