// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/ack_event.h"

namespace rb482 {

// The condition is checked before sleeping, so an earlier Set is not lost, and several Sets before
// one Wait count as one. An abort is not consumed: later waits pass too, until Reset.
bool AckEvent::Wait(std::chrono::milliseconds timeout) {
  std::unique_lock lk(mu_);
  const bool got = cv_.wait_for(lk, timeout, [&] { return signalled_ || aborted_; });
  if (!got) return false;
  signalled_ = false;
  return true;
}

void AckEvent::Set() {
  {
    std::lock_guard lk(mu_);
    signalled_ = true;
  }
  cv_.notify_one();
}

void AckEvent::Reset() {
  std::lock_guard lk(mu_);
  signalled_ = true;
  aborted_ = false;
}

void AckEvent::Abort() {
  {
    std::lock_guard lk(mu_);
    aborted_ = true;
  }
  cv_.notify_all();
}

}  // namespace rb482
