#include "app/platform/answerer.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "app/platform/ui_context.h"

namespace {
std::atomic<Answerer*> installed{nullptr};
}  // namespace

Answerer* CurrentAnswerer() { return installed.load(); }

Answerer* InstallAnswerer(Answerer* answerer) { return installed.exchange(answerer); }

int DefaultButton(unsigned flags) {
  static constexpr int kButtons[][3] = {
      {kIdOk, 0, 0},                   // MB_OK
      {kIdOk, kIdCancel, 0},           // MB_OKCANCEL
      {kIdAbort, kIdRetry, kIdIgnore}, // MB_ABORTRETRYIGNORE
      {kIdYes, kIdNo, kIdCancel},      // MB_YESNOCANCEL
      {kIdYes, kIdNo, 0},              // MB_YESNO
      {kIdRetry, kIdCancel, 0},        // MB_RETRYCANCEL
  };
  const unsigned set = flags & kMbButtonsMask;
  if (set >= std::size(kButtons)) return kIdOk;
  const unsigned n = (flags & kMbDefButtonMask) >> 8;
  const int* buttons = kButtons[set];
  return n < 3 && buttons[n] ? buttons[n] : buttons[0];
}

const char* AnswerName(int answer) {
  switch (answer) {
    case kIdOk: return "OK";
    case kIdCancel: return "Cancel";
    case kIdAbort: return "Abort";
    case kIdRetry: return "Retry";
    case kIdIgnore: return "Ignore";
    case kIdYes: return "Yes";
    case kIdNo: return "No";
    default: return "?";
  }
}

int BatchAnswerer::AnswerBox(const char* caption, const char* text, unsigned flags) {
  (void)caption;  // always the program's title: the line names the program as its others do
  const int answer = DefaultButton(flags);
  // One line: a box's lines and paragraphs run on, one blank between them.
  std::string line;
  for (const char* c = text ? text : ""; *c; ++c) {
    const bool breaks = *c == '\n' || *c == '\r';
    if (!breaks)
      line += *c;
    else if (!line.empty() && line.back() != ' ')
      line += ' ';
  }
  // A box with one button asks nothing; the answer to a question is said.
  if ((flags & kMbButtonsMask) != kMbOk) line += std::string(" (answered ") + AnswerName(answer) + ")";
  std::fprintf(stderr, "kor2: %s\n", line.c_str());
  return answer;
}

std::optional<std::string> BatchAnswerer::AnswerFileDialog(const FileDialogRequest&) { return std::nullopt; }

std::optional<std::uint32_t> BatchAnswerer::AnswerColour(const ColourRequest&) { return std::nullopt; }

std::optional<std::string> BatchAnswerer::AnswerFolder(const FolderRequest&) { return std::nullopt; }

std::optional<std::string> BatchAnswerer::AnswerInput(const InputRequest&) { return std::nullopt; }

bool BatchAnswerer::RunDialog(const char*, bool runsWork) { return runsWork; }
