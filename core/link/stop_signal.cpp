// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/stop_signal.h"

namespace rb482 {

// Sleeps on a flag guarded by a mutex; Stop sets it and wakes every sleeper, and it stays set
// until Reset.
bool StopSignal::Sleep(std::chrono::milliseconds d) {
  std::unique_lock lk(mu_);
  return !cv_.wait_for(lk, d, [&] { return stopped_.load(); });
}

void StopSignal::Stop() {
  {
    std::lock_guard lk(mu_);
    stopped_ = true;
  }
  cv_.notify_all();
}

void StopSignal::Reset() {
  std::lock_guard lk(mu_);
  stopped_ = false;
}

}  // namespace rb482
