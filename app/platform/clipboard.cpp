#include "app/platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>

const char* const kClipboardFormats[kKorFormatCount] = {
    "application/x-kor-color",    "application/x-kor-color-gradation", "application/x-kor-filter",
    "application/x-kor-function", "application/x-kor-material",        "application/x-kor-objects-list"};

const char* MimeType(KorFormat format) { return kClipboardFormats[static_cast<int>(format)]; }

namespace {

QString MimeName(KorFormat format) { return QString::fromLatin1(MimeType(format)); }


}  // namespace

void PutIntoMimeData(QMimeData& data, KorFormat format, std::span<const std::uint8_t> bytes) {
  data.setData(MimeName(format),
               QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

void PutOnClipboard(KorFormat format, std::span<const std::uint8_t> bytes) {
  auto* data = new QMimeData;
  PutIntoMimeData(*data, format, bytes);
  // The clipboard owns the data and drops what it held.
  QGuiApplication::clipboard()->setMimeData(data);
}

bool MimeDataHas(const QMimeData* data, KorFormat format) { return data && data->hasFormat(MimeName(format)); }

bool ClipboardHas(KorFormat format) { return MimeDataHas(QGuiApplication::clipboard()->mimeData(), format); }

std::unique_ptr<MemoryBlock> ReadMimeData(const QMimeData* data, KorFormat format) {
  if (!MimeDataHas(data, format)) return nullptr;
  const QByteArray bytes = data->data(MimeName(format));
  auto block = std::make_unique<MemoryBlock>();
  if (!block->Allocate(static_cast<std::size_t>(bytes.size()))) return nullptr;
  if (!bytes.isEmpty()) {
    BlockLock lock(*block);
    std::memcpy(lock.Bytes(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  return block;
}

std::unique_ptr<MemoryBlock> ReadClipboard(KorFormat format) {
  return ReadMimeData(QGuiApplication::clipboard()->mimeData(), format);
}
