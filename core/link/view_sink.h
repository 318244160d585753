// SPDX-License-Identifier: GPL-3.0-or-later
// How workers and the receive path reach the user interface: numbered messages, boxes and
// the timed information popup. The main view implements it; tests record.
#pragma once

#include <cstdint>
#include <string>

#include "core/model/atomic_file.h"

namespace rb482 {

enum ViewMessage : int {
  kMsgLearnedKey = 1001,  // wParam: learned value
  kMsgSyncDone = 1002,    // wParam: 0 after a read-back, 1 after a write-back
  kMsgNetSilence = 1003,
  kMsgNetClosed = 1004,  // the network peer closed the link (not on our request)
  kMsgPeerBusy = 1007,   // "ISCONNECTED": the processor talks to another host
  kMsgZWaveEvent = 3024,
  kMsgPlugProgress = 3025,
  kMsgDeviceChange = 0x0219,  // wParam: kDeviceArrival / kDeviceRemoval, lParam: path id
};
inline constexpr intptr_t kDeviceArrival = 0x8000;
inline constexpr intptr_t kDeviceRemoval = 0x8004;

enum class BoxButtons { kOk, kYesNo, kYesNoCancel };
enum class BoxIcon { kNone, kInfo, kQuestion, kWarning, kError };
enum class BoxAnswer { kOk, kYes, kNo, kCancel };

class ViewSink {
 public:
  virtual ~ViewSink() = default;
  // Queued; returns at once.
  virtual void Post(int msg, intptr_t wparam, intptr_t lparam) = 0;
  // Returns once the view has handled the message (a direct call on the UI thread).
  virtual void Send(int msg, intptr_t wparam, intptr_t lparam) = 0;
  // A modal box; from a worker thread it has no owner window.
  virtual BoxAnswer Box(const std::string& text, const std::string& caption, BoxButtons buttons,
                        BoxIcon icon) = 0;
  // The timed information popup.
  virtual void ShowInfo(const std::string& text, int milliseconds) = 0;
};

// Answers every box with OK and forgets every message (fuzzing, headless tools).
class NullView : public ViewSink {
 public:
  void Post(int, intptr_t, intptr_t) override {}
  void Send(int, intptr_t, intptr_t) override {}
  BoxAnswer Box(const std::string&, const std::string&, BoxButtons, BoxIcon) override {
    return BoxAnswer::kOk;
  }
  void ShowInfo(const std::string&, int) override {}
};

// The warning box for a failed save of `path` (the text of CantWriteFileText).
inline void ShowCantWriteFile(ViewSink* view, int err, const std::string& path) {
  if (view == nullptr) return;
  view->Box(CantWriteFileText(err, path), kCantWriteFileTitle, BoxButtons::kOk, BoxIcon::kWarning);
}

}  // namespace rb482
