#pragma once
// A UiContext for tests: records every box and progress report and answers
// each box as the test tells it. Installed for its lifetime.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/platform/ui_context.h"

class RecordingUi final : public UiContext {
 public:
  struct Box {
    std::string caption, text;
    unsigned flags;
  };
  struct Progress {
    std::string caption;
    float maximum;
    std::vector<float> values;
    std::vector<int> barEnds;
    ProgressBox box;
    bool closed = false;
  };

  RecordingUi();
  ~RecordingUi() override;
  RecordingUi(const RecordingUi&) = delete;
  RecordingUi& operator=(const RecordingUi&) = delete;

  // The answers of the next boxes, in order; once they are used up a box
  // answers its most cautious button.
  void Answer(int button) { answers_.push_back(button); }

  const std::vector<Box>& Boxes() const { return boxes_; }
  // The boxes' texts, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Box& box : boxes_) texts.push_back(box.text);
    return texts;
  }
  const std::vector<std::shared_ptr<Progress>>& Progresses() const { return progresses_; }

  int ShowMessageBox(const char* caption, const char* text, unsigned flags) override;
  void Beep() override { ++beeps_; }
  int Beeps() const { return beeps_; }
  std::unique_ptr<ProgressView> OpenProgress(const ProgressBox& box) override;

 private:
  UiContext* previous_;
  std::deque<int> answers_;
  int beeps_ = 0;
  std::vector<Box> boxes_;
  std::vector<std::shared_ptr<Progress>> progresses_;
};
