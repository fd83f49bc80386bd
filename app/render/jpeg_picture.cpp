#include "app/render/jpeg_picture.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

// jpeglib.h wants size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "app/platform/message_box.h"
#include "app/platform/progress.h"
#include "app/render/picture_size_limit.h"
#include "app/render/picture_writer.h"
#include "engine/foundation/image.h"
#include "engine/foundation/out_of_memory.h"

namespace {

// More scans than any real progressive file has; a damaged one could make
// the decoder work through thousands.
constexpr int kMostScans = 500;

// The standard error manager with the fatal exit replaced: it jumps back to
// the frame that called the library step.
struct JpegError {
  jpeg_error_mgr manager;  // first: the library hands back its address
  std::jmp_buf jump;
  void (*standardMessage)(j_common_ptr, int) = nullptr;
};

[[noreturn]] void FatalError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// libjpeg-turbo only warns when the data ends early, padding the rest with
// grey; such a file is damaged, so that warning is fatal here.
void Message(j_common_ptr info, int level) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) FatalError(info);
  error->standardMessage(info, level);
}

void UseErrorManager(JpegError& error) {
  jpeg_std_error(&error.manager);
  error.manager.error_exit = FatalError;
  error.standardMessage = error.manager.emit_message;
  error.manager.emit_message = Message;
}

// Runs one library step; false when the library gave up inside it. The
// step and the library frames between hold no objects with destructors.
bool Guarded(JpegError& error, void (*step)(void*), void* argument) {
  if (setjmp(error.jump)) return false;
  step(argument);
  return true;
}

void ShowFailure() { CurrentUiContext().ShowMessageBox(ProgramTitle(), kJpegFailureText, kMbOk); }

// ---- Writer -------------------------------------------------------------

constexpr std::size_t kOutputChunk = 4096;

struct JpegWriting {
  JpegError error;
  jpeg_compress_struct info{};
  jpeg_destination_mgr destination{};
  PictureOutput* output = nullptr;
  JDIMENSION width = 0, height = 0;
  int quality = 85;
  bool created = false;
  std::unique_ptr<std::uint8_t[]> scanline;
  const std::uint8_t* row = nullptr;  // the row of WriteStep
  std::uint8_t chunk[kOutputChunk] = {};
};

JpegWriting& WritingOf(j_compress_ptr info) {
  return *static_cast<JpegWriting*>(info->client_data);
}

void StartChunk(j_compress_ptr info) {
  JpegWriting& w = WritingOf(info);
  w.destination.next_output_byte = w.chunk;
  w.destination.free_in_buffer = kOutputChunk;
}

boolean ChunkFull(j_compress_ptr info) {
  JpegWriting& w = WritingOf(info);
  w.output->Write(w.chunk, kOutputChunk);  // a failure sticks in the output
  StartChunk(info);
  return TRUE;
}

void LastChunk(j_compress_ptr info) {
  JpegWriting& w = WritingOf(info);
  w.output->Write(w.chunk, kOutputChunk - w.destination.free_in_buffer);
}

void BeginStep(void* argument) {
  JpegWriting& w = *static_cast<JpegWriting*>(argument);
  jpeg_create_compress(&w.info);
  w.created = true;
  w.info.client_data = &w;
  w.destination.init_destination = StartChunk;
  w.destination.empty_output_buffer = ChunkFull;
  w.destination.term_destination = LastChunk;
  w.info.dest = &w.destination;
  w.info.image_width = w.width;
  w.info.image_height = w.height;
  w.info.input_components = 3;
  w.info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&w.info);
  jpeg_set_quality(&w.info, w.quality, TRUE);
  jpeg_start_compress(&w.info, TRUE);
}

void WriteStep(void* argument) {
  JpegWriting& w = *static_cast<JpegWriting*>(argument);
  std::memcpy(w.scanline.get(), w.row, 3 * static_cast<std::size_t>(w.width));
  JSAMPROW line = w.scanline.get();
  jpeg_write_scanlines(&w.info, &line, 1);
}

void EndStep(void* argument) { jpeg_finish_compress(&static_cast<JpegWriting*>(argument)->info); }

void Destroy(JpegWriting& w) {
  if (w.created) jpeg_destroy_compress(&w.info);
  w.created = false;
  w.scanline.reset();
}

// A step the library gave up in: its box, the object destroyed, the write
// failed without a second box.
void Failed(PictureWriter& writer, JpegWriting& w) {
  ShowFailure();
  Destroy(w);
  writer.failureShown = true;
}

bool BeginJpeg(PictureWriter& writer, JpegWriting& w) {
  Destroy(w);
  w.output = &writer.output;
  w.width = static_cast<JDIMENSION>(writer.width);
  w.height = static_cast<JDIMENSION>(writer.height);
  w.quality = writer.params.quality;
  w.scanline.reset(new (std::nothrow) std::uint8_t[3 * static_cast<std::size_t>(writer.width) + 1]);
  if (!w.scanline) {
    MessageOutOfmemory();
    writer.outOfMemory = true;
    return false;
  }
  UseErrorManager(w.error);
  w.info.err = &w.error.manager;
  if (!Guarded(w.error, BeginStep, &w)) {
    Failed(writer, w);
    return false;
  }
  return true;
}

}  // namespace

