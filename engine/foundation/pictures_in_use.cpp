/*
 * Finds, registers and forgets picture blocks shared between images. CheckIfPictureInUse and
 * StoreInPicturesInUse both reduce a name with PictureKeyName and search with FindEntry under the
 * mutex, so they agree on what counts as the same picture. Entries hold bare block pointers, so
 * ForgetPictureBlock has to run before a block is freed.
 */
#include "engine/foundation/pictures_in_use.h"

#include <cstring>

#include "engine/foundation/paths.h"
#include "engine/foundation/same_path_name.h"

namespace {

// Cuts the name at size - 1 characters; the zero fill supplies the terminator.
void CopyName(char* to, std::size_t size, const char* from) {
  std::memset(to, 0, size);
  std::memcpy(to, from, strnlen(from, size - 1));
}

// The caller holds the mutex, and the index is good only until the list changes.
int FindEntry(const TKorImageList& list, const std::string& key, ImageType type) {
  for (int i = 0; i < list.GetItemsInContainer(); ++i) {
    const TKorImageListElement& e = list[i];
    if (e.block && e.type == type && SamePathName(e.name, key)) return i;
  }
  return -1;
}
}  // namespace

bool TKorImageListElement::operator==(const TKorImageListElement& other) const {
  return type == other.type && SamePathName(name, other.name);
}

TKorImageList& PicturesInUse() {
  static TKorImageList* list = new TKorImageList(1, 0, 1);
  return *list;
}

std::recursive_mutex& PicturesInUseMutex() {
  // Recursive because CheckIfPictureInUse still holds it while the image's old block is released,
  // and reference counts change under this same mutex.
  static std::recursive_mutex* mutex = new std::recursive_mutex;
  return *mutex;
}

std::vector<TKorImageListElement> PicturesInUseSnapshot() {
  std::lock_guard<std::recursive_mutex> guard(PicturesInUseMutex());
  const TKorImageList& list = PicturesInUse();
  std::vector<TKorImageListElement> copy;
  for (int i = 0; i < list.GetItemsInContainer(); ++i) copy.push_back(list[i]);
  return copy;
}

std::string PictureKeyName(const char* fileName) {
  std::string key(fileName ? fileName : "", fileName ? strnlen(fileName, 4096) : 0);
  MakeRelativePath(key);
  // Cut to what an entry's name can hold, so a lookup compares the same form that was stored.
  if (key.size() > TKorImageListElement::kNameSize - 1) key.resize(TKorImageListElement::kNameSize - 1);
  return key;
}

bool CheckIfPictureInUse(Image* image, const char* fileName, ImageType type) {
  if (!image || !fileName) return false;
  const std::string key = PictureKeyName(fileName);
  std::lock_guard<std::recursive_mutex> guard(PicturesInUseMutex());
  const int i = FindEntry(PicturesInUse(), key, type);
  if (i < 0) return false;
  // A copy: releasing the image's old block may remove entries.
  const TKorImageListElement found = PicturesInUse()[i];
  image->AssociateBitBlockToImage(found.block);
  image->width = static_cast<std::uint16_t>(found.width);
  image->height = static_cast<std::uint16_t>(found.height);
  image->bytesPerRow = found.bytesPerRow;
  image->type = found.type;
  image->SetName(found.name);
  return true;
}

void StoreInPicturesInUse(Image* image) {
  if (!image) return;
  const std::string key = PictureKeyName(image->name);
  std::lock_guard<std::recursive_mutex> guard(PicturesInUseMutex());
  if (!image->block) return;
  TKorImageList& list = PicturesInUse();
  const int i = FindEntry(list, key, image->type);
  if (i < 0) {
    TKorImageListElement e;
    CopyName(e.name, sizeof e.name, key.c_str());
    e.type = image->type;
    e.block = image->block;
    e.width = image->width;
    e.height = image->height;
    e.bytesPerRow = image->bytesPerRow;
    list.Add(e);
    return;
  }
  const TKorImageListElement& e = list[i];
  // With the same block the pixels are already in place, and memcpy must not copy a range onto
  // itself.
  if (e.block == image->block || e.width != image->width || e.height != image->height || e.type != image->type ||
      e.bytesPerRow != image->bytesPerRow)
    return;
  const std::size_t size = static_cast<std::size_t>(image->height) * static_cast<std::size_t>(image->bytesPerRow);
  ImagePixels from(*image);
  BlockLock to(*e.block);
  // The copy starts past the reference count at the front of the block, so the entry's own count
  // survives.
  if (from.Rows() && to.Bytes() && e.block->Size() >= Image::kCountSize + size)
    std::memcpy(static_cast<std::uint8_t*>(to.Bytes()) + Image::kCountSize, from.Rows(), size);
}

void ForgetPictureBlock(const MemoryBlock* block) {
  if (!block) return;
  TKorImageList& list = PicturesInUse();
  // Runs backwards so that removing an entry does not shift those still to be visited.
  for (int i = list.GetItemsInContainer() - 1; i >= 0; --i)
    if (list[i].block == block) list.Detach(i);
}
