/*
 * Connects the render driver's two plain function pointers to one writer that lives for the whole
 * process. Either setup call opens that writer and hands out the callbacks; frames then go to it
 * one at a time until the end callback finishes the file. As there is one writer, a new setup
 * drops a file still unfinished. A resume first copies the old frames into the new temporary file,
 * so later frames simply follow them.
 */
#include "travo/avi_output.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/foundation/environment.h"
#include "engine/foundation/paysage.h"
#include "travo/avi_reader.h"
#include "travo/avi_writer.h"

namespace {

AviWriter& Writer() {
  static AviWriter writer;
  return writer;
}

std::uint64_t& PartSize() {
  static std::uint64_t bytes = AviWriter::kPartBytes;
  return bytes;
}

bool WriteFrame(TPaysage*, int, char* pixels, int size) {
  // A negative size would turn into a huge one in the cast to size_t.
  if (!pixels || size < 0) return false;
  return Writer().AddFrame(reinterpret_cast<const std::uint8_t*>(pixels), static_cast<std::size_t>(size));
}

bool EndFile() { return Writer().Finish(); }

void Install(AviFrameCallback* frameSlot, AviEndCallback* endSlot) {
  *frameSlot = WriteFrame;
  *endSlot = EndFile;
}

}  // namespace

void SetAviPartSizeForTests(std::uint64_t bytes) { PartSize() = bytes; }

bool InitAVISave(const char* path, TPaysage* scene, TEnvironment* settings, int, int, AviFrameCallback* frameSlot,
                 AviEndCallback* endSlot) {
  if (!path || !scene || !settings || !frameSlot || !endSlot) return false;
  const AviOptions& options = CurrentAviOptions();
  const AviFormat format{settings->OutputWidth, settings->OutputHeight, scene->frameRate, options.compression,
                         options.jpegQuality};
  if (!Writer().Open(path, format)) return false;
  Writer().SetPartSize(PartSize());
  Install(frameSlot, endSlot);
  return true;
}

bool InitAVIResume(const char* path, TPaysage* scene, TEnvironment* settings, int, int, AviFrameCallback* frameSlot,
                   AviEndCallback* endSlot) {
  if (!path || !scene || !settings || !frameSlot || !endSlot) return false;
  // The old file is walked, then copied a frame at a time: it may be far
  // larger than memory.
  AviFileSource source(path);
  AviContents contents;
  if (!source.IsOpen() || !ReadAviContents(source, &contents)) return false;
  if (contents.format.width != settings->OutputWidth || contents.format.height != settings->OutputHeight) return false;
  AviFormat format = contents.format;
  // Width, height, rate and compression come from the old file; the quality is not stored there,
  // so new frames take the current one.
  format.jpegQuality = CurrentAviOptions().jpegQuality;
  AviWriter& writer = Writer();
  if (!writer.Open(path, format)) return false;
  writer.SetPartSize(PartSize());
  std::vector<std::uint8_t> chunk;
  for (const AviContents::Chunk& frame : contents.frames) {
    chunk.resize(frame.size);
    if (!source.Read(frame.offset, chunk.data(), chunk.size()) || !writer.AddEncodedFrame(chunk.data(), chunk.size())) {
      // Deletes the half-filled temporary file; the old file was merely read.
      writer.Abandon();
      return false;
    }
  }
  Install(frameSlot, endSlot);
  return true;
}
