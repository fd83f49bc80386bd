// Species files: the stored table read back whole, paths kept to their
// field, counts checked against the data, damaged files changing nothing.
#include "app/scene/species_file.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/scene/testdata/element_bodies_fixture.h"
#include "app/scene/testdata/kind_files_fixture.h"

namespace {

using namespace element_test;
using namespace kind_test;

// Gives the single fields values other than their defaults and fills the byte arrays without
// zeros, so a field that the codec skips shows up in a comparison. The anchors are multiples of
// 1/8, which floats hold exactly: the first material gets 0.25, 0.75, -0.25 and the second 0.375,
// 0.625, -0.375.
Species SampleSpecies(std::vector<std::string> paths) {
  Species s;
  for (std::size_t i = 0; i < s.reserved.size(); ++i) s.reserved[i] = static_cast<std::uint8_t>(3 * i + 1);
  s.speciesNumber = 17;
  float k = 0.25f;
  for (std::string& path : paths) {
    s.materials.push_back({std::move(path), {k, 1 - k, -k}});
    k += 0.125f;
  }
  s.smoothAngle1 = 30.5f;
  s.smoothAngle2 = 120;
  s.curveSegments1 = 7;
  s.curveSegments2 = 3;
  s.curveRadius1 = 0.75f;
  s.curveRadius2 = 2.5f;
  for (std::size_t i = 0; i < s.turtleState.size(); ++i) s.turtleState[i] = static_cast<std::uint8_t>(255 - i);
  return s;
}

Bytes SpeciesBytes(const Species& species, const std::string& name = "Oak") {
  const TDib24 preview = BlockPicture(100, 100, 6);
  std::string description = "A tree";
  return Written([&](const Species& s, TDataStream& stream) {
    return WriteSpeciesFile(s, stream, preview, &description, &name);
  }, species);
}

// The description is passed as null, which also exercises the reader's branch for a text that is
// not wanted.
bool ReadSpecies(Species& species, const Bytes& bytes, std::string* name = nullptr) {
  return ReadFrom([&](Species& s, TDataStream& stream) { return ReadSpeciesFile(s, stream, nullptr, name); }, species,
                  bytes);
}

TEST(SpeciesFile, TablesOfMaterialsReadBackAsStored) {
  // The longest path that fits the 260-byte field with its NUL.
  const std::string long259(259, 'q');
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"Materials\\bark.mat"},
      {"Materials\\bark.mat", "C:\\Leaves\\Green.MAT", "Materials\\flower.mat"},
      {long259},
  };
  for (const auto& paths : cases) {
    const Species written = SampleSpecies(paths);
    Species read;
    std::string name;
    ASSERT_TRUE(ReadSpecies(read, SpeciesBytes(written, "Birch"), &name)) << paths.size();
    EXPECT_EQ(read, written) << paths.size();
    EXPECT_EQ(name, "Birch");
  }
}

TEST(SpeciesFile, PathsTooLongForTheFieldAreCutToKeepTheirEnd) {
  // 259 just fits, 260 is the first length to be cut, and 400 lies well past the field.
  for (const std::size_t length : {259u, 260u, 400u}) {
    Species read;
    ASSERT_TRUE(ReadSpecies(read, SpeciesBytes(SampleSpecies({std::string(length, 'p')}))));
    EXPECT_EQ(read.materials.at(0).path, std::string(std::min<std::size_t>(length, 259), 'p'));
  }
}

// The walker finds each field at the place the table gives.
TEST(SpeciesFile, TheIndependentWalkFindsEveryField) {
  TempFolder folder;
  const Species species = SampleSpecies({"Materials\\bark.mat", "Materials\\leaf.mat"});
  const auto fields = WalkWithScript(folder, SpeciesBytes(species));
  ASSERT_TRUE(fields.has_value());
  EXPECT_EQ(fields->at("kind"), "veg");
  EXPECT_EQ(fields->at("name"), "Oak");
  EXPECT_EQ(fields->at("preview"), "100x100");
  EXPECT_TRUE(PillowSeesUpsideDown(folder, BlockPicture(100, 100, 6)));
  EXPECT_EQ(fields->at("body.speciesNumber"), "17");
  // The walker counts from 0, so this is the second material; its middle anchor below is 1 - 0.375
  // = 0.625.
  EXPECT_EQ(fields->at("body.materials.1.path"), "Materials\\leaf.mat");
  EXPECT_EQ(std::stof(fields->at("body.materials.1.anchors.1")), species.materials[1].anchors[1]);
  EXPECT_EQ(std::stof(fields->at("body.smoothAngle1")), 30.5f);
  EXPECT_EQ(fields->at("body.curveSegments2"), "3");
  EXPECT_EQ(std::stof(fields->at("body.curveRadius2")), 2.5f);
  // The bytes 255, 254, 253 in hexadecimal; the reserved bytes below start 1, 4, 7.
  EXPECT_EQ(fields->at("body.turtleState").substr(0, 6), "fffefd");
  EXPECT_EQ(fields->at("body.reserved").substr(0, 6), "010407");
}

TEST(SpeciesFile, DamagedFilesChangeNothing) {
  const Species before = SampleSpecies({"Materials\\old.mat"});
  const Bytes bytes = SpeciesBytes(SampleSpecies({"Materials\\a.mat", "Materials\\b.mat"}));
  // Tries each proper prefix of a good file, from empty to one byte short, so the cut falls once
  // at every possible place in the header, the preview and the body.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    Species target = before;
    std::string name = "kept";
    ASSERT_FALSE(ReadSpecies(target, Bytes(bytes.begin(), bytes.begin() + length), &name)) << length;
    ASSERT_EQ(target, before) << length;
    ASSERT_EQ(name, "kept");
  }
  // The material count is the int32 before the first path, counted back
  // from the end; counts the data cannot hold fail before any allocation.
  const std::size_t countAt = bytes.size() - 1 - 144 - 24 - 2 * 272 - 4;
  // Three entries need 3 x 272 + 169 = 985 bytes where 713 are left. 0x7fffffff is the largest
  // int32, and the last two read back as negative counts.
  for (const std::uint32_t count : {3u, 0x7fffffffu, 0x80000000u, 0xffffffffu}) {
    Bytes damaged = bytes;
    // Stored low byte first, as the reader expects its int32 values.
    for (int i = 0; i < 4; ++i) damaged[countAt + i] = static_cast<std::uint8_t>(count >> (8 * i));
    Species target = before;
    EXPECT_FALSE(ReadSpecies(target, damaged)) << count;
    EXPECT_EQ(target, before);
  }
  Bytes unclosed = bytes;
  // Just the closing byte differs, so the reader gets through the whole body and fails at its last
  // check, with the target still untouched.
  unclosed.back() = ',';
  Species target = before;
  EXPECT_FALSE(ReadSpecies(target, unclosed));
  EXPECT_EQ(target, before);
}

}  // namespace
