/*
 * Keeps a folder's item previews in one flat file, so that a browser page can be read without
 * opening each item. CheckCache walks the sorted listing and the entries in step and calls
 * RebuildCache at the first difference; ReadCachedPreviews and CachedItemName then seek straight
 * to an entry by its index. This works because entries have one fixed size for a given cell size,
 * so the same width and height must be passed to the writing and the reading calls. The family
 * carries the state between calls: verified, itemCount and firstVisible.
 */
#include "app/browser/preview_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "app/browser/item_preview.h"
#include "app/browser/preview_reduction.h"
#include "app/platform/message_box.h"
#include "app/shell/kind_table.h"

namespace {

// Seconds from 1601-01-01, where Windows file times start, to 1970-01-01.
constexpr std::uint64_t kUnixEpochSeconds = 11644473600ull;

// Owns one file descriptor and closes it on every return path; -1 stands for a failed open and is
// not closed. Copying is deleted because two owners would close the same descriptor twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Loops because read may deliver fewer bytes than asked. End of file before size bytes counts as
// failure, which is how a cache cut short is noticed.
bool ReadWhole(int fd, void* buffer, std::size_t size) {
  auto* p = static_cast<std::uint8_t*>(buffer);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Loops over partial writes; false may leave part of the data in the file.
bool WriteWhole(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Low byte first, so the file is the same on any host: 0x0102 is stored as 02 01 00 00.
void PutU32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Starts zeroed, so the bytes after a short name are NUL and never stray memory.
struct EntryHeader {
  std::uint8_t bytes[kEntryHeaderSize] = {};
};

// At most 259 bytes of the name are copied, which leaves the last one as the NUL. The time is
// stored low half first but the size high half first: a 5-byte file has zeros at 268 and 05 00 00
// 00 at 272.
void FillEntryHeader(EntryHeader& entry, const std::string& name, const struct stat& status) {
  std::memcpy(entry.bytes, name.data(), std::min<std::size_t>(name.size(), kEntryNameSize - 1));
  const std::uint64_t time = WindowsFileTime(status);
  const auto size = static_cast<std::uint64_t>(status.st_size);
  PutU32(entry.bytes + 260, static_cast<std::uint32_t>(time));
  PutU32(entry.bytes + 264, static_cast<std::uint32_t>(time >> 32));
  PutU32(entry.bytes + 268, static_cast<std::uint32_t>(size >> 32));
  PutU32(entry.bytes + 272, static_cast<std::uint32_t>(size));
}

// The name comes from a file that may be damaged, so it is refused unless it ends inside its field
// and names something directly in the folder.
std::optional<std::string> SafeName(const EntryHeader& entry) {
  const auto* end = static_cast<const std::uint8_t*>(std::memchr(entry.bytes, 0, kEntryNameSize));
  if (!end) return std::nullopt;
  std::string name(reinterpret_cast<const char*>(entry.bytes), static_cast<std::size_t>(end - entry.bytes));
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
    return std::nullopt;
  return name;
}

// Needs at least one character before the dot: "a.mat" passes (5 > 4), ".mat" does not (4 > 4).
bool EndsWithExtension(const char* name, const char* extension) {
  const std::size_t n = std::strlen(name), e = std::strlen(extension);
  return n > e + 1 && name[n - e - 1] == '.' && strcasecmp(name + n - e, extension) == 0;
}

bool IsDirectory(const std::string& folder) {
  struct stat status {};
  return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Positions the cache at entry index; the descriptor, -1 when it cannot.
int OpenCacheAt(const TFamily& family, const BrowserKind& kind, int width, int height, int index) {
  // A negative index would seek into or before the header.
  if (index < 0) return -1;
  const int fd = open(CachePath(family, kind).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  // For 50 x 50 cells an entry takes 276 + 7600 = 7876 bytes, so index 2 starts at 100 + 15752 =
  // 15852. Seeking past the end succeeds; the read that follows then comes up short.
  const off_t at = kCacheHeaderSize + static_cast<off_t>(index) * (kEntryHeaderSize + CachedPreviewBytes(width, height));
  if (lseek(fd, at, SEEK_SET) != at) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

// Rounds the row's bits up to whole 32-bit words: width 25 has 600 bits, (600 + 31) / 32 = 19
// words, 76 bytes a row.
int CachedPreviewBytes(int width, int height) { return ((width * 24 + 31) / 32) * 4 * height; }

std::string CachePath(const TFamily& family, const BrowserKind& kind) {
  return ItemPath(family, std::string(kind.kindName) + ".prv");
}

std::string ItemPath(const TFamily& family, const std::string& name) {
  // strnlen stops at the array's end should the folder fill it without a NUL.
  std::string folder(family.folder, strnlen(family.folder, sizeof family.folder));
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + name;
}

// Nanoseconds below a 100 ns step are dropped. A time before 1970 also works: the negative seconds
// wrap as unsigned and the added offset brings them back into range.
std::uint64_t WindowsFileTime(const struct stat& status) {
  return (static_cast<std::uint64_t>(status.st_mtim.tv_sec) + kUnixEpochSeconds) * 10000000ull +
         static_cast<std::uint64_t>(status.st_mtim.tv_nsec) / 100;
}

std::vector<std::string> ListKindFiles(const std::string& folder, const char* extension) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + '/';
  while (const dirent* entry = readdir(dir)) {
    if (!EndsWithExtension(entry->d_name, extension)) continue;
    // stat follows links, so a link to a regular file is listed while a folder named like an item
    // is not.
    struct stat status {};
    if (stat((prefix + entry->d_name).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    names.emplace_back(entry->d_name);
  }
  closedir(dir);
  // The order must be total, because the cache is compared with this listing position by position;
  // readdir gives no fixed order. "A.MAT" and "a.mat" are equal without case, and the byte
  // comparison puts "A.MAT" first.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int c = strcasecmp(a.c_str(), b.c_str());
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

bool CheckCache(TFamily& family, const BrowserKind& kind, int width, int height) {
  // Entry by entry once a run; a count of the kind's files that changed
  // since (a file copied in or taken away) is checked again at once.
  if (family.verified && static_cast<int>(ListKindFiles(family.folder, kind.extension).size()) == family.itemCount)
    return true;
  // Set before the early returns, so a check that ends in failure or a rebuild also counts as this
  // run's check.
  family.verified = 1;
  if (!IsDirectory(family.folder)) return false;
  Descriptor cache(open(CachePath(family, kind).c_str(), O_RDONLY | O_CLOEXEC));
  if (cache.Get() < 0) return RebuildCache(family, kind, width, height);
  const std::vector<std::string> names = ListKindFiles(family.folder, kind.extension);
  if (names.empty()) return false;
  if (static_cast<int>(names.size()) != family.itemCount) return RebuildCache(family, kind, width, height);
  if (lseek(cache.Get(), kCacheHeaderSize, SEEK_SET) != kCacheHeaderSize) return RebuildCache(family, kind, width, height);
  const off_t preview = CachedPreviewBytes(width, height);
  for (const std::string& listed : names) {
    EntryHeader stored;
    if (!ReadWhole(cache.Get(), stored.bytes, sizeof stored.bytes)) return RebuildCache(family, kind, width, height);
    const std::optional<std::string> name = SafeName(stored);
    struct stat status {};
    // Comparing with the name at the same position catches a renamed file even when the count is
    // unchanged.
    if (!name || *name != listed || stat(ItemPath(family, *name).c_str(), &status) != 0)
      return RebuildCache(family, kind, width, height);
    EntryHeader now;
    FillEntryHeader(now, *name, status);
    // Compares the 16 bytes of time and size; the name was compared above. The picture bytes are
    // skipped, not compared.
    if (std::memcmp(stored.bytes + 260, now.bytes + 260, 16) != 0) return RebuildCache(family, kind, width, height);
    if (lseek(cache.Get(), preview, SEEK_CUR) < 0) return RebuildCache(family, kind, width, height);
  }
  return true;
}

bool RebuildCache(TFamily& family, const BrowserKind& kind, int width, int height) {
  const std::vector<std::string> names = ListKindFiles(family.folder, kind.extension);
  Descriptor cache(open(CachePath(family, kind).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  std::uint8_t header[kCacheHeaderSize] = {};
  const std::string title = std::string(ProgramTitle()) + " " + kind.kindName + " browser file";
  std::memcpy(header, title.data(), std::min<std::size_t>(title.size(), sizeof header - 1));
  bool writing = cache.Get() >= 0 && WriteWhole(cache.Get(), header, sizeof header);
  const std::size_t previewBytes = static_cast<std::size_t>(CachedPreviewBytes(width, height));
  int count = 0;
  for (const std::string& name : names) {
    const std::string path = ItemPath(family, name);
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) continue;
    // Counted before it is read, so itemCount agrees with the listing even for an unreadable file.
    // Such a file gets no entry, so the next full check finds the cache out of step and rebuilds.
    ++count;
    // Read at twice the cell size, which ReducePreview then brings down to width x height.
    const std::optional<ItemPreview> item = ReadItemPreview(path, kind.extension, 2 * width, 2 * height);
    if (!item) {
      MessageBoxResArg(50102, name.c_str(), kMbOk | kMbIconWarning);
      continue;
    }
    // After a failed write no further entry is appended, which would land at a wrong offset, but
    // the loop goes on to count and report the remaining files.
    if (!writing) continue;
    EntryHeader entry;
    FillEntryHeader(entry, name, status);
    const TDib24 reduced = ReducePreview(item->picture, width, height);
    AccesDib24 pixels(reduced);
    writing = WriteWhole(cache.Get(), entry.bytes, sizeof entry.bytes) && pixels.GetBits() &&
              WriteWhole(cache.Get(), pixels.GetBits(), previewBytes);
  }
  family.itemCount = count;
  if (family.firstVisible >= count) family.firstVisible = 0;
  return false;
}

std::vector<TDib24> ReadCachedPreviews(const TFamily& family, const BrowserKind& kind, int width, int height,
                                       int first, int count) {
  std::vector<TDib24> previews;
  Descriptor cache(OpenCacheAt(family, kind, width, height, first));
  if (cache.Get() < 0) return previews;
  const std::size_t previewBytes = static_cast<std::size_t>(CachedPreviewBytes(width, height));
  for (int i = 0; i < count; ++i) {
    EntryHeader entry;
    if (!ReadWhole(cache.Get(), entry.bytes, sizeof entry.bytes)) break;
    TDib24 picture(width, height);
    bool whole = false;
    {
      // The inner block ends the pixel access before the picture is copied into the list.
      AccesDib24 pixels(picture);
      whole = pixels.GetBits() && ReadWhole(cache.Get(), pixels.GetBits(), previewBytes);
    }
    if (!whole) break;
    previews.push_back(picture);
  }
  return previews;
}

std::optional<std::string> CachedItemName(const TFamily& family, const BrowserKind& kind, int width, int height,
                                          int index) {
  Descriptor cache(OpenCacheAt(family, kind, width, height, index));
  EntryHeader entry;
  // A negative index or a missing cache gives -1 here; an index past the last entry fails in the
  // read.
  if (cache.Get() < 0 || !ReadWhole(cache.Get(), entry.bytes, sizeof entry.bytes)) return std::nullopt;
  return SafeName(entry);
}
