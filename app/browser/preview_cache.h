#pragma once
// The preview cache of one kind in a collection's folder, "<kind name>.prv":
// a 100-byte header, then one entry per file of the kind in the order of
// the sorted listing: its name (260 bytes, NUL-terminated), its last-write
// time as a Windows file time (low, then high 32 bits), its size (high,
// then low 32 bits) and its half-size preview, w x h at 24 bits, rows
// bottom-up and padded to 4 bytes. Names are always joined to the
// collection's folder: the process's current folder is never changed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/dib24.h"

struct BrowserKind;
struct TFamily;
struct stat;

inline constexpr int kCacheHeaderSize = 100;
inline constexpr int kEntryHeaderSize = 276;
inline constexpr int kEntryNameSize = 260;

// P, the bytes of a w x h preview in an entry.
int CachedPreviewBytes(int width, int height);
std::string CachePath(const TFamily& family, const BrowserKind& kind);

// 100-nanosecond steps since 1601, from a file's modification time.
std::uint64_t WindowsFileTime(const struct stat& status);

// The folder's regular files whose extension is the kind's (case ignored),
// sorted by name without case, ties by bytes. Empty when the folder cannot
// be read.
std::vector<std::string> ListKindFiles(const std::string& folder, const char* extension);

// Checks the cache once per run (the verified byte), and again whenever the
// folder's count of files of the kind no longer is the item count, and
// rebuilds it when the folder changed. False when the folder is missing or
// holds no file of the kind, and after a rebuild (the collections list is
// then refilled).
// width and height are the cells' (half the preview size).
bool CheckCache(TFamily& family, const BrowserKind& kind, int width, int height);
// Writes the cache anew; unreadable files show 50102 and are still counted.
// The first visible item goes back to 0 when the count no longer reaches it.
// Always false.
bool RebuildCache(TFamily& family, const BrowserKind& kind, int width, int height);

// The previews of the entries from first on, at most count, each read whole;
// a short entry ends the list.
std::vector<TDib24> ReadCachedPreviews(const TFamily& family, const BrowserKind& kind, int width, int height,
                                       int first, int count);
// The file name in entry index; nothing when the entry is short or its name
// has no NUL, holds a separator or is "." or "..".
std::optional<std::string> CachedItemName(const TFamily& family, const BrowserKind& kind, int width, int height,
                                          int index);
// The folder joined with a name.
std::string ItemPath(const TFamily& family, const std::string& name);
