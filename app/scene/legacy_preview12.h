#pragma once
// The version 1.2 preview picture: a GIF stream alone, without the size
// fields of the current form, of a 100 x 100 picture whose rows run from
// the picture's bottom row, as the picture holds them in memory.
class TDib24;
class TDataStream;

// Reads the preview into picture (100 x 100). False, picture unchanged,
// when the GIF is refused, ends before its trailer or is of any other size.
bool ReadPreviewPicture12(TDib24& picture, TDataStream& stream);
