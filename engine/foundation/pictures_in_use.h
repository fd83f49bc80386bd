#pragma once
// The engine's one list of pictures in use: images of the same file and kind
// share one block through it. The program looks a file up with
// CheckIfPictureInUse before reading it and registers what it read with
// StoreInPicturesInUse. The list does not count as a user of a block; the
// last image to release a block removes its entry.
//
// Renders, previews and editors use the list from several threads: one
// mutex guards every lookup and change of the list and every change of a
// reference count, so that a lookup cannot hand out a block that is being
// freed.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/foundation/image.h"
#include "runtime/kor_array.h"

struct TKorImageListElement {
  static constexpr std::size_t kNameSize = 260;

  char name[kNameSize] = {};  // relative to the base folder, in the case first registered
  ImageType type = 0;
  MemoryBlock* block = nullptr;
  std::int32_t width = 0, height = 0, bytesPerRow = 0;

  // Same name (SamePathName: case and kind of separator ignored) and same kind.
  bool operator==(const TKorImageListElement& other) const;
};

using TKorImageList = TArray<TKorImageListElement>;

// The list; it is never destroyed, so that images released late at exit
// still find it. Hold PicturesInUseMutex() while reading it.
TKorImageList& PicturesInUse();
std::recursive_mutex& PicturesInUseMutex();
// A copy of the entries, taken under the mutex.
std::vector<TKorImageListElement> PicturesInUseSnapshot();

// Found (name and kind): the image shares the entry's block, takes its
// dimensions, kind and name, and true comes back. Otherwise false and the
// image is left alone.
bool CheckIfPictureInUse(Image* image, const char* fileName, ImageType type);
// A new name and kind: an entry for the image's block. A known one with the
// same dimensions and row size: the image's pixels are copied into the
// entry's block, for every image that shares it. Otherwise nothing.
void StoreInPicturesInUse(Image* image);

// The key form of a file name: relative to the base folder when inside it,
// at most 259 characters.
std::string PictureKeyName(const char* fileName);
// Removes every entry of the block; the caller holds the mutex.
void ForgetPictureBlock(const MemoryBlock* block);
