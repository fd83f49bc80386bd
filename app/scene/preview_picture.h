#pragma once
// The small picture stored after a native file's header: its width and
// height as int32, then a GIF of it at 8 bits (dithered), whose rows run from
// the picture's bottom row, as the picture holds them in memory; an ordinary
// GIF viewer shows it upside down.
class Image;
class TDataStream;

// False when the picture has no pixels, memory runs out or a write fails.
bool WritePreviewPicture(const Image& picture, TDataStream& stream);
// Reads a preview into picture (24-bit colour). False, picture unchanged,
// when the size is not positive, passes the picture size limit, differs from
// the GIF's own image, or the GIF is refused.
bool ReadPreviewPicture(Image& picture, TDataStream& stream);
