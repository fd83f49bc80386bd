/*
 * Stores three start counters as 12 bytes without header or version, so the order of the U32 calls
 * is the format and has to match in both functions. Reading fills a fixed buffer from a
 * descriptor; writing builds the bytes in memory before SaveFile is called.
 */
#include "app/shell/counters_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "app/shell/descriptor_io.h"
#include "app/scene/save_file.h"
#include "engine/foundation/byte_stream.h"

std::optional<StartCounters> ReadCounters(const std::string& path) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  std::uint8_t bytes[12];
  // ReadExact stops after 12 bytes, so a longer file is accepted and its tail ignored.
  const bool whole = ReadExact(file, bytes, sizeof bytes);
  close(file);
  if (!whole) return std::nullopt;
  ByteReader in(bytes, sizeof bytes);
  StartCounters counters;
  counters.colourDepthWarnings = in.U32();
  counters.largeFontWarnings = in.U32();
  counters.tutorialOffers = in.U32();
  return counters;
}

bool WriteCounters(const std::string& path, const StartCounters& counters) {
  ByteWriter out;
  out.U32(counters.colourDepthWarnings);
  out.U32(counters.largeFontWarnings);
  out.U32(counters.tutorialOffers);
  return SaveFile(path, [&](TDataStream&, int file) { return WriteAll(file, out.Data().data(), out.Size()); }) ==
         SaveResult::kSaved;
}
