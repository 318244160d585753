// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated processor's TCP front end: listens on 127.0.0.1, serves one host at a time
// with framed answers and a heartbeat every second, tells a second host "ISCONNECTED",
// and injects the faults it is given.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/link/stop_signal.h"
#include "sim/processor_sim.h"

namespace rb482::sim {

struct SimServerTiming {
  std::chrono::milliseconds heartbeat{1000};
  std::chrono::milliseconds merge_hold{15};  // how long merged answers wait for company
  std::chrono::milliseconds split_gap{2};    // pause between the pieces of a split answer
  // A host that sends nothing (no heartbeat answer, no request) for this long is dropped,
  // so that it cannot keep every other host out.
  std::chrono::milliseconds host_silence{5000};
  // What may wait for a host that does not read: beyond it the host is dropped, so that the
  // server never blocks in a send.
  size_t host_output_limit = 64 * 1024;
};

class SimTcpServer {
 public:
  explicit SimTcpServer(ProcessorSim& sim, SimFaults faults = {}, SimServerTiming timing = {});
  ~SimTcpServer();
  SimTcpServer(const SimTcpServer&) = delete;
  SimTcpServer& operator=(const SimTcpServer&) = delete;

  // Binds 127.0.0.1:port (0 picks a free port) and starts serving. False with a message.
  bool Start(uint16_t port, std::string& error);
  void Stop();
  uint16_t Port() const { return port_; }

  // One write of raw bytes to the current host, outside the framing (tests build their
  // own chunks with it). False when no host is connected.
  bool SendRaw(std::span<const uint8_t> bytes);
  // Waits until a host is being served (true) or the time is up.
  bool WaitForHost(std::chrono::milliseconds timeout);
  // Waits until no host is being served.
  bool WaitForNoHost(std::chrono::milliseconds timeout);
  bool HostConnected() const { return host_connected_; }

  int HostsServed() const { return hosts_served_; }
  int BusyNotices() const { return busy_notices_; }  // second hosts turned away
  int HeartbeatsSent() const { return heartbeats_sent_; }
  int HeartbeatsReceived() const { return heartbeats_received_; }
  int BadFrames() const { return bad_frames_; }  // checksum errors seen
  int AnswersSent() const { return answers_sent_; }
  int HostsDropped() const { return hosts_dropped_; }  // silent hosts dropped

 private:
  void Serve();
  void AcceptHost();
  void CloseHost();
  void ReadHost();
  void HandleFrame(std::span<const uint8_t> payload);
  void EmitAnswer(const Payload& answer);
  void FlushMerged();
  bool WriteHost(std::span<const uint8_t> bytes);
  // Sends what waits in the output buffer without blocking; false when the host failed.
  bool FlushOutputLocked();
  void Wake();

  ProcessorSim& sim_;
  const SimFaults faults_;
  const SimServerTiming timing_;

  int listen_fd_ = -1;
  int wake_fd_ = -1;  // eventfd: Stop wakes the server thread
  uint16_t port_ = 0;
  std::thread thread_;
  StopSignal stop_;  // the eventfd wakes the poll; this says why

  mutable std::mutex host_mu_;  // host_fd_ and every write to it
  std::condition_variable host_cv_;
  int host_fd_ = -1;
  std::atomic<bool> host_connected_{false};
  std::vector<uint8_t> out_;      // bytes the host has not taken yet (under host_mu_)
  bool host_overflowed_ = false;  // the host did not read: it is dropped (under host_mu_)

  // Server thread only.
  std::vector<uint8_t> rx_;
  std::vector<uint8_t> merged_;
  int merged_count_ = 0;
  std::chrono::steady_clock::time_point merged_since_{};
  std::chrono::steady_clock::time_point next_heartbeat_{};
  std::chrono::steady_clock::time_point last_heard_{};
  int piece_losses_ = 0;
  int write_piece_losses_ = 0;
  uint32_t noise_state_ = 0;
  int writes_ = 0;  // write requests seen (0x09, 0x85, 0x31), for ignore_write
  int requests_ = 0;
  int answers_ = 0;
  bool silent_ = false;
  bool close_pending_ = false;

  std::atomic<int> hosts_served_{0};
  std::atomic<int> busy_notices_{0};
  std::atomic<int> heartbeats_sent_{0};
  std::atomic<int> heartbeats_received_{0};
  std::atomic<int> bad_frames_{0};
  std::atomic<int> answers_sent_{0};
  std::atomic<int> hosts_dropped_{0};
};

}  // namespace rb482::sim
