#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/paths.h"

namespace {

// Preview threads open pictures while the GUI thread sets the base folder:
// each call sees one whole folder, the one before or the one after.
TEST(PathsThreads, ReadersSeeOneWholeBaseFolder) {
  const std::string folders[] = {"/home/u/kor", "/srv/shared/korvandelmir/program"};
  SetCheminInEngine(folders[0]);
  std::atomic<bool> done{false};
  std::vector<int> wrong(3, 0);
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t)
    readers.emplace_back([&, t] {
      int reads = 0;
      while (!done.load() || reads < 200) {
        std::string p = "Textures\\Rock.bmp";
        const bool ok = MakeAbsolutePath(p);
        const bool whole = p == folders[0] + "/Textures/Rock.bmp" || p == folders[1] + "/Textures/Rock.bmp";
        // Back to the stored form, unless the folder changed in between.
        std::string relative = p;
        const bool inside = MakeRelativePath(relative);
        wrong[t] += !ok || !whole || relative != (inside ? "Textures\\Rock.bmp" : p);
        const std::string base = GetCheminInEngine();
        wrong[t] += base != folders[0] && base != folders[1];
        ++reads;
      }
    });
  for (int i = 0; i < 2000; ++i) SetCheminInEngine(folders[i % 2]);
  done = true;
  for (std::thread& t : readers) t.join();
  for (int t = 0; t < 3; ++t) EXPECT_EQ(wrong[t], 0) << "reader " << t;
  SetCheminInEngine("");
}

}  // namespace
