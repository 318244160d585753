// SPDX-License-Identifier: GPL-3.0-or-later
// A ViewSink that records messages and boxes and answers boxes from a script: for tests,
// and for the command line (which has no window to ask).
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "core/link/view_sink.h"

namespace rb482 {

class RecordingView : public ViewSink {
 public:
  struct Message {
    int msg;
    intptr_t wparam;
    intptr_t lparam;
    bool sent;  // Send rather than Post
  };
  struct BoxShown {
    std::string text;
    std::string caption;
    BoxButtons buttons;
    BoxIcon icon;
  };
  struct InfoShown {
    std::string text;
    int milliseconds;
  };

  void Post(int msg, intptr_t w, intptr_t l) override { Add({msg, w, l, false}); }
  void Send(int msg, intptr_t w, intptr_t l) override { Add({msg, w, l, true}); }
  BoxAnswer Box(const std::string& text, const std::string& caption, BoxButtons buttons,
                BoxIcon icon) override {
    std::lock_guard lk(mu_);
    boxes_.push_back({text, caption, buttons, icon});
    if (answers_.empty()) return buttons == BoxButtons::kOk ? BoxAnswer::kOk : BoxAnswer::kYes;
    const BoxAnswer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  void ShowInfo(const std::string& text, int ms) override {
    std::lock_guard lk(mu_);
    infos_.push_back({text, ms});
  }

  // The next boxes' answers, in order; without one a box answers OK or Yes.
  void QueueAnswer(BoxAnswer a) {
    std::lock_guard lk(mu_);
    answers_.push_back(a);
  }
  std::vector<Message> Messages() const {
    std::lock_guard lk(mu_);
    return messages_;
  }
  std::vector<BoxShown> Boxes() const {
    std::lock_guard lk(mu_);
    return boxes_;
  }
  std::vector<InfoShown> Infos() const {
    std::lock_guard lk(mu_);
    return infos_;
  }

 private:
  void Add(Message m) {
    std::lock_guard lk(mu_);
    messages_.push_back(m);
  }
  mutable std::mutex mu_;
  std::vector<Message> messages_;
  std::vector<BoxShown> boxes_;
  std::vector<InfoShown> infos_;
  std::deque<BoxAnswer> answers_;
};

}  // namespace rb482
