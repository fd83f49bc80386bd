#pragma once
// The state file an aborted animation render leaves beside its output
// (MakeResumeFileName): the scene's animation block, the frame that was
// rendering, the frame range, the stopped render's state, then the partly
// rendered display picture and the kept frames the resumption needs.
// Little-endian, no padding; 115 bytes before the pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/render/last_render_state.h"

struct AnimationState {
  static constexpr std::size_t kHeaderSize = 115;

  // The scene's animation block.
  float currentTime = 0, animationStart = 0, animationEnd = 0, framesPerSecond = 15, otherRate = 18;
  std::uint8_t sequenceFlag = 0;
  std::int32_t frame = 0, first = 0, last = 0;
  LastRenderState render;  // its picture and display rectangle size the pixels

  // The display picture's image size the file's pictures have: the padded
  // rows of the recorded display rectangle.
  std::size_t ImageSize() const;
  // How many pictures follow the header: the display picture, the older
  // kept frame when frame > first, the newer one when frame > first + 1.
  int Pictures() const;
};

// Writes the file through the safe save; false, with 50101 and the path and
// no file left, when it cannot. pictures holds Pictures() of ImageSize()
// bytes each.
bool WriteAnimationState(const std::string& path, const AnimationState& state,
                         const std::vector<const std::uint8_t*>& pictures);

// Reads and checks a state file's bytes: whole sizes for its length, first
// <= frame <= last, a rate above 0, a display rectangle of positive size.
// False for anything else; pictures gets Pictures() blocks.
bool ParseAnimationState(const std::uint8_t* data, std::size_t size, AnimationState* state,
                         std::vector<std::vector<std::uint8_t>>* pictures);
// The file at path; a file there that does not parse shows 50100 with the
// path and stays. False also (silently) when there is no file.
bool ReadAnimationState(const std::string& path, AnimationState* state,
                        std::vector<std::vector<std::uint8_t>>* pictures);
