/*
 * Writes an image to a file or to a caller's stream in one of four formats. WritePicture selects a
 * format, which fills the writer's slots, and hands SaveFile a callback that runs
 * WritePictureRows. That function calls beginPicture, then writePictureRow for each row, then
 * endPicture, with a histogram pass over all rows first when 8-bit output needs a chosen palette.
 * Failures gather in the output's sticky flag and in the writer's outOfMemory and failureShown,
 * from which WritePicture decides whether a message is still due.
 */
#include "app/render/picture_writer.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

#include "app/platform/message_box.h"
#include "app/platform/progress.h"
#include "app/render/bmp_picture.h"
#include "app/render/gif_picture.h"
#include "app/render/jpeg_picture.h"
#include "app/render/targa_picture.h"
#include "app/scene/save_file.h"
#include "engine/foundation/image.h"
#include "engine/foundation/out_of_memory.h"

int PictureFormatOfName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  // In "/x.y/a" the last dot is at 2 and the last slash at 4, so the dot belongs to the folder and
  // the name has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return kFormatBmp;
  const char* ext = path.c_str() + dot + 1;
  constexpr std::pair<const char*, int> kKinds[] = {
      {"bmp", kFormatBmp}, {"gif", kFormatGif}, {"jpg", kFormatJpeg}, {"jpeg", kFormatJpeg}, {"tga", kFormatTarga}};
  for (const auto& [name, format] : kKinds)
    if (strcasecmp(ext, name) == 0) return format;
  return -1;
}

PictureOutput::~PictureOutput() {
  if (file_) std::fclose(file_);
}

bool PictureOutput::Open(int descriptor) {
  file_ = fdopen(descriptor, "wb");
  // fdopen takes over the descriptor only when it succeeds, so a failure has to close it here.
  if (!file_) {
    ::close(descriptor);
    failed_ = true;
    return false;
  }
  own_.AttachFile(descriptor);
  stream_ = &own_;
  return true;
}

void PictureOutput::UseStream(TDataStream* stream) { stream_ = stream; }

bool PictureOutput::Write(const void* data, std::size_t size) {
  // A missing stream is recorded as a failure too, so Failed and Close report it later.
  if (failed_ || !stream_) {
    failed_ = true;
    return false;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    // The stream counts in signed 32-bit lengths, so a larger block goes out in pieces of at most
    // 2147483647 bytes.
    const auto chunk = static_cast<std::int32_t>(std::min<std::size_t>(size, INT32_MAX));
    if (stream_->Write(bytes, chunk) != chunk) {
      failed_ = true;
      return false;
    }
    bytes += chunk;
    size -= static_cast<std::size_t>(chunk);
  }
  return true;
}

bool PictureOutput::Close() {
  // Over a caller's stream, or after an earlier Close, there is no file to finish and only the
  // remembered result counts.
  if (!file_) return !failed_;
  bool ok = !failed_;
  if (std::fflush(file_) != 0) ok = false;
  // Devices and pipes take no sync; a file must be on the disk before it
  // replaces the previous one.
  if (fsync(fileno(file_)) != 0 && errno != EINVAL) ok = false;
  // Runs even when the flush or sync failed, so the descriptor is released either way; clearing
  // file_ then keeps the destructor from closing it again.
  if (std::fclose(file_) != 0) ok = false;
  file_ = nullptr;
  if (!ok) failed_ = true;
  return ok;
}

bool SelectPictureWriter(PictureWriter& writer, int format) {
  switch (format) {
    case kFormatGif:
      writer.format = kFormatGif;
      return InitGifWriter(writer);
    case kFormatJpeg:
      writer.format = kFormatJpeg;
      return InitJpegWriter(writer);
    case kFormatTarga:
      writer.format = kFormatTarga;
      return InitTargaWriter(writer);
    default:
      // An unknown number such as 7 is stored as kFormatBmp, so WritePictureRows derives the row
      // order from a known format.
      writer.format = kFormatBmp;
      return InitBmpWriter(writer);
  }
}

void InstallQuantizer(PictureWriter& writer) {
  writer.slots.quantizeRow = [&writer](const std::uint8_t* row, std::uint8_t* out) {
    if (writer.quantizer) writer.quantizer->QuantizeRow(row, out);
  };
}

bool InitQuantizer(PictureWriter& writer) {
  writer.quantizer.reset(new (std::nothrow) ColourQuantizer(writer.palette, writer.width, writer.dither));
  if (!writer.quantizer || !writer.quantizer->Init()) {
    if (!writer.quantizer) MessageOutOfmemory();
    writer.quantizer.reset();
    // Set for a failed Init as well, so WritePicture returns without adding its own message.
    writer.outOfMemory = true;
    return false;
  }
  return true;
}

void StartQuantizerPass(PictureWriter& writer, bool histogram) {
  if (writer.quantizer) writer.quantizer->StartPass(histogram);
  // The handler remembers which pass it ends: after the histogram the quantizer stays for the
  // mapping pass, after the mapping it is freed.
  writer.slots.endQuantizerPass = [&writer, histogram] {
    if (!writer.quantizer) return;
    writer.quantizer->EndPass();
    if (!histogram) writer.quantizer.reset();
  };
}

namespace {

// A buffer that reports its own failure: the out-of-memory box, then false.
template <class T>
std::unique_ptr<T[]> Buffer(std::size_t count, PictureWriter& writer) {
  std::unique_ptr<T[]> buffer(new (std::nothrow) T[count ? count : 1]());
  if (!buffer) {
    MessageOutOfmemory();
    writer.outOfMemory = true;
  }
  return buffer;
}

}  // namespace

