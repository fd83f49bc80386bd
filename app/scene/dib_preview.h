#pragma once
// The stored preview of a picture the engine keeps as a TDib24 (a
// material's or a function's): the same rows as an Image of colour, through
// the file's preview form.
class TDataStream;
class TDib24;

// False when the picture has no pixels or a write fails.
bool WriteDibPreview(const TDib24& picture, TDataStream& stream);
// Reads a preview into picture, which takes the stored size; false, picture
// unchanged, when the preview is refused.
bool ReadDibPreview(TDib24& picture, TDataStream& stream);
