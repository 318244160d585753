// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/worker_threads.h"

namespace rb482 {

// Keeps a mutex-guarded list of threads that share one stop signal; each raises its done flag as
// its last act, so Start can join finished ones with hardly a wait.
void WorkerThreads::Start(std::function<void(StopSignal&)> body) {
  std::lock_guard lk(mu_);
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (*it->done) {
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
  auto done = std::make_shared<std::atomic<bool>>(false);
  workers_.push_back({std::thread([this, body = std::move(body), done] {
                        body(stop_);
                        *done = true;
                      }),
                      done});
}

void WorkerThreads::Join() {
  std::vector<Worker> all;
  {
    std::lock_guard lk(mu_);
    // Taken out of the list so that Start and Running need not wait on the lock during the joins.
    all.swap(workers_);
  }
  for (auto& w : all) w.thread.join();
}

void WorkerThreads::Stop() {
  stop_.Stop();
  Join();
  // Re-armed only after the joins; any earlier, a worker could miss the stop.
  stop_.Reset();
}

int WorkerThreads::Running() const {
  std::lock_guard lk(mu_);
  int n = 0;
  for (const auto& w : workers_) n += *w.done ? 0 : 1;
  return n;
}

}  // namespace rb482
