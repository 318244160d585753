// SPDX-License-Identifier: GPL-3.0-or-later
// The acknowledgement event: auto-reset, created signalled.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace rb482 {

class AckEvent {
 public:
  // Waits until signalled, consuming the signal. False on time-out. An aborted event
  // (link going down) lets every wait through at once so nothing hangs on shutdown.
  bool Wait(std::chrono::milliseconds timeout);
  void Set();
  // Back to the initial state: signalled, not aborted. Used when a link is opened.
  void Reset();
  void Abort();

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool signalled_ = true;
  bool aborted_ = false;
};

}  // namespace rb482
