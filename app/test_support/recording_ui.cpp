/*
 * Replaces the current UiContext on construction and reinstalls the former one on destruction, so
 * nested recorders must end in reverse order. A box is logged before its answer is taken from the
 * queue. A progress record is shared by the recorder and the view it hands out, so a test can
 * still read it after the view is gone.
 */
#include "app/test_support/recording_ui.h"

namespace {
class RecordedProgress final : public ProgressView {
 public:
  explicit RecordedProgress(std::shared_ptr<RecordingUi::Progress> p) : p_(std::move(p)) {}
  // The caller owns the view, so its destruction is what marks the progress as closed.
  ~RecordedProgress() override { p_->closed = true; }
  void Update(float value, int, int barEnd) override {
    p_->values.push_back(value);
    p_->barEnds.push_back(barEnd);
  }

 private:
  std::shared_ptr<RecordingUi::Progress> p_;
};
}  // namespace

RecordingUi::RecordingUi() : previous_(InstallUiContext(this)) {}

RecordingUi::~RecordingUi() { InstallUiContext(previous_); }

int RecordingUi::ShowMessageBox(const char* caption, const char* text, unsigned flags) {
  boxes_.push_back({caption ? caption : "", text ? text : "", flags});
  if (answers_.empty()) return CautiousAnswer(flags);
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

std::unique_ptr<ProgressView> RecordingUi::OpenProgress(const ProgressBox& box) {
  auto p = std::make_shared<Progress>();
  p->caption = box.caption;
  p->maximum = box.maximum;
  p->box = box;
  progresses_.push_back(p);
  return std::make_unique<RecordedProgress>(p);
}
