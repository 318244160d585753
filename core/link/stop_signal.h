// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a thread is told to stop: a flag that waits can watch and that ends them early.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace rb482 {

// Waits that end early when the owner shuts down. A default one never ends early.
class StopSignal {
 public:
  // Sleeps up to d; false when stopped (before or during the sleep).
  bool Sleep(std::chrono::milliseconds d);
  void Stop();
  void Reset();
  bool Stopped() const { return stopped_.load(); }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::atomic<bool> stopped_{false};
};

}  // namespace rb482
