#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/kor_message.h"
#include "runtime/kor_random.h"
#include "ruzoviviv/ruzoviviv.h"
#include "ruzoviviv/species_texts.h"

namespace {

const int kSpecies[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21};

// Seeds spread over the whole state: neighbouring small seeds start the sequence
// with neighbouring values.
int Seed(int i) { return static_cast<int>(static_cast<std::uint32_t>(i) * 2654435761u); }

std::string Grow(int species, int seed) {
  static std::vector<char> buffer(kPlantBufferSize);
  std::fill(buffer.begin(), buffer.end(), '\x55');
  KorSrand(seed);
  GrowPlant(static_cast<EPlantModel>(species), buffer.data());
  auto end = std::find(buffer.begin(), buffer.end(), '\0');
  EXPECT_NE(end, buffer.end()) << "species " << species << ": no terminator in the buffer";
  return std::string(buffer.begin(), end);
}

std::size_t Count(const std::string& s, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
  return n;
}

// The texts every species is grown from, as written down for the library (one
// "species<TAB>text" per line, Latin-1), against the library's own tables.
TEST(SpeciesTexts, MatchTheWrittenTextsByteForByte) {
  std::ifstream in(RUZOVIVIV_TESTDATA "/species_texts.txt", std::ios::binary);
  ASSERT_TRUE(in) << "fixture missing";
  std::map<int, std::vector<std::string>> written;
  for (std::string line; std::getline(in, line);) {
    std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    written[std::stoi(line.substr(0, tab))].push_back(line.substr(tab + 1));
  }
  ASSERT_EQ(written.size(), std::size(kSpecies));
  for (int species : kSpecies) {
    SCOPED_TRACE(species);
    std::vector<std::string_view> held = SpeciesTexts(species);
    const std::vector<std::string>& expected = written[species];
    ASSERT_EQ(held.size(), expected.size());
    for (std::size_t i = 0; i < held.size(); ++i) EXPECT_EQ(std::string(held[i]), expected[i]) << "text " << i;
  }
  EXPECT_TRUE(SpeciesTexts(13).empty());
}

std::string seen_message;
void RecordMessage(const char* caption, const char* text, KorMessageKind kind) {
  seen_message = std::string(caption) + "|" + text + "|" + (kind == KorMessageKind::Warning ? "warning" : "other");
}

TEST(GrowPlant, UnsupportedSpeciesWarnAndLeaveTheBufferAlone) {
  KorMessageHandler previous = KorSetMessageHandler(&RecordMessage);
  for (std::uint32_t species : {13u, 22u, 0xffffffffu, 0x80000000u}) {
    seen_message.clear();
    std::vector<char> buffer(kPlantBufferSize, 'q');
    KorSrand(3);
    GrowPlant(static_cast<EPlantModel>(species), buffer.data());
    EXPECT_EQ(seen_message,
              "Korvandelmir|Unsupported vegetation species. Please download and install an updated patch or "
              "remove this file from your Plants subdirectory.|warning")
        << species;
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 'q'), kPlantBufferSize) << species;
    EXPECT_EQ(kor::RandomState(), 3u) << species;
  }
  KorSetMessageHandler(previous);
}

// Depth of square brackets never below zero and back to zero at the end.
bool BracketsBalance(const std::string& s) {
  int depth = 0;
  for (char c : s) {
    depth += c == '[' ? 1 : c == ']' ? -1 : 0;
    if (depth < 0) return false;
  }
  return depth == 0;
}

// Top-level bracket groups after `start`, or -1 when anything else lies between them.
int TopLevelGroups(const std::string& s, std::size_t start) {
  int groups = 0, depth = 0;
  for (std::size_t i = start; i < s.size(); ++i) {
    if (depth == 0 && s[i] != '[') return -1;
    depth += s[i] == '[' ? 1 : s[i] == ']' ? -1 : 0;
    if (depth == 0) ++groups;
  }
  return depth == 0 ? groups : -1;
}

