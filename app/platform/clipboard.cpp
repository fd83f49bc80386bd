/*
 * Carries the program's data on the clipboard and in drags as MIME data, one type for each
 * KorFormat. The clipboard functions wrap the QMimeData ones, so both carriers share the same
 * writing and reading, and they need a QGuiApplication. ClipboardHeld instead answers from flags
 * that a ClipboardWatch refreshes on dataChanged; the watch is created at the first ask and lives
 * as a child of the clipboard.
 */
#include "app/platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cstring>

// Indexed by the KorFormat value, so the order here must follow the enum: Filter is 2 and gives
// the third entry.
const char* const kClipboardFormats[kKorFormatCount] = {
    "application/x-kor-color",    "application/x-kor-color-gradation", "application/x-kor-filter",
    "application/x-kor-function", "application/x-kor-material",        "application/x-kor-objects-list"};

const char* MimeType(KorFormat format) { return kClipboardFormats[static_cast<int>(format)]; }

namespace {

QString MimeName(KorFormat format) { return QString::fromLatin1(MimeType(format)); }

// The formats the clipboard offered at its last change, kept by a child of
// the clipboard (it goes with the application).
class ClipboardWatch final : public QObject {
 public:
  static constexpr const char* kName = "kor-clipboard-watch";
  explicit ClipboardWatch(QClipboard* clipboard) : QObject(clipboard), clipboard_(clipboard) {
    setObjectName(QString::fromLatin1(kName));
    // Takes the present state first, as dataChanged tells only of later changes.
    Take();
    connect(clipboard, &QClipboard::dataChanged, this, &ClipboardWatch::Take);
  }
  bool Held(KorFormat format) const { return held_[static_cast<int>(format)]; }

 private:
  void Take() {
    const QMimeData* data = clipboard_->mimeData();
    for (int i = 0; i < kKorFormatCount; ++i)
      held_[i] = data && data->hasFormat(QString::fromLatin1(kClipboardFormats[i]));
  }

  QClipboard* clipboard_;
  bool held_[kKorFormatCount] = {};
};

}  // namespace

void PutIntoMimeData(QMimeData& data, KorFormat format, std::span<const std::uint8_t> bytes) {
  // QByteArray copies the bytes, so the span need only last for the call.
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

bool ClipboardHeld(KorFormat format) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Named, as the class has no meta-object of its own to find it by.
  auto* watch = static_cast<ClipboardWatch*>(
      clipboard->findChild<QObject*>(QString::fromLatin1(ClipboardWatch::kName), Qt::FindDirectChildrenOnly));
  // The constructor makes the clipboard its parent and sets the name, so the next call finds this
  // watch instead of making another.
  if (!watch) watch = new ClipboardWatch(clipboard);
  return watch->Held(format);
}

std::unique_ptr<MemoryBlock> ReadMimeData(const QMimeData* data, KorFormat format) {
  if (!MimeDataHas(data, format)) return nullptr;
  const QByteArray bytes = data->data(MimeName(format));
  auto block = std::make_unique<MemoryBlock>();
  // Null here means that the allocation failed, which a caller cannot tell from a missing format.
  if (!block->Allocate(static_cast<std::size_t>(bytes.size()))) return nullptr;
  // An empty payload still gives a block, of size 0, with nothing to lock or copy.
  if (!bytes.isEmpty()) {
    BlockLock lock(*block);
    std::memcpy(lock.Bytes(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  return block;
}

std::unique_ptr<MemoryBlock> ReadClipboard(KorFormat format) {
  return ReadMimeData(QGuiApplication::clipboard()->mimeData(), format);
}

void PutImageOnClipboard(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }

QImage ClipboardImage() { return QGuiApplication::clipboard()->image(); }
