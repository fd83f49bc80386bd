#pragma once
// The program's own clipboard and drag data: six formats, each a MIME type
// whose data is the bytes our writers made (a colour, a stream's block).
// The same bytes go on the clipboard or into a drag's QMimeData and come
// back as a block of exactly their length, ready for a memory stream.
#include <cstdint>
#include <memory>
#include <span>

#include "engine/foundation/memory_block.h"

class QImage;
class QMimeData;

enum class KorFormat : int { Color, ColorGradation, Filter, Function, Material, ObjectsList };
inline constexpr int kKorFormatCount = 6;

// The MIME types, in the order of the system's registered formats
// ("KOR_COLOR" ... "KOR_OBJECTS_LIST").
extern const char* const kClipboardFormats[kKorFormatCount];
const char* MimeType(KorFormat format);

// Empties the clipboard, then puts bytes on it as format's only data.
void PutOnClipboard(KorFormat format, std::span<const std::uint8_t> bytes);
// Adds bytes as format's data of a drag (or any carrier of data).
void PutIntoMimeData(QMimeData& data, KorFormat format, std::span<const std::uint8_t> bytes);

bool ClipboardHas(KorFormat format);
// Whether the clipboard held format at its last change: a flag taken at the
// first ask and again at each QClipboard::dataChanged, so that the idle
// enabling never waits on the program that owns the clipboard.
bool ClipboardHeld(KorFormat format);
bool MimeDataHas(const QMimeData* data, KorFormat format);
// format's bytes, the block's size their count; null when there are none of
// that format (a block of size 0 when the data is empty).
std::unique_ptr<MemoryBlock> ReadClipboard(KorFormat format);
std::unique_ptr<MemoryBlock> ReadMimeData(const QMimeData* data, KorFormat format);

// A picture for other programs: the clipboard is emptied and holds the
// image alone (Qt offers it as PNG, BMP and the rest).
void PutImageOnClipboard(const QImage& image);
// The clipboard's picture as Qt's decoders read it; a null image when there
// is none.
QImage ClipboardImage();
