#include "engine/foundation/fixed_name.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/basic_object.h"
#include "engine/foundation/image.h"
#include "engine/materials/texture.h"

namespace {

// Every byte after the text must be zero, whatever the field held before.
template <std::size_t N>
void ExpectName(const char (&field)[N], const std::string& expected) {
  EXPECT_EQ(std::string(field), expected);
  for (std::size_t i = expected.size(); i < N; ++i) ASSERT_EQ(field[i], 0) << "byte " << i;
}

TEST(SetFixedName, CutsToTheFieldAndClearsWhatAnEarlierNameLeft) {
  const std::string full(300, 'x');
  struct Case {
    const char* text;
    std::string expected;
  } cases[] = {
      {"short", "short"}, {nullptr, ""}, {"", ""},
      {full.c_str(), std::string(7, 'x')},  // an 8-byte field keeps 7 and its terminator
  };
  for (const Case& c : cases) {
    char field[8];
    SetFixedName(field, full.c_str());
    SetFixedName(field, c.text);
    ExpectName(field, c.expected);
  }
}

TEST(SetFixedName, EveryNamedRecordKeepsItsFieldSize) {
  // Object names are 24 bytes, material names 24, picture names 144.
  const std::string full(300, 'n');
  Image picture;
  picture.SetName(full.c_str());
  picture.SetName("p.bmp");
  ExpectName(picture.name, "p.bmp");
  picture.SetName(full.c_str());
  ExpectName(picture.name, std::string(143, 'n'));
  Texture material;
  material.SetName(full.c_str());
  ExpectName(material.name, std::string(23, 'n'));
}

}  // namespace
