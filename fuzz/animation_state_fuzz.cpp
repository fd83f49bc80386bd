// Any bytes as an animation state file: the reader answers, never overruns,
// and the pictures it hands back are whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/render/animation_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AnimationState state;
  std::vector<std::vector<std::uint8_t>> pictures;
  if (!ParseAnimationState(data, size, &state, &pictures)) return 0;
  if (static_cast<int>(pictures.size()) != state.Pictures()) std::abort();
  for (const auto& p : pictures)
    if (p.size() != state.ImageSize()) std::abort();
  return 0;
}
