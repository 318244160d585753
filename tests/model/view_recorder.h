// A ViewSink for tests: records boxes, popups and messages, answers boxes from a script.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "link/view_sink.h"

namespace rb482::testing_support {

struct BoxCall {
  std::string text;
  std::string caption;
  BoxButtons buttons;
  BoxIcon icon;
};

struct InfoCall {
  std::string text;
  int ms;
};

struct MessageCall {
  bool sent;  // Send rather than Post
  int msg;
  intptr_t wparam;
  intptr_t lparam;
};

class ViewRecorder : public ViewSink {
 public:
  // Answers for the next boxes, in order; once used up every box gets kOk / kYes.
  void Answer(std::initializer_list<BoxAnswer> answers) {
    std::lock_guard lk(mu_);
    answers_.insert(answers_.end(), answers.begin(), answers.end());
  }

  void Post(int msg, intptr_t w, intptr_t l) override {
    std::lock_guard lk(mu_);
    messages.push_back({false, msg, w, l});
  }
  void Send(int msg, intptr_t w, intptr_t l) override {
    std::lock_guard lk(mu_);
    messages.push_back({true, msg, w, l});
  }
  BoxAnswer Box(const std::string& text, const std::string& caption, BoxButtons buttons,
                BoxIcon icon) override {
    std::lock_guard lk(mu_);
    boxes.push_back({text, caption, buttons, icon});
    if (!answers_.empty()) {
      const BoxAnswer a = answers_.front();
      answers_.pop_front();
      return a;
    }
    return buttons == BoxButtons::kOk ? BoxAnswer::kOk : BoxAnswer::kYes;
  }
  void ShowInfo(const std::string& text, int ms) override {
    std::lock_guard lk(mu_);
    infos.push_back({text, ms});
  }

  std::vector<BoxCall> boxes;
  std::vector<InfoCall> infos;
  std::vector<MessageCall> messages;

 private:
  std::mutex mu_;
  std::deque<BoxAnswer> answers_;
};

}  // namespace rb482::testing_support
