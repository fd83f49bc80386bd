/*
 * Answers the app's dialogs from queues that a test fills beforehand, one queue per kind of
 * dialog, so order matters within a kind but not between kinds. Requests are logged even when
 * nothing was scripted for them. An empty queue fails the test without stopping it, and the
 * destructor fails it for answers that were never used.
 */
#include "app/test_support/scripted_answerer.h"

#include <gtest/gtest.h>

#include "app/platform/ui_context.h"

ScriptedAnswerer::ScriptedAnswerer() : previous_(InstallAnswerer(this)) {}

ScriptedAnswerer::~ScriptedAnswerer() {
  // The former answerer goes back first; the checks below only read the queues.
  InstallAnswerer(previous_);
  EXPECT_TRUE(boxes_.empty()) << boxes_.size() << " scripted box answers left unused";
  EXPECT_TRUE(files_.empty()) << files_.size() << " scripted file answers left unused";
  EXPECT_TRUE(colours_.empty()) << colours_.size() << " scripted colour answers left unused";
  EXPECT_TRUE(folders_.empty()) << folders_.size() << " scripted folder answers left unused";
  EXPECT_TRUE(inputs_.empty()) << inputs_.size() << " scripted input answers left unused";
}

int ScriptedAnswerer::AnswerBox(const char* caption, const char* text, unsigned flags) {
  // Null strings become empty ones, since std::string can't be built from null. The cautious
  // answer is only a default, replaced below when one was scripted.
  Asked asked{caption ? caption : "", text ? text : "", flags, CautiousAnswer(flags)};
  if (boxes_.empty()) {
    ADD_FAILURE() << "unscripted box \"" << asked.caption << ": " << asked.text << "\"";
  } else {
    asked.answer = boxes_.front();
    boxes_.pop_front();
  }
  asked_.push_back(asked);
  return asked.answer;
}

std::optional<std::string> ScriptedAnswerer::AnswerFileDialog(const FileDialogRequest& request) {
  fileDialogs_.push_back(request);
  if (files_.empty()) {
    ADD_FAILURE() << "unscripted file dialog \"" << request.title << "\"";
    return std::nullopt;
  }
  // A scripted nullopt is returned like a path but adds no failure, unlike the nullopt for an
  // empty queue.
  std::optional<std::string> path = files_.front();
  files_.pop_front();
  return path;
}

std::optional<std::uint32_t> ScriptedAnswerer::AnswerColour(const ColourRequest& request) {
  colourRequests_.push_back(request);
  if (colours_.empty()) {
    ADD_FAILURE() << "unscripted colour chooser \"" << request.caption << "\"";
    return std::nullopt;
  }
  // The answer leaves the queue before its callback runs, so a callback that scripts or triggers
  // another colour chooser doesn't disturb this one.
  ColourAnswer answer = std::move(colours_.front());
  colours_.pop_front();
  if (answer.whenAsked) answer.whenAsked(request);
  return answer.colour;
}

std::optional<std::string> ScriptedAnswerer::AnswerFolder(const FolderRequest& request) {
  folderRequests_.push_back(request);
  if (folders_.empty()) {
    ADD_FAILURE() << "unscripted folder chooser \"" << request.title << "\"";
    return std::nullopt;
  }
  std::optional<std::string> folder = folders_.front();
  folders_.pop_front();
  return folder;
}

std::optional<std::string> ScriptedAnswerer::AnswerInput(const InputRequest& request) {
  inputRequests_.push_back(request);
  if (inputs_.empty()) {
    ADD_FAILURE() << "unscripted input box \"" << request.caption << "\"";
    return std::nullopt;
  }
  std::optional<std::string> text = inputs_.front();
  inputs_.pop_front();
  return text;
}

bool ScriptedAnswerer::RunDialog(const char*, bool) { return true; }
