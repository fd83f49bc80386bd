#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "runtime/kor_random.h"
#include "ruzoviviv/ruzoviviv.h"

namespace {

std::string GrowInto(std::vector<char>& buffer, int species) {
  GrowPlant(static_cast<EPlantModel>(species), buffer.data());
  return std::string(buffer.data());
}

// Threads that grow plants at once each get a whole growth: together they give
// the same strings as the same number of growths one after another from the
// same seed, in some order. Species 1 and 18 use the plain rule lists, 6 and 21
// the weighted ones.
TEST(GrowPlantThreads, GrowthsTogetherGiveTheStringsOfGrowthsInTurn) {
  constexpr int kThreads = 4, kEach = 3;
  for (int species : {1, 6, 18, 21}) {
    SCOPED_TRACE(testing::Message() << "species " << species);
    std::vector<char> buffer(kPlantBufferSize);
    KorSrand(species * 7919);
    std::vector<std::string> inTurn;
    for (int i = 0; i < kThreads * kEach; ++i) inTurn.push_back(GrowInto(buffer, species));

    KorSrand(species * 7919);
    std::vector<std::vector<std::string>> got(kThreads);
    std::barrier start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        std::vector<char> own(kPlantBufferSize);
        start.arrive_and_wait();
        for (int i = 0; i < kEach; ++i) got[t].push_back(GrowInto(own, species));
      });
    for (std::thread& t : threads) t.join();

    std::vector<std::string> together;
    for (const auto& g : got) together.insert(together.end(), g.begin(), g.end());
    std::sort(inTurn.begin(), inTurn.end());
    std::sort(together.begin(), together.end());
    // The strings differ from growth to growth, so equal lists mean whole growths.
    EXPECT_EQ(std::adjacent_find(inTurn.begin(), inTurn.end()), inTurn.end());
    EXPECT_TRUE(together == inTurn);
  }
}

}  // namespace
