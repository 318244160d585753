// SPDX-License-Identifier: GPL-3.0-or-later
// Dialling a network processor again after its link dropped: a worker thread tries the same
// address and port with a growing pause between attempts, and hands the first connected
// socket to its owner. Nothing of the device is touched here; the owner adopts the socket.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "core/link/stop_signal.h"

namespace rb482 {

struct NetRedialTiming {
  std::chrono::milliseconds first_pause{500};       // before the first attempt
  std::chrono::milliseconds max_pause{10000};       // the pause doubles up to this
  std::chrono::milliseconds attempt_timeout{3000};  // lookup and connect of one attempt
};

// The pause before attempt `n` (0 first): first_pause doubled n times, at most max_pause.
std::chrono::milliseconds RedialPause(const NetRedialTiming& t, int n);

class NetRedial {
 public:
  // Runs on the worker thread with a connected socket, which it then owns. `attempt` is the
  // number of the attempt that succeeded (0 first).
  using Connected = std::function<void(int fd, int attempt)>;

  explicit NetRedial(NetRedialTiming timing = {}) : timing_(timing) {}
  ~NetRedial() { Stop(); }
  NetRedial(const NetRedial&) = delete;
  NetRedial& operator=(const NetRedial&) = delete;

  void SetTiming(const NetRedialTiming& t) { timing_ = t; }
  const NetRedialTiming& Timing() const { return timing_; }

  // Stops any earlier run, then tries from attempt `first_attempt` on (a run resumed after
  // a link that came up but did not read keeps its longer pauses).
  void Start(const std::string& address, uint16_t port, Connected on_connected,
             int first_attempt = 0);
  // Ends the run; returns once the worker has gone (an attempt is given up within one
  // poll step). A socket connected meanwhile is closed, never handed over.
  void Stop();
  bool Running() const;
  int Attempts() const;  // attempts made by the current or last run

 private:
  void Run(std::string address, uint16_t port, Connected on_connected, int first_attempt);

  NetRedialTiming timing_;
  StopSignal stop_;
  std::thread thread_;
  mutable std::mutex mu_;
  bool running_ = false;
  int attempts_ = 0;
};

}  // namespace rb482
