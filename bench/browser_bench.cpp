// The browser's preview caches: the check of an unchanged folder and the
// rebuild of a changed one, over 500 items (KOR_BENCH_BROWSER sets another
// count; the smoke run takes a few).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/browser/preview_cache.h"
#include "app/scene/data_stream.h"
#include "app/scene/dib_preview.h"
#include "app/scene/file_header.h"
#include "app/shell/kind_table.h"
#include "engine/foundation/dib24.h"

namespace {

// Text that is not a number counts as 0 and is raised to 1, so the folder is asked for at least
// one item: "20" gives 20, "abc" gives 1.
int ItemCount() {
  const char* count = std::getenv("KOR_BENCH_BROWSER");
  return count ? std::max(1, std::atoi(count)) : 500;
}

// A folder of material items, each a header and a 100 x 100 preview.
class ItemFolder {
 public:
  explicit ItemFolder(int count) {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X characters in place, so the pattern must be writable and holds
    // the real folder name afterwards.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kor_browser_bench_XXXXXX";
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    TDib24 preview(100, 100);
    {
      AccesDib24 bits(preview);
      // The fill runs over the whole stride, row padding included, and repeats every 251 bytes:
      // byte 36 gets 252 % 251 = 1.
      for (int i = 0; i < 100 * preview.Stride(); ++i) bits.GetBits()[i] = static_cast<std::uint8_t>(i * 7 % 251);
    }
    for (int i = 0; i < count; ++i) {
      char name[32];
      // The leading slash joins the name to the folder, and the title skips it: item 7 is the file
      // "/item 0007.mat" with the title "item 0007.mat".
      std::snprintf(name, sizeof name, "/item %04d.mat", i);
      const int fd = open((path_ + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      // A file that cannot be opened is left out, so the folder may hold fewer items than count.
      if (fd < 0) continue;
      TDataStream stream;
      stream.AttachFile(fd);
      std::string description = "a benchmark item";
      const std::string title = name + 1;
      WriteFileHeader(stream, "mat", &description, &title, 20);
      WriteDibPreview(preview, stream);
      close(fd);
    }
    FillKindTable(table_);
    std::strncpy(family_.folder, path_.c_str(), sizeof family_.folder - 1);
  }
  ~ItemFolder() {
    std::error_code ignored;
    // The path is empty when no folder was made, and then there is nothing to remove.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TFamily& Family() { return family_; }
  // The reference points into this object's own table, so it is valid only while the folder lives.
  const BrowserKind& Kind() const { return table_[2]; }

 private:
  std::string path_;
  KindTableType table_;
  TFamily family_;
};

void BM_CacheRebuild(benchmark::State& state) {
  ItemFolder folder(ItemCount());
  for (auto _ : state) {
    RebuildCache(folder.Family(), folder.Kind(), 50, 50);
    benchmark::DoNotOptimize(folder.Family().itemCount);
  }
  // The count is read after the loop, from the family the rebuilds worked on; 10 rebuilds of 500
  // items make 5,000.
  state.SetItemsProcessed(state.iterations() * folder.Family().itemCount);
}
BENCHMARK(BM_CacheRebuild)->Unit(benchmark::kMillisecond);

void BM_CacheCheckUnchanged(benchmark::State& state) {
  ItemFolder folder(ItemCount());
  // The cache is built once outside the timed loop, so that the checks find it up to date.
  RebuildCache(folder.Family(), folder.Kind(), 50, 50);
  for (auto _ : state) {
    // Cleared each time so that no check starts from a mark left by the one before.
    folder.Family().verified = 0;
    benchmark::DoNotOptimize(CheckCache(folder.Family(), folder.Kind(), 50, 50));
  }
  state.SetItemsProcessed(state.iterations() * folder.Family().itemCount);
}
BENCHMARK(BM_CacheCheckUnchanged)->Unit(benchmark::kMillisecond);

}  // namespace
