/*
 * Keeps the process-wide UI context in one atomic pointer and answers for it when none is
 * installed. A null pointer stands for the headless context, which writes to standard error and
 * takes its answers from CautiousAnswer, so CurrentUiContext always has an object to return.
 */
#include "app/platform/ui_context.h"

#include <atomic>
#include <cstdio>

#include "app/platform/program_folder.h"

namespace {

class HeadlessProgress final : public ProgressView {
 public:
  void Update(float, int, int) override {}
};

class Headless final : public UiContext {
 public:
  int ShowMessageBox(const char* caption, const char* text, unsigned flags) override {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return CautiousAnswer(flags);
  }
  std::unique_ptr<ProgressView> OpenProgress(const ProgressBox& box) override {
    std::fprintf(stderr, "%s...\n", box.caption.c_str());
    return std::make_unique<HeadlessProgress>();
  }
};

std::atomic<UiContext*> installed{nullptr};

}  // namespace

bool UiContext::OpenHelp(int context, HelpBook book) {
  std::fprintf(stderr, "help: %s\n", HelpPagePath(ProgramFolder(), context, book).c_str());
  return true;
}

MessageBoxAnswer CautiousAnswer(unsigned flags) {
  // The mask drops the icon and default-button bits: kMbYesNo | kMbIconQuestion is 0x24, which
  // leaves 4 and answers No.
  switch (flags & kMbButtonsMask) {
    case kMbOkCancel:
    case kMbYesNoCancel:
    case kMbRetryCancel:
      return kIdCancel;
    case kMbYesNo:
      return kIdNo;
    case kMbAbortRetryIgnore:
      return kIdAbort;
    default:
      return kIdOk;
  }
}

UiContext& HeadlessUiContext() {
  static Headless headless;
  return headless;
}

UiContext& CurrentUiContext() {
  UiContext* context = installed.load();
  return context ? *context : HeadlessUiContext();
}

UiContext* InstallUiContext(UiContext* context) {
  // Headless is stored as null and null is answered as headless, so the result can be passed back
  // later to restore the earlier context.
  if (context == &HeadlessUiContext()) context = nullptr;
  UiContext* previous = installed.exchange(context);
  return previous ? previous : &HeadlessUiContext();
}
