// SPDX-License-Identifier: GPL-3.0-or-later
// The synchronisation procedures: full read, full write and the worker threads that run
// them ("SynchronizeData" after a connection or a mode load, SynchronizeWriteThreadProc
// after a mode file was loaded).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/link/device.h"
#include "core/link/stop_signal.h"
#include "core/link/worker_threads.h"

namespace rb482 {

// Pauses that let the processor settle around a read-back or write-back.
struct SyncTiming {
  std::chrono::milliseconds before{100};  // at the start of each worker
  std::chrono::milliseconds after{50};    // after the last command of a full read / write
};

// The 70 requests 0x30, page, offset, length covering addresses 0..3909. Always all 70.
void ReadBlock(Device& dev);
// Identity, mode, block, settings and remote data; decodes the block. Records in dev.read
// which pieces and answers arrived; after the pass, asks once more for each one missing.
// True when the whole sequence ran (the link stayed up, the command-set version is 23)
// and everything arrived; only then is the link marked synchronised.
bool ReadAll(Device& dev, const SyncTiming& timing = {}, StopSignal* stop = nullptr);
// The whole block back in 70 pieces (0x31), each one whose answer did not come once more,
// then 0x32. Returns the pieces still unanswered (also kept in dev.write_missing), with the
// end command counted as piece 70 when it went unanswered.
std::vector<size_t> WriteAll(Device& dev);
// What WriteAll left unacknowledged, in words: "block piece 20 (bytes 1064..1119); the end
// of the write (0x32)".
std::string DescribeWriteMissing(std::span<const size_t> missing);

// Owns the worker threads so that none outlives the device: the destructor stops their
// pauses and joins them. Install before the link opens; destroy after it has closed.
class SyncWorkers {
 public:
  explicit SyncWorkers(Device& dev, SyncTiming timing = {});
  ~SyncWorkers();
  SyncWorkers(const SyncWorkers&) = delete;
  SyncWorkers& operator=(const SyncWorkers&) = delete;

  // "SynchronizeData": posts 1002 with wParam 0 when done.
  void StartReadBack();
  // SynchronizeWriteThreadProc: posts 1002 with wParam 1 when done, lParam the number of
  // pieces the processor did not acknowledge (dev.write_missing names them).
  void StartWriteBack();
  // Waits for every worker started so far.
  void Join();
  // Interrupts pauses, then joins. Workers that wait for answers are released by the
  // link going down (the acknowledgement event is aborted).
  void Stop();
  // Number of workers still running.
  int Running() const;

 private:
  void Start(void (*body)(Device&, const SyncTiming&, StopSignal&));

  Device& dev_;
  const SyncTiming timing_;
  WorkerThreads threads_;
};

// The thread bodies, runnable on any thread.
void SynchronizeData(Device& dev, const SyncTiming& timing, StopSignal& stop);
void SynchronizeWriteThreadProc(Device& dev, const SyncTiming& timing, StopSignal& stop);

// Points dev.hooks.start_read_back at workers.StartReadBack (the delayed read-back after
// the processor's 0x05 / 0x06). Call while no link is open; UninstallReadBackHook likewise.
void InstallReadBackHook(Device& dev, SyncWorkers& workers);
void UninstallReadBackHook(Device& dev);

}  // namespace rb482
