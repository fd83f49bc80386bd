#include "runtime/kor_random.h"

#include <atomic>

namespace {
// Constant-initialised: static objects of the libraries may draw while they load.
constinit std::atomic<std::uint32_t> state{1};
}  // namespace

extern "C" int KorRand() {
  std::uint32_t old = state.load(std::memory_order_relaxed);
  std::uint32_t next = kor::NextRandomState(old);
  while (!state.compare_exchange_weak(old, next, std::memory_order_relaxed)) next = kor::NextRandomState(old);
  return kor::RandomValueOf(next);
}

extern "C" void KorSrand(int seed) {
  state.store(static_cast<std::uint32_t>(seed), std::memory_order_relaxed);
}

namespace kor {
std::uint32_t RandomState() { return state.load(std::memory_order_relaxed); }
}  // namespace kor
