#include "engine/foundation/same_path_name.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

TEST(SamePathName, CaseAndSeparatorBlindOnly) {
  struct Case {
    std::string a, b;
    bool same;
  } cases[] = {
      {"Textures\\Rock.bmp", "textures/ROCK.BMP", true},
      {"C:\\KOR\\a.bmp", "c:/kor/A.BMP", true},
      {"", "", true},
      {"a/", "a\\", true},
      {"a/", "a", false},     // a trailing separator counts
      {"a//b", "a/b", false},  // so does a doubled one
      {"a\\\\b", "a//b", true},
      {"abc", "ab", false},
      {"ab", "abc", false},
      {"a", "b", false},
      {"\xc9t\xe9", "\xe9T\xe9", false},  // Latin-1 letters keep their case
      {"\xe9T\xe9", "\xe9t\xe9", true},
      {"[x]", "{x}", false},  // 32 apart, but not letters
      {"@", "`", false},
      {"a.b", "a/b", false},
      {std::string("a\0b", 3), std::string("A\0B", 3), true},  // every byte of the view, NUL too
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SamePathName(c.a, c.b), c.same) << c.a << " | " << c.b;
    EXPECT_EQ(SamePathName(c.b, c.a), c.same) << c.b << " | " << c.a;
  }
  EXPECT_TRUE(IsPathSeparator('/'));
  EXPECT_TRUE(IsPathSeparator('\\'));
  EXPECT_FALSE(IsPathSeparator(':'));
}

// Over every pair of short names from a small alphabet, against comparing
// the names after the C locale's tolower and with every `\` made `/`.
TEST(SamePathName, AgreesWithNormalisedNames) {
  const std::string alphabet = "aAzZ/\\\xe9\xc9[{.";
  std::vector<std::string> names{""};
  for (std::size_t from = 0; names.back().size() < 3;) {
    const std::size_t to = names.size();
    for (std::size_t i = from; i < to; ++i)
      for (char c : alphabet) names.push_back(names[i] + c);
    from = to;
  }
  auto normalised = [](std::string s) {
    for (char& c : s) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  int same = 0;
  for (const std::string& a : names)
    for (const std::string& b : names) {
      const bool expected = normalised(a) == normalised(b);
      same += expected;
      ASSERT_EQ(SamePathName(a, b), expected) << a << " | " << b;
    }
  EXPECT_GT(same, static_cast<int>(names.size()));  // the table holds real matches, not only a == a
}

}  // namespace
