#pragma once
// A strict answerer for tests: each box, file dialog or colour chooser must
// have been scripted, in order; one that was not fails the test and answers
// cautiously, so that it never blocks. Modal dialogs of ours run. Installed
// for its lifetime; what it answered stays readable.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/answerer.h"

class ScriptedAnswerer final : public Answerer {
 public:
  struct Asked {
    std::string caption, text;
    unsigned flags = 0;
    int answer = 0;
  };

  ScriptedAnswerer();
  ~ScriptedAnswerer() override;
  ScriptedAnswerer(const ScriptedAnswerer&) = delete;
  ScriptedAnswerer& operator=(const ScriptedAnswerer&) = delete;

  void ExpectBox(int answer) { boxes_.push_back(answer); }
  void ExpectFile(std::optional<std::string> path) { files_.push_back(std::move(path)); }
  // whenAsked runs as the chooser is asked, before it answers.
  void ExpectColour(std::optional<std::uint32_t> colour, std::function<void(const ColourRequest&)> whenAsked = {}) {
    colours_.push_back({colour, std::move(whenAsked)});
  }
  void ExpectFolder(std::optional<std::string> folder) { folders_.push_back(std::move(folder)); }
  void ExpectInput(std::optional<std::string> text) { inputs_.push_back(std::move(text)); }
  const std::vector<FolderRequest>& FolderRequests() const { return folderRequests_; }
  const std::vector<InputRequest>& InputRequests() const { return inputRequests_; }
  const std::vector<Asked>& Boxes() const { return asked_; }
  const std::vector<FileDialogRequest>& FileDialogs() const { return fileDialogs_; }
  const std::vector<ColourRequest>& ColourRequests() const { return colourRequests_; }

  int AnswerBox(const char* caption, const char* text, unsigned flags) override;
  std::optional<std::string> AnswerFileDialog(const FileDialogRequest& request) override;
  std::optional<std::uint32_t> AnswerColour(const ColourRequest& request) override;
  std::optional<std::string> AnswerFolder(const FolderRequest& request) override;
  std::optional<std::string> AnswerInput(const InputRequest& request) override;
  bool RunDialog(const char* resourceName, bool runsWork) override;

 private:
  Answerer* previous_;
  std::deque<int> boxes_;
  std::deque<std::optional<std::string>> files_;
  struct ColourAnswer {
    std::optional<std::uint32_t> colour;
    std::function<void(const ColourRequest&)> whenAsked;
  };
  std::deque<ColourAnswer> colours_;
  std::vector<ColourRequest> colourRequests_;
  std::vector<Asked> asked_;
  std::vector<FileDialogRequest> fileDialogs_;
  std::deque<std::optional<std::string>> folders_, inputs_;
  std::vector<FolderRequest> folderRequests_;
  std::vector<InputRequest> inputRequests_;
};
