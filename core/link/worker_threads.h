// SPDX-License-Identifier: GPL-3.0-or-later
// Worker threads that never outlive their owner: started with a stop signal that their
// pauses watch, reaped once finished, and joined (after the signal) when the owner stops.
// The read-back and write-back workers and the plug procedures each own one.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/link/stop_signal.h"

namespace rb482 {

class WorkerThreads {
 public:
  WorkerThreads() = default;
  ~WorkerThreads() { Stop(); }
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // Runs body(stop signal) on a new thread; finished workers are joined first.
  void Start(std::function<void(StopSignal&)> body);
  // Waits for every worker started so far.
  void Join();
  // Interrupts every pause, joins, and arms the signal again for later workers.
  void Stop();
  // Workers still running.
  int Running() const;

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  StopSignal stop_;
  mutable std::mutex mu_;
  std::vector<Worker> workers_;
};

}  // namespace rb482
