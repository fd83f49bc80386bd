#include "travo/avi_output.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"
#include "travo/avi_writer.h"

namespace {

AviWriter& Writer() {
  static AviWriter writer;
  return writer;
}

std::uint64_t& SizeLimit() {
  static std::uint64_t limit = AviWriter::kMostBytes;
  return limit;
}

bool WriteFrame(TPaysage*, int, char* pixels, int size) {
  if (!pixels || size < 0) return false;
  return Writer().AddFrame(reinterpret_cast<const std::uint8_t*>(pixels), static_cast<std::size_t>(size));
}

bool EndFile() { return Writer().Finish(); }

bool ReadWhole(const char* path, std::vector<std::uint8_t>* bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(file) : -1;
  ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    bytes->resize(static_cast<std::size_t>(size));
    ok = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
  }
  std::fclose(file);
  return ok;
}

void Install(AviFrameCallback* frameSlot, AviEndCallback* endSlot) {
  *frameSlot = WriteFrame;
  *endSlot = EndFile;
}

}  // namespace

void SetAviSizeLimitForTests(std::uint64_t bytes) { SizeLimit() = bytes; }

bool InitAVISave(const char* path, TPaysage* scene, TEnvironment* settings, int, int, AviFrameCallback* frameSlot,
                 AviEndCallback* endSlot) {
  if (!path || !scene || !settings || !frameSlot || !endSlot) return false;
  const AviOptions& options = CurrentAviOptions();
  const AviFormat format{settings->OutputWidth, settings->OutputHeight, scene->frameRate, options.compression,
                         options.jpegQuality};
  if (!Writer().Open(path, format)) return false;
  Writer().SetSizeLimit(SizeLimit());
  Install(frameSlot, endSlot);
  return true;
}

bool InitAVIResume(const char* path, TPaysage* scene, TEnvironment* settings, int, int, AviFrameCallback* frameSlot,
                   AviEndCallback* endSlot) {
  if (!path || !scene || !settings || !frameSlot || !endSlot) return false;
  std::vector<std::uint8_t> bytes;
  AviContents contents;
  if (!ReadWhole(path, &bytes) || !ReadAviContents(bytes.data(), bytes.size(), &contents)) return false;
  if (contents.format.width != settings->OutputWidth || contents.format.height != settings->OutputHeight) return false;
  AviFormat format = contents.format;
  format.jpegQuality = CurrentAviOptions().jpegQuality;
  AviWriter& writer = Writer();
  if (!writer.Open(path, format)) return false;
  writer.SetSizeLimit(SizeLimit());
  for (const AviContents::Chunk& chunk : contents.frames) {
    if (!writer.AddEncodedFrame(bytes.data() + chunk.offset, chunk.size)) {
      writer.Abandon();
      return false;
    }
  }
  Install(frameSlot, endSlot);
  return true;
}
