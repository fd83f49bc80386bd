/*
 * Echoes render progress without repeats, settles a picture's depth from its format, and turns an
 * interrupt into one press of Escape. The handler and SetBatchRenderRunning share nothing but an
 * atomic flag, since a signal can arrive between any two steps.
 */
#include "app/shell/batch_render.h"

#include <signal.h>

#include <atomic>

#include "app/platform/key_state.h"

namespace {
std::atomic<bool> renderRunning{false};
std::atomic<bool> escapeSent{false};

void OnInterrupt(int) {
  if (renderRunning.load() && !escapeSent.exchange(true)) {
    PressEscapeOnce();
    return;
  }
  signal(SIGINT, SIG_DFL);
  // SIGINT is blocked while its handler runs, so this one is delivered, with the default action,
  // when the handler returns.
  raise(SIGINT);
}
}  // namespace

void BatchProgressEcho::Show(const std::string& text) {
  if (text.empty()) return;
  // The pass number stands before the '%', so 4% of pass 2 still differs from 4% of pass 1.
  const std::string step = text.substr(0, text.find('%') == std::string::npos ? text.size() : text.find('%') + 1);
  if (step == lastStep_) return;
  lastStep_ = step;
  if (terminal_) {
    std::fprintf(out_, "\r%s\033[K", text.c_str());
    lineOpen_ = true;
  } else {
    std::fprintf(out_, "%s\n", text.c_str());
  }
  std::fflush(out_);
}

void BatchProgressEcho::End() {
  if (lineOpen_) std::fputc('\n', out_);
  lineOpen_ = false;
  std::fflush(out_);
}

PictureFileOptions OutputPictureOptions(int nameFormat, PictureFileOptions scene) {
  if (nameFormat < 0 || nameFormat > 3) return scene;
  scene.format = nameFormat;
  if (nameFormat == 2) scene.depth = 24;
  if (nameFormat == 1) scene.depth = 8;
  return scene;
}

void InstallBatchInterrupt() {
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

void SetBatchRenderRunning(bool running) { renderRunning.store(running); }
