// The program's clipboard formats: each format's bytes come back whole, with
// their length, from the clipboard and from a drag's data, and no format
// answers for another.
#include "app/platform/clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Typed from the names the system registers, "KOR_COLOR" ... in order.
const char* const kMimeTypes[] = {"application/x-kor-color",    "application/x-kor-color-gradation",
                                  "application/x-kor-filter",   "application/x-kor-function",
                                  "application/x-kor-material", "application/x-kor-objects-list"};

std::vector<std::uint8_t> BytesOf(MemoryBlock& block) {
  std::vector<std::uint8_t> bytes(block.Size());
  if (!bytes.empty()) {
    BlockLock lock(block);
    std::memcpy(bytes.data(), lock.Bytes(), bytes.size());
  }
  return bytes;
}

// Payloads that a careless copy would cut: empty, NULs inside, a stream's
// whole first block.
std::vector<std::vector<std::uint8_t>> Payloads() {
  std::vector<std::uint8_t> block(16384);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7);
  return {{}, {10, 20, 30}, {0, 0, 255, 0}, block};
}

TEST(Clipboard, EachFormatHasItsMimeTypeInTheSystemsOrder) {
  for (int i = 0; i < kKorFormatCount; ++i) {
    EXPECT_STREQ(kClipboardFormats[i], kMimeTypes[i]);
    EXPECT_STREQ(MimeType(static_cast<KorFormat>(i)), kMimeTypes[i]);
  }
}

TEST(Clipboard, TheBytesPutComeBackWithTheirLengthUnderTheirFormatAlone) {
  for (int f = 0; f < kKorFormatCount; ++f) {
    const auto format = static_cast<KorFormat>(f);
    for (const std::vector<std::uint8_t>& payload : Payloads()) {
      // The clipboard: a put replaces whatever it held, of every format.
      PutOnClipboard(static_cast<KorFormat>((f + 1) % kKorFormatCount), std::vector<std::uint8_t>{1, 2});
      PutOnClipboard(format, payload);
      // A drag's data carries several formats side by side.
      QMimeData drag;
      PutIntoMimeData(drag, static_cast<KorFormat>((f + 1) % kKorFormatCount), std::vector<std::uint8_t>{1, 2});
      PutIntoMimeData(drag, format, payload);
      EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{QString::fromLatin1(kMimeTypes[f])});
      for (int other = 0; other < kKorFormatCount; ++other) {
        const auto asked = static_cast<KorFormat>(other);
        const std::string label = std::to_string(f) + "/" + std::to_string(other) + " size " + std::to_string(payload.size());
        EXPECT_EQ(ClipboardHas(asked), other == f) << label;
        EXPECT_EQ(ClipboardHeld(asked), other == f) << label;  // the flag followed the change
        const std::unique_ptr<MemoryBlock> read = ReadClipboard(asked);
        ASSERT_EQ(read != nullptr, other == f) << label;
        if (read) {
          EXPECT_EQ(BytesOf(*read), payload) << label;
        }
        const bool inDrag = other == f || other == (f + 1) % kKorFormatCount;
        EXPECT_EQ(MimeDataHas(&drag, asked), inDrag) << label;
        const std::unique_ptr<MemoryBlock> dragged = ReadMimeData(&drag, asked);
        ASSERT_EQ(dragged != nullptr, inDrag) << label;
        if (other == f) {
          EXPECT_EQ(BytesOf(*dragged), payload) << label;
        }
      }
    }
  }
}

TEST(Clipboard, ForeignDataAndNoDataReadAsNone) {
  PutOnClipboard(KorFormat::ObjectsList, std::vector<std::uint8_t>{7});
  ASSERT_TRUE(ClipboardHeld(KorFormat::ObjectsList));
  auto* text = new QMimeData;
  text->setText("10 20 30");
  QGuiApplication::clipboard()->setMimeData(text);
  for (int f = 0; f < kKorFormatCount; ++f) {
    EXPECT_FALSE(ClipboardHas(static_cast<KorFormat>(f)));
    EXPECT_FALSE(ClipboardHeld(static_cast<KorFormat>(f)));
    EXPECT_EQ(ReadClipboard(static_cast<KorFormat>(f)), nullptr);
    EXPECT_FALSE(MimeDataHas(nullptr, static_cast<KorFormat>(f)));
    EXPECT_EQ(ReadMimeData(nullptr, static_cast<KorFormat>(f)), nullptr);
  }
}

}  // namespace