bool InitJpegWriter(PictureWriter& writer) {
  auto state = std::make_shared<JpegWriting>();
  writer.slots.beginPicture = [&writer, state] { return BeginJpeg(writer, *state); };
  writer.slots.writePictureRow = [&writer, state](const std::uint8_t* row) {
    if (!state->created) return;
    state->row = row;
    if (!Guarded(state->error, WriteStep, state.get())) Failed(writer, *state);
  };
  writer.slots.endPicture = [&writer, state] {
    if (state->created && !Guarded(state->error, EndStep, state.get())) Failed(writer, *state);
    Destroy(*state);
  };
  return true;
}

// ---- Reader -------------------------------------------------------------

namespace {

struct JpegReading {
  JpegError error;
  jpeg_decompress_struct info{};
  jpeg_progress_mgr monitor{};
  std::FILE* file = nullptr;  // or the bytes below
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  bool created = false;
  // Where ReadStep puts the scanlines.
  std::uint8_t* scanline = nullptr;
  const ImagePixels* pixels = nullptr;
  TProgres* progress = nullptr;
};

void CountScans(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->input_scan_number > kMostScans) FatalError(info);
}

void HeaderStep(void* argument) {
  JpegReading& r = *static_cast<JpegReading*>(argument);
  jpeg_create_decompress(&r.info);
  r.created = true;
  r.monitor.progress_monitor = CountScans;
  r.info.progress = &r.monitor;
  if (r.file) {
    jpeg_stdio_src(&r.info, r.file);
  } else {
    jpeg_mem_src(&r.info, r.data, static_cast<unsigned long>(r.size));
  }
  jpeg_read_header(&r.info, TRUE);
  // Grey and four-component files too: what the library cannot turn into
  // red, green, blue fails in the next step like corrupt data.
  r.info.out_color_space = JCS_RGB;
}

void StartStep(void* argument) { jpeg_start_decompress(&static_cast<JpegReading*>(argument)->info); }

void ReadStep(void* argument) {
  JpegReading& r = *static_cast<JpegReading*>(argument);
  const JDIMENSION width = r.info.output_width, height = r.info.output_height;
  while (r.info.output_scanline < height) {
    const JDIMENSION line = r.info.output_scanline;
    JSAMPROW row = r.scanline;
    if (jpeg_read_scanlines(&r.info, &row, 1) != 1) FatalError(reinterpret_cast<j_common_ptr>(&r.info));
    // The top scanline is the top (last stored) row.
    std::uint8_t* out = r.pixels->Row(static_cast<int>(height - 1 - line));
    for (JDIMENSION x = 0; x < width; ++x) {
      out[3 * x] = r.scanline[3 * x + 2];
      out[3 * x + 1] = r.scanline[3 * x + 1];
      out[3 * x + 2] = r.scanline[3 * x];
    }
    if (r.progress) r.progress->SetProgress(static_cast<float>(line + 1));
  }
}

void FinishStep(void* argument) { jpeg_finish_decompress(&static_cast<JpegReading*>(argument)->info); }

// The library object is destroyed however the read ends.
struct ReadingGuard {
  JpegReading& r;
  ~ReadingGuard() {
    if (r.created) jpeg_destroy_decompress(&r.info);
  }
};

bool Decode(JpegReading& r, Image& result, bool progress, const char* name) {
  ReadingGuard guard{r};
  UseErrorManager(r.error);
  r.info.err = &r.error.manager;
  auto fail = [] {
    ShowFailure();
    return false;
  };
  if (!Guarded(r.error, HeaderStep, &r)) return fail();
  // Refused before the library sizes its buffers for it.
  if (!PictureSizeAllowed(r.info.image_width, r.info.image_height)) return false;
  if (!Guarded(r.error, StartStep, &r)) return fail();
  const JDIMENSION width = r.info.output_width, height = r.info.output_height;
  if (width == 0 || height == 0) return false;
  if (r.info.output_components != 3 || !PictureSizeAllowed(width, height)) return fail();

  std::unique_ptr<std::uint8_t[]> scanline(new (std::nothrow) std::uint8_t[3 * static_cast<std::size_t>(width)]);
  if (!scanline) {
    MessageOutOfmemory();
    return false;
  }
  Image fresh;
  if (!AllocatePicture(fresh, width, height, name)) return false;
  {
    ImagePixels pixels(fresh);
    if (!pixels.Rows()) return false;
    std::optional<TProgres> box;
    if (progress) box.emplace(static_cast<float>(height), "Reading JPEG picture");
    r.scanline = scanline.get();
    r.pixels = &pixels;
    r.progress = box ? &*box : nullptr;
    const bool read = Guarded(r.error, ReadStep, &r) && Guarded(r.error, FinishStep, &r);
    r.pixels = nullptr;
    r.progress = nullptr;
    if (!read) return fail();
  }
  result = fresh;
  return true;
}

}  // namespace

bool DecodeJpegPicture(const std::uint8_t* data, std::size_t size, Image& result, bool progress, const char* name) {
  JpegReading r;
  r.data = data;
  r.size = size;
  return Decode(r, result, progress, name);
}

bool ReadJpegPicture(Image& result, bool progress, const char* path) {
  if (!path) return false;
  std::FILE* file = std::fopen(path, "rb");
  if (!file) {
    std::fprintf(stderr, "can't open %s\n", path);
    return false;
  }
  JpegReading r;
  r.file = file;
  const bool ok = Decode(r, result, progress, path);
  std::fclose(file);
  return ok;
}
