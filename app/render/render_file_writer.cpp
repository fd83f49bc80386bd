/*
 * Keeps a render's rows on disk while they are produced and turns them into the output picture at
 * the end. A TEcrireImage locks the work file, prepares its header and starting rows, takes rows
 * by position through WriteRow and converts them in Finish, which the destructor also calls. The
 * open descriptor is the shared state: while it is held the writer is active and owns the lock,
 * and Release ends both. Rows are read and written at explicit offsets, so no method depends on
 * where another stopped. The free functions examine a work file left by an interrupted render
 * without creating a writer.
 */
#include "app/render/render_file_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "app/platform/message_box.h"
#include "app/platform/progress.h"
#include "app/render/load_picture.h"
#include "app/render/picture_writer.h"
#include "app/render/render_companion.h"
#include "app/scene/save_file.h"
#include "engine/foundation/byte_stream.h"
#include "engine/foundation/image.h"
#include "engine/foundation/out_of_memory.h"

static_assert(sizeof(CLR) == 3, "rows are handed over as packed pixels");

namespace {

// Two 32-bit sides. Row r starts at 8 + r * row size: 5 pixels take 16 bytes, so row 2 starts at
// byte 40.
constexpr std::int64_t kHeaderSize = 8;

// Reads until size bytes have come or the file ends. Reaching the end is no error: got is then
// below size and the caller decides, ReadHeader by refusing and ReadRow by filling with zeros.
bool ReadAll(int fd, void* buffer, std::size_t size, std::int64_t offset, std::size_t* got) {
  auto* p = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, p + done, size - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  *got = done;
  return true;
}

// A write may take only part of the bytes, so the rest is sent from where it stopped. A result of
// 0 counts as failure here, since retrying it could loop forever.
bool WriteAll(int fd, const void* buffer, std::size_t size, std::int64_t offset) {
  const auto* p = static_cast<const std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, p + done, size - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// At the largest side a row is 96000 bytes and a full file 3072000008, past 32 bits; that is why
// row offsets are computed as int64.
bool SideFits(std::int32_t side) { return side >= 1 && side <= TEcrireImage::kLargestSide; }

// width and height are set only when both sides pass, so the caller's values survive a refused
// header.
bool ReadHeader(int fd, std::int32_t& width, std::int32_t& height) {
  std::uint8_t header[kHeaderSize];
  std::size_t got = 0;
  if (!ReadAll(fd, header, sizeof header, 0, &got) || got < sizeof header) return false;
  ByteReader r(header, sizeof header);
  const std::int32_t w = r.I32(), h = r.I32();
  if (!SideFits(w) || !SideFits(h)) return false;
  width = w, height = h;
  return true;
}

std::int64_t FileSize(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

// The division drops a partial last row. For 9 pixels (28 bytes) a file of 158 bytes gives (158 -
// 8) / 28 = 5 rows. Capping at height happens in 64 bits, before the cast. A failed size query
// (-1) counts as no rows.
std::int32_t CompleteRows(int fd, std::int32_t rowSize, std::int32_t height) {
  const std::int64_t size = FileSize(fd);
  if (size <= kHeaderSize) return 0;
  return static_cast<std::int32_t>(std::min<std::int64_t>((size - kHeaderSize) / rowSize, height));
}

// The picture a resume continues, and its scene, fit this render.
bool CompanionFits(const RenderCompanion& onDisk, const std::string& scenePath, std::int32_t fileWidth,
                   std::int32_t fileHeight, std::int32_t width, std::int32_t height) {
  // The area's bounds are inclusive: in a picture 640 wide, right may be at most 639.
  if (onDisk.scenePath != scenePath || fileWidth != width || fileHeight != height) return false;
  const LastRenderState& s = onDisk.state;
  const std::int32_t left = s.area[0], low = s.area[1], right = s.area[2], high = s.area[3];
  return left >= 0 && low >= 0 && left <= right && low <= high && right < s.pictureWidth && high < s.pictureHeight;
}

// Whether a new file can take path's place: what SaveFile will need, a file
// of its own beside it, without touching what is there.
bool CanReplace(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  // A path that does not exist yet passes here; the probe below then decides whether its folder
  // takes new files.
  if (stat(path.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || access(path.c_str(), W_OK) != 0)) return false;
  const std::size_t slash = path.find_last_of('/');
  // A bare name is probed in the current folder. For "/p.bmp" the slash is at 0, and the maximum
  // with 1 keeps "/" instead of an empty folder.
  std::string probe = slash == std::string::npos ? std::string(".") : path.substr(0, std::max<std::size_t>(slash, 1));
  probe += "/.korprobeXXXXXX";
  // mkstemp writes the chosen name over the X's in place, so probe is also the name to unlink.
  const int fd = mkstemp(probe.data());
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

}  // namespace

// Tries the lock on a descriptor of its own; flock treats that as a rival even inside the process
// that holds the lock. If the try succeeds, closing gives the lock back at once. A missing file
// counts as not locked.
bool WorkFileLockedElsewhere(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return locked;
}

// Rounds the bits up to a multiple of 32. Width 5: 120 + 31 = 151, masked to 128, is 16 bytes, one
// of them padding.
std::int32_t WorkFileRowSize(std::int32_t width) { return ((width * 24 + 31) & ~31) / 8; }

bool ReadWorkFileHeader(const std::string& path, std::int32_t& width, std::int32_t& height) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ReadHeader(fd, width, height);
  close(fd);
  return ok;
}

// The result is a snapshot, because the lock probe ends before the files are read. A writer that
// resumes takes the lock itself and repeats the checks in Adopt. companion and keptRows change
// only on success.
bool FindAdoptableRender(const std::string& scenePath, std::int32_t width, std::int32_t height,
                         RenderCompanion& companion, std::int32_t& keptRows) {
  if (!SideFits(width) || !SideFits(height)) return false;
  const std::string work = WorkFilePath();
  if (WorkFileLockedElsewhere(work)) return false;
  RenderCompanion onDisk;
  if (!ReadRenderCompanion(CompanionPath(), onDisk)) return false;
  const int fd = open(work.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::int32_t w = 0, h = 0;
  const bool fits = ReadHeader(fd, w, h) && CompanionFits(onDisk, scenePath, w, h, width, height);
  if (fits) keptRows = CompleteRows(fd, WorkFileRowSize(w), h);
  close(fd);
  if (fits) companion = std::move(onDisk);
  return fits;
}

// Passes the header's own sizes on, so the size comparison holds and the scene and the area
// decide.
bool FindKilledRender(const std::string& scenePath, std::int32_t& width, std::int32_t& height,
                      RenderCompanion& companion) {
  std::int32_t w = 0, h = 0, keptRows = 0;
  if (!ReadWorkFileHeader(WorkFilePath(), w, h) || !FindAdoptableRender(scenePath, w, h, companion, keptRows))
    return false;
  width = w, height = h;
  return true;
}

// The order matters: the output path is probed before anything is created, the lock is taken
// before the work file is changed, and the companion is written last because Adopt must first
// compare the record already on disk. A reopened file is left exactly as found.
TEcrireImage::TEcrireImage(std::int32_t width, std::int32_t height, const std::string& outputPath,
                           std::int32_t depth, std::int32_t format, std::int32_t quality, bool dither, bool resume,
                           bool reopen, const RenderCompanion* companion)
    : pictureWriter_(std::make_unique<PictureWriter>()),
      writer_(*pictureWriter_),
      width_(width),
      height_(height),
      workPath_(WorkFilePath()),
      outputPath_(outputPath) {
  writer_.width = width;
  writer_.height = height;
  writer_.params.depth = depth;
  writer_.params.quality = quality;
  writer_.dither = dither ? 1 : 0;
  rowSize_ = WorkFileRowSize(width);
  SelectPictureWriter(writer_, format);

  // The output is only replaced at the conversion; refuse now a path that
  // could never take the picture, before any row is rendered.
  if ((!reopen && (!SideFits(width) || !SideFits(height))) || !CanReplace(outputPath_)) {
    MessageBoxResArg(50101, outputPath_.c_str(), kMbOk | kMbIconError);
    return;
  }
  if (!Open(reopen)) return;
  if (reopen) return;

  bool prepared;
  if (resume && companion && Adopt(*companion))
    prepared = true;
  else if (resume)
    prepared = PrepareResume();
  else
    prepared = ftruncate(descriptor_, 0) == 0 && ZeroRows(0);  // rows follow in order
  // Release closes the descriptor, which is what makes the writer inert for WriteRow and Finish.
  if (!prepared) {
    Release(true);
    return;
  }
  if (companion) WriteRenderCompanion(CompanionPath(), *companion);
}

TEcrireImage::~TEcrireImage() { Finish(); }

// On success the lock is held and descriptor_ is set; on each failure descriptor_ stays -1.
// Reopening needs only read access, as a conversion writes no rows.
bool TEcrireImage::Open(bool reopen) {
  const int fd = reopen ? open(workPath_.c_str(), O_RDONLY | O_CLOEXEC)
                        : open(workPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    MessageBoxResArg(reopen ? 50100 : 50101, workPath_.c_str(), kMbOk | kMbIconError);
    return false;
  }
  // Truncated only once it is ours: another process may be rendering into it.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    MessageBoxResArg(50101, workPath_.c_str(), kMbOk | kMbIconError);
    return false;
  }
  if (reopen) {
    std::int32_t width = 0, height = 0;
    // The file's sizes replace the constructor's, in the writer's settings and in the row size
    // alike, since both conversions count with them.
    if (!ReadHeader(fd, width, height)) {
      close(fd);
      MessageBoxResArg(50100, workPath_.c_str(), kMbOk | kMbIconError);
      return false;
    }
    writer_.width = width_ = width;
    writer_.height = height_ = height;
    rowSize_ = WorkFileRowSize(width);
  }
  descriptor_ = fd;
  return true;
}

// Continues in the rows already on disk. The file is cut to its complete rows, then extended to
// full height, so the rest reads as zeros: with 5 of 12 rows of 28 bytes it goes to 148 bytes,
// then 344. On false the constructor falls back to PrepareResume.
bool TEcrireImage::Adopt(const RenderCompanion& companion) {
  RenderCompanion onDisk;
  std::int32_t width = 0, height = 0;
  if (!ReadRenderCompanion(CompanionPath(), onDisk) || !ReadHeader(descriptor_, width, height) ||
      !CompanionFits(onDisk, companion.scenePath, width, height, writer_.width, writer_.height))
    return false;
  const std::int32_t kept = CompleteRows(descriptor_, rowSize_, height);
  // A partial last row is dropped with the rest: it is rendered again.
  if (ftruncate(descriptor_, kHeaderSize + static_cast<std::int64_t>(kept) * rowSize_) != 0 || !ZeroRows(height))
    return false;
  adoptedRows_ = kept;
  return true;
}

// Resizing keeps rows that are already there and only adds zeros past the old end. Adopt relies on
// this to keep its rows; the other callers empty the file first.
bool TEcrireImage::ZeroRows(std::int32_t rows) {
  ByteWriter header;
  header.I32(writer_.width);
  header.I32(writer_.height);
  return WriteAll(descriptor_, header.Data().data(), header.Size(), 0) &&
         ftruncate(descriptor_, kHeaderSize + static_cast<std::int64_t>(rows) * rowSize_) == 0;
}

bool TEcrireImage::PrepareResume() {
  const std::int32_t width = writer_.width, height = writer_.height;
  Image picture;
  struct stat st {};
  const bool exists = stat(outputPath_.c_str(), &st) == 0;
  if (exists) {
    // Straight from the file: the list of pictures in use may hold an older
    // picture of that path (a material's).
    std::string path = outputPath_;
    if (!LoadPicture(path, picture, kColourImage, true, false, true) || !ImagePixels(picture).Rows()) {
      ShowMessage(ProgramTitle(), "Unable to resume render.", kMbOk | kMbIconWarning);
      return false;
    }
  }
  TProgres progress(static_cast<float>(height), "Preparing to resume");
  if (ftruncate(descriptor_, 0) != 0 || !ZeroRows(height)) return false;
  // With no picture of this size the zeros just laid down are the starting point. The bar is moved
  // to its end.
  if (!exists || picture.width != width || picture.height != height) {
    progress.SetProgress(static_cast<float>(height));
    return true;
  }
  ImagePixels pixels(picture);
  // Starts as zeros, and only the first 3 * width bytes are set below, so the padding stays zero.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(rowSize_));
  // A picture of another type is read as one byte per pixel, repeated for blue, green and red.
  const bool grey = picture.type != kColourImage;
  for (std::int32_t r = 0; r < height; ++r) {
    const std::uint8_t* source = pixels.Row(r);
    for (std::int32_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) row[static_cast<std::size_t>(3 * x + c)] = grey ? source[x] : source[3 * x + c];
    if (!WriteAll(descriptor_, row.data(), row.size(), kHeaderSize + static_cast<std::int64_t>(r) * rowSize_))
      return false;
    progress.SetProgress(static_cast<float>(r + 1));
  }
  return true;
}

bool TEcrireImage::WriteRow(const CLR* pixels, std::int32_t row) {
  // pixels must point to at least width pixels, which cannot be checked here. Rows may come in any
  // order and again; a later one replaces the earlier.
  if (!Active() || !pixels || row < 0 || row >= writer_.height) return false;
  // The padding stays zero.
  rowBytes_.resize(static_cast<std::size_t>(rowSize_), 0);
  std::memcpy(rowBytes_.data(), pixels, static_cast<std::size_t>(writer_.width) * 3);
  return WriteAll(descriptor_, rowBytes_.data(), rowBytes_.size(), kHeaderSize + static_cast<std::int64_t>(row) * rowSize_);
}

// out must hold rowSize_ bytes. A row cut short by the end of the file keeps the bytes it has; the
// rest becomes zero.
bool TEcrireImage::ReadRow(std::int32_t row, std::uint8_t* out) const {
  std::size_t got = 0;
  if (!ReadAll(descriptor_, out, static_cast<std::size_t>(rowSize_), kHeaderSize + static_cast<std::int64_t>(row) * rowSize_,
               &got))
    return false;
  // Rows never written are black.
  std::memset(out + got, 0, static_cast<std::size_t>(rowSize_) - got);
  return true;
}

namespace {

// The buffer starts zeroed. On failure the box is shown here and outOfMemory is set, so Finish
// does not show a second one.
template <typename T>
std::unique_ptr<T[]> RowBuffer(std::size_t count, PictureWriter& writer) {
  std::unique_ptr<T[]> buffer(new (std::nothrow) T[count]());
  if (!buffer) {
    MessageOutOfmemory();
    writer.outOfMemory = true;
  }
  return buffer;
}

}  // namespace

bool TEcrireImage::WriteRows() {
  const std::int32_t width = writer_.width, height = writer_.height;
  // JPEG takes the top row first and red before blue, so rows are read from the end (height 13:
  // row 12 first) and the outer channels swapped.
  const bool jpeg = writer_.format == kFormatJpeg;
  TProgres progress(static_cast<float>(height), "Writing picture");
  auto row = RowBuffer<std::uint8_t>(static_cast<std::size_t>(rowSize_), writer_);
  // begun_ tells Finish that endPicture is due, even if a row fails later.
  if (!row || !(begun_ = writer_.slots.beginPicture())) return false;
  for (std::int32_t i = 0; i < height && !writer_.output.Failed(); ++i) {
    if (!ReadRow(jpeg ? height - 1 - i : i, row.get())) return false;
    if (jpeg)
      for (std::int32_t x = 0; x < width; ++x) std::swap(row[static_cast<std::size_t>(3 * x)], row[static_cast<std::size_t>(3 * x + 2)]);
    writer_.slots.writePictureRow(row.get());
    progress.SetProgress(static_cast<float>(i + 1));
  }
  return true;
}

// Reads the rows twice. The first pass only feeds the quantizer and its indices are dropped; the
// picture begins after it, and the second pass writes the indices.
bool TEcrireImage::QuantizeAndWrite() {
  const std::int32_t width = writer_.width, height = writer_.height;
  const bool gif = writer_.format == kFormatGif;
  // The first pass counts a fifth: for 10 rows the maximum is 12, the first pass ends at 1.8 and
  // the second runs from 3 to 12.
  TProgres progress(1.2f * static_cast<float>(height), "Quantizing / writing");
  auto row = RowBuffer<std::uint8_t>(static_cast<std::size_t>(rowSize_), writer_);
  if (!row) return false;
  auto indices = RowBuffer<std::uint8_t>(static_cast<std::size_t>(width), writer_);
  if (!indices) return false;
  InstallQuantizer(writer_);
  if (!InitQuantizer(writer_)) return false;
  StartQuantizerPass(writer_, true);
  for (std::int32_t r = 0; r < height; ++r) {
    if (!ReadRow(r, row.get())) return false;
    writer_.slots.quantizeRow(row.get(), indices.get());
    progress.SetProgress(static_cast<float>(r) * 0.2f);
  }
  writer_.slots.endQuantizerPass();
  if (!(begun_ = writer_.slots.beginPicture())) {
    writer_.quantizer.reset();
    return false;
  }
  StartQuantizerPass(writer_, false);
  for (std::int32_t i = 0; i < height && !writer_.output.Failed(); ++i) {
    // GIF takes the top row first; the others follow the work file's order.
    if (!ReadRow(gif ? height - 1 - i : i, row.get())) return false;
    writer_.slots.quantizeRow(row.get(), indices.get());
    writer_.slots.writePictureRow(indices.get());
    progress.SetProgress(0.2f * static_cast<float>(height) + static_cast<float>(i + 1));
  }
  writer_.slots.endQuantizerPass();
  bits_ = 8;
  return true;
}

// Converts inside SaveFile's callback, whose result decides whether the output is replaced. Both
// outcomes call Release, so a second call finds the writer inactive and returns false.
bool TEcrireImage::Finish() {
  if (!Active()) return false;
  // A JPEG holds no palette: it is written from the 24-bit rows at any depth.
  const bool quantize = writer_.params.depth == 8 && writer_.format != kFormatJpeg;
  bool wrote = false;
  const SaveResult saved = SaveFile(outputPath_, [&](TDataStream& stream, int) {
    writer_.output.UseStream(&stream);
    wrote = quantize ? QuantizeAndWrite() : WriteRows();
    // The format's buffers go whether or not every row went through.
    if (begun_) writer_.slots.endPicture();
    // The row loops stop early on a failed output yet still return true, so the output's state is
    // checked here too.
    return wrote && !writer_.output.Failed() && !writer_.outOfMemory && !writer_.failureShown;
  });
  if (saved == SaveResult::kSaved) {
    Release(true);
    return true;
  }
  // The rows stay on disk for a resume or the recovery.
  if (!writer_.outOfMemory && !writer_.failureShown) MessageBoxResArg(50101, outputPath_.c_str(), kMbOk | kMbIconError);
  Release(false);
  return false;
}

// Does nothing on a second call. Closing the descriptor also drops the lock.
void TEcrireImage::Release(bool removeFiles) {
  if (descriptor_ < 0) return;
  // Removed while still locked, so that no other writer sees a half state.
  if (removeFiles) {
    unlink(workPath_.c_str());
    unlink(CompanionPath().c_str());
  }
  close(descriptor_);
  descriptor_ = -1;
}
