#pragma once
// What every reader's fuzz target sets up once: small pictures keep each run
// fast (the checks are the same), and no message of the libraries or box of
// the readers (the JPEG reader's on every damaged input) reaches standard
// error.
#include <cstdint>
#include <memory>

#include "app/platform/ui_context.h"
#include "app/render/picture_size_limit.h"
#include "runtime/kor_message.h"

class QuietUi final : public UiContext {
 public:
  int ShowMessageBox(const char*, const char*, unsigned flags) override { return CautiousAnswer(flags); }
  std::unique_ptr<ProgressView> OpenProgress(const ProgressBox&) override { return nullptr; }
};

inline void PrepareReaderFuzzing() {
  static QuietUi quiet;
  SetPictureSizeLimit(std::uint64_t{1} << 16);
  KorSetMessageHandler([](const char*, const char*, KorMessageKind) {});
  InstallUiContext(&quiet);
}