bool WritePictureRows(PictureWriter& writer, const Image& picture, TProgres* progress) {
  ImagePixels pixels(picture);
  if (!pixels.Rows()) return false;
  const int width = picture.width, height = picture.height;
  // InitQuantizer sizes the quantizer from the writer's width, so this comes before it.
  writer.width = width;
  writer.height = height;
  const bool grey = picture.type != kColourImage;
  const bool jpeg = writer.format == kFormatJpeg;
  const bool topDown = writer.format == kFormatGif || writer.format == kFormatJpeg;
  const std::size_t rowSize = static_cast<std::size_t>(Image::RowSizeFor(width, kColourImage));

  // Rows reach the slots as 24-bit rows of the picture's own block, or,
  // for grey pictures and JPEG's order, as copies: the picture never changes.
  std::unique_ptr<std::uint8_t[]> copy;
  if (grey || jpeg) {
    copy = Buffer<std::uint8_t>(rowSize, writer);
    if (!copy) return false;
  }
  // When a copy is used, each call overwrites the same buffer, so a row must be consumed before
  // the next one is fetched.
  auto row24 = [&](int r) -> const std::uint8_t* {
    const std::uint8_t* source = pixels.Row(r);
    if (!copy) return source;
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = copy.get() + 3 * x;
      if (grey) {
        p[0] = p[1] = p[2] = source[x];
      } else {
        p[0] = source[3 * x + 2];
        p[1] = source[3 * x + 1];
        p[2] = source[3 * x];
      }
    }
    return copy.get();
  };
  auto report = [progress](double value) {
    if (progress) progress->SetProgress(static_cast<float>(value));
  };

  // A JPEG holds no palette: 8 bits are written from the 24-bit rows.
  if (writer.params.depth == 8 && !jpeg && writer.greyPalette) {
    auto indices = Buffer<std::uint8_t>(static_cast<std::size_t>(width), writer);
    if (!indices) return false;
    for (int i = 0; i < PicturePalette::kMaxColours; ++i)
      writer.palette.blue[i] = writer.palette.green[i] = writer.palette.red[i] = static_cast<std::uint8_t>(i);
    writer.palette.count = PicturePalette::kMaxColours;
    if (!writer.slots.beginPicture()) return false;
    for (int i = 0; i < height && !writer.output.Failed(); ++i) {
      const std::uint8_t* row = row24(topDown ? height - 1 - i : i);
      // Byte 3x is the blue one: a pixel with blue 40 becomes index 40, whose palette entry is
      // grey 40.
      for (int x = 0; x < width; ++x) indices[x] = row[3 * x];
      writer.slots.writePictureRow(indices.get());
      report(i + 1);
    }
  } else if (writer.params.depth == 8 && !jpeg) {
    auto indices = Buffer<std::uint8_t>(static_cast<std::size_t>(width), writer);
    if (!indices) return false;
    InstallQuantizer(writer);
    if (!InitQuantizer(writer)) return false;
    // The whole histogram pass comes before beginPicture, because the header carries the palette
    // and that depends on every row.
    StartQuantizerPass(writer, true);
    for (int r = 0; r < height; ++r) {
      writer.slots.quantizeRow(row24(r), indices.get());
      // The two passes share one scale: at height 200 this one ends at 30, and the mapping pass
      // adds 170 to reach 200.
      report((r + 1) * 0.15);
    }
    writer.slots.endQuantizerPass();
    if (!writer.slots.beginPicture()) {
      // The mapping pass, whose end frees the quantizer, will not run, so it is freed here.
      writer.quantizer.reset();
      return false;
    }
    StartQuantizerPass(writer, false);
    for (int i = 0; i < height && !writer.output.Failed(); ++i) {
      writer.slots.quantizeRow(row24(topDown ? height - 1 - i : i), indices.get());
      writer.slots.writePictureRow(indices.get());
      report((i + 1) * 0.85 + height * 0.15);
    }
    writer.slots.endQuantizerPass();
  } else {
    if (!writer.slots.beginPicture()) return false;
    for (int i = 0; i < height && !writer.output.Failed(); ++i) {
      writer.slots.writePictureRow(row24(jpeg ? height - 1 - i : i));
      report(i + 1);
    }
  }
  // Reached even when a failed write stopped the rows, so the format can still free its buffers.
  // The flags are read afterwards because finishing the file may fail too.
  writer.slots.endPicture();
  return !writer.output.Failed() && !writer.outOfMemory && !writer.failureShown;
}

bool WritePicture(const Image& picture, const char* path, int depth, int format, bool dither, int quality,
                  bool greyPalette) {
  {
    // A picture without rows is turned away before SaveFile, so neither a file nor a progress box
    // appears.
    ImagePixels pixels(picture);
    if (!pixels.Rows()) return false;
  }
  PictureWriter writer;
  writer.dither = dither ? 1 : 0;
  writer.params.quality = quality;
  writer.params.depth = depth;
  writer.greyPalette = greyPalette;
  writer.width = picture.width;
  writer.height = picture.height;
  if (!SelectPictureWriter(writer, format)) return false;

  const std::string shown = path ? path : "";
  auto cannotCreate = [&shown] {
    MessageBoxResArg(50101, shown.c_str(), kMbOk | kMbIconError);
    return false;
  };
  const SaveResult saved = SaveFile(shown, [&](TDataStream& stream, int) {
    writer.output.UseStream(&stream);
    // Lives only as long as the callback, so it is gone before cannotCreate shows a message.
    TProgres progress(static_cast<float>(picture.height), "Writing picture");
    return WritePictureRows(writer, picture, &progress);
  });
  if (saved == SaveResult::kSaved) return true;
  if (writer.outOfMemory || writer.failureShown) return false;  // its box is shown
  // The format refused the depth before writing anything.
  if (saved == SaveResult::kWriterFailed && !writer.output.Failed()) return false;
  return cannotCreate();
}