// Bytes "c" outside every bracket: the main axis of species 6 gains one per pass.
int AxisSegments(const std::string& s) {
  int depth = 0, n = 0;
  for (char c : s) {
    depth += c == '[' ? 1 : c == ']' ? -1 : 0;
    if (depth == 0 && c == 'c') ++n;
  }
  return n;
}

TEST(GrowPlant, EverySpeciesOverManySeedsGivesABoundedWellFormedString) {
  std::set<int> species6_passes;
  for (int i = 1; i <= 50; ++i) {
    for (int species : kSpecies) {
      SCOPED_TRACE(testing::Message() << "species " << species << " seed " << Seed(i));
      std::string s = Grow(species, Seed(i));
      ASSERT_FALSE(s.empty());
      ASSERT_LT(s.size(), static_cast<std::size_t>(kPlantBufferSize));
      EXPECT_TRUE(BracketsBalance(s));
      EXPECT_TRUE(std::none_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
      EXPECT_EQ(s.find('\376'), std::string::npos);  // no parameter marker escapes the engine
      switch (species) {
        case 4:
          EXPECT_EQ(s.rfind("$(", 0), 0u);
          break;
        case 6: {
          // The finishing pass adds 5 to the axis and the four T segments 4 more.
          int passes = AxisSegments(s) - 9;
          EXPECT_GE(passes, 8);
          EXPECT_LE(passes, 11);
          species6_passes.insert(passes);
          break;
        }
        case 10: {
          std::size_t ring1 = Count(s, "+(25:35) f"), ring2 = Count(s, "+(15:25) f"), ring3 = Count(s, "+(8:20) f");
          EXPECT_GE(ring1, 4u);
          EXPECT_LE(ring1, 7u);
          if (ring3 > 0) {
            EXPECT_EQ(ring2, ring3);
          }
          if (ring2 > 0) {
            EXPECT_GE(ring2, 9u);
            EXPECT_LE(ring2, 14u);
          }
          EXPECT_EQ(Count(s, "[\247(p,"), ring1 + ring2 + ring3);
          break;
        }
        case 12:
        case 20:
          EXPECT_EQ(s.find('a'), std::string::npos);
          break;
        case 18: {
          const std::string start = "\247(r,90) *0.4=d *0.1=l /((0:360)) +((0:20) tttt *1=l k";
          ASSERT_EQ(s.rfind(start, 0), 0u);
          int groups = TopLevelGroups(s, start.size());
          EXPECT_EQ(groups % 2, 0);
          EXPECT_GE(groups, 40);
          EXPECT_LT(groups, 104);  // n from 20 to 51
          // Fronds first (each ends with its leaf), then as many stems.
          EXPECT_EQ(Count(s, "#(1)"), static_cast<std::size_t>(groups / 2));
          break;
        }
      }
    }
  }
  EXPECT_EQ(species6_passes, (std::set<int>{8, 9, 10, 11}));
}

// The process locale must not reach the numbers: plants grown under a decimal
// comma are the same bytes as under "C".
TEST(GrowPlant, DecimalCommaLocaleChangesNothing) {
  std::vector<std::string> in_c;
  for (int species : kSpecies) in_c.push_back(Grow(species, 11));
  std::string saved = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locale de_DE.UTF-8 is not installed";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  std::vector<std::string> in_de;
  for (int species : kSpecies) in_de.push_back(Grow(species, 11));
  char number[] = "0.75=d";
  char* cursor = number;
  float v = ReadValue(cursor);
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(v, 0.75f);
  for (std::size_t i = 0; i < in_c.size(); ++i) EXPECT_EQ(in_de[i], in_c[i]) << "species " << kSpecies[i];
  EXPECT_NE(in_c[4].find("$(8."), std::string::npos);  // 6x of species 4 lies in [8.4, 10.08)
}

}  // namespace
