#pragma once
// JPEG pictures through libjpeg. The writer compresses 24-bit colour (three
// components, red, green, blue, the library's defaults at the writer's
// quality, baseline) from rows handed top row first in red-green-blue
// order; an 8-bit request is written from the 24-bit rows, as a JPEG holds
// no palette. The reader asks the library for red-green-blue output (grey
// and YCbCr files alike) and stores the top scanline in the top row.
//
// A fatal library error (corrupt or unsupported data, a file that ends
// early, colours the library cannot convert, more than 500 scans) shows
// "Unsupported Jpeg file format. Unable to load picture." captioned with the
// program title and abandons the operation: the read answers false, the
// write fails. The library's non-local return only ever crosses frames that
// hold nothing to destroy.
#include <cstddef>
#include <cstdint>

class Image;
class PictureWriter;

inline constexpr const char* kJpegFailureText = "Unsupported Jpeg file format. Unable to load picture.";

// Installs BeginJpeg, WriteJpegRow and EndJpeg. The bytes go through the
// writer's output, so that its failures and its temporary file hold for
// JPEG too.
bool InitJpegWriter(PictureWriter& writer);

// Reads the JPEG at path into a fresh picture named by the path, assigned to
// result; false, result unchanged, otherwise. An unopenable file writes
// "can't open <path>" to standard error. progress: shows "Reading JPEG picture".
bool ReadJpegPicture(Image& result, bool progress, const char* path);
// The same from bytes at hand, named name.
bool DecodeJpegPicture(const std::uint8_t* data, std::size_t size, Image& result, bool progress, const char* name);
