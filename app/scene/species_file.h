#pragma once
// A plant species file ("veg"): the header, a 100 x 100 preview, then the
// species as stored. The plant builder decodes the turtle state and makes
// the material paths absolute; this codec keeps them as the file has them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TDataStream;
class TDib24;

struct SpeciesMaterial {
  static constexpr std::size_t kPathSize = 260;
  std::string path;  // as stored: relative to the program folder or with a drive colon
  std::array<float, 3> anchors{};  // the leaf anchors; the third is not used
  bool operator==(const SpeciesMaterial&) const = default;
};

struct Species {
  static constexpr std::size_t kReservedSize = 50;
  static constexpr std::size_t kTurtleStateSize = 144;
  std::array<std::uint8_t, kReservedSize> reserved{};
  std::int32_t speciesNumber = 0;
  std::vector<SpeciesMaterial> materials;
  float smoothAngle1 = 45, smoothAngle2 = 180;
  std::int32_t curveSegments1 = 5, curveSegments2 = 2;
  float curveRadius1 = 1, curveRadius2 = 3;
  std::array<std::uint8_t, kTurtleStateSize> turtleState{};
  bool operator==(const Species&) const = default;
};

// A path of 260 characters or more is cut to 259 so that it keeps its NUL.
// False when the preview or a write fails.
bool WriteSpeciesFile(const Species& species, TDataStream& stream, const TDib24& preview, std::string* description,
                      const std::string* name, int version = 20);
// The preview is dropped. False, species and texts unchanged, when the
// header, the preview or the body is damaged or the count passes the bytes
// left; a stored path without its NUL ends at 259 characters.
bool ReadSpeciesFile(Species& species, TDataStream& stream, std::string* description, std::string* name);
