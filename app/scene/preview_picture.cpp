#include "app/scene/preview_picture.h"

#include <cstdint>
#include <cstring>

#include "app/render/gif_picture.h"
#include "app/render/picture_size_limit.h"
#include "app/render/picture_writer.h"
#include "app/scene/data_stream.h"
#include "engine/foundation/byte_stream.h"
#include "engine/foundation/image.h"

namespace {

// The GIF writer emits rows from the top down; a copy turned over hands it
// the picture's rows from the bottom up.
bool TurnedOver(const Image& picture, Image& turned) {
  ImagePixels from(picture);
  if (!from.Rows()) return false;
  if (!turned.Allocate(picture.width, picture.height, picture.type)) return false;
  ImagePixels to(turned);
  if (!to.Rows()) return false;
  const std::size_t rowSize = static_cast<std::size_t>(Image::RowSizeFor(picture.width, picture.type));
  for (int r = 0; r < picture.height; ++r) std::memcpy(to.Row(picture.height - 1 - r), from.Row(r), rowSize);
  return true;
}

}  // namespace

bool WritePreviewPicture(const Image& picture, TDataStream& stream) {
  Image turned;
  if (!TurnedOver(picture, turned)) return false;
  ByteWriter size;
  size.I32(picture.width);
  size.I32(picture.height);
  if (stream.Write(size.Data().data(), 8) != 8) return false;
  PictureWriter writer;
  writer.dither = 1;
  writer.params.depth = 8;
  writer.width = picture.width;
  writer.height = picture.height;
  if (!SelectPictureWriter(writer, kFormatGif)) return false;
  writer.output.UseStream(&stream);
  return WritePictureRows(writer, turned, nullptr) && !writer.output.Failed();
}

bool ReadPreviewPicture(Image& picture, TDataStream& stream) {
  std::uint8_t size[8];
  if (stream.Read(size, 8) != 8) return false;
  ByteReader fields(size, 8);
  const std::int32_t width = fields.I32();
  const std::int32_t height = fields.I32();
  if (width <= 0 || height <= 0 || width > 0xffff || height > 0xffff) return false;
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > PictureSizeLimit()) return false;
  GifReader reader;
  int gifWidth = 0, gifHeight = 0;
  if (!reader.ReadHeader(stream, gifWidth, gifHeight)) return false;
  if (gifWidth != width || gifHeight != height) {
    return false;
  }
  Image fresh;
  if (!fresh.Allocate(width, height, kColourImage)) return false;
  {
    ImagePixels pixels(fresh);
    if (!pixels.Rows()) return false;
    for (int r = 0; r < height; ++r) reader.ReadRow(pixels.Row(r));
  }
  reader.EndRead();
  picture = fresh;
  return true;
}
