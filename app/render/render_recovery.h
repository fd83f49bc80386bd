#pragma once
// The start-up's offer to recover the picture of a render that ended
// abnormally: the work file left in the program's folder is converted into
// a picture the user names, or deleted with its companion. A work file
// another process holds locked is being rendered and is left alone.
#include <cstdint>
#include <functional>
#include <string>

// The "Save picture as" step: path and options in and out; false when
// cancelled.
using ChoosePictureOutput = std::function<bool(std::string& path, std::int32_t* format, std::int32_t* depth,
                                               std::int32_t* quality, std::uint8_t* dither)>;

enum class RecoveryResult {
  kNothingLeft,  // no work file
  kInUse,        // locked by a render running elsewhere
  kDiscarded,    // No: both files deleted
  kCancelled,    // Yes, then the save dialog cancelled: both files kept
  kConverted,    // the picture written, both files deleted
  kFailed,       // the writer refused (its message shown); both files kept
};

inline constexpr const char* kRecoveryQuestion =
    "Korvandelmir has detected traces of an abnormally interrupted render. Would you like to try and recover the "
    "picture ?";

RecoveryResult RecoverInterruptedRender(const ChoosePictureOutput& choose);
