// SPDX-License-Identifier: GPL-3.0-or-later
// The TCP transport: frames (0x55, length, payload, checksum), the receive thread that
// reassembles them and feeds the dispatcher, the coalescing write queue with its writer
// thread, heartbeat answers and the silence watchdog.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/link/device.h"
#include "core/link/stop_signal.h"
#include "core/link/transport.h"

namespace rb482 {

inline constexpr uint8_t kNetFrameStart = 0x55;
inline constexpr size_t kNetMaxPayload = 254;
inline constexpr size_t kNetRxBufferSize = 260;
inline constexpr size_t kNetQueueKeySize = 6;
inline constexpr uint16_t kNetDefaultPort = 30303;
inline constexpr char kNetHeartbeat[] = "$HB$";          // 4 bytes on the wire
inline constexpr char kNetBusyNotice[] = "ISCONNECTED";  // 11 bytes on the wire

// 0x55, n + 1, payload, 0xFF ^ (length ^ payload...). Empty when the payload is too long.
std::vector<uint8_t> BuildNetFrame(std::span<const uint8_t> payload);

// The time constants of the link. The program uses the defaults; tests shorten them.
struct NetTiming {
  std::chrono::milliseconds ack_timeout{2000};      // stop-and-wait limit of NetSendSync
  std::chrono::milliseconds silence{3000};          // a check counts when silent this long
  std::chrono::milliseconds check_period{100};      // NetTimeoutThreadProc period
  int max_missed = 5;                               // dropped when the counter exceeds this
  std::chrono::milliseconds writer_step{20};        // writer pacing step
  int writer_max_steps = 100;                       // 2 s waiting for an answer at most
  std::chrono::milliseconds connect_timeout{3000};  // bounded connect
};

// How a connect ended. `error` is the errno of a failed lookup (ETIMEDOUT when it ran out of
// time, EADDRNOTAVAIL for an unknown host) or of a failed connect (ETIMEDOUT after the
// connect time-out).
enum class NetConnectOutcome { kConnected, kNoSocket, kLookupFailed, kConnectFailed };
struct [[nodiscard]] NetConnectResult {
  NetConnectOutcome outcome = NetConnectOutcome::kNoSocket;
  int error = 0;
  bool Connected() const { return outcome == NetConnectOutcome::kConnected; }
};

// What the receive path reports while it takes a chunk apart.
class NetRxEvents {
 public:
  virtual ~NetRxEvents() = default;
  virtual void OnHeartbeat() = 0;  // "$HB$" seen: answer it, the link is alive
  virtual void OnBusy() = 0;       // "ISCONNECTED": the processor serves another host
  // A frame with a correct checksum: payload (channel byte first) and the length byte.
  virtual void OnFrame(std::span<const uint8_t> payload, size_t length) = 0;
  // Two or more frames were taken from one buffer fill.
  virtual void OnSeveralFrames() {}
  // Frame data (complete or not, good or bad) was taken into the buffer: the link is alive.
  virtual void OnData() {}
};

// The 260-byte receive buffer and its frame reassembly (RecvThreadProc step 3 and
// ProcessRxBuf). Touched by the receive thread only.
class NetRxBuffer {
 public:
  // One received chunk: heartbeat or busy notice at its start, then frame data.
  void HandleChunk(std::span<const uint8_t> chunk, NetRxEvents& ev);
  // Takes every complete frame out of the buffer.
  void ProcessRxBuf(NetRxEvents& ev);
  size_t Fill() const { return fill_; }

 private:
  std::array<uint8_t, kNetRxBufferSize> buf_{};
  size_t fill_ = 0;
};

// The name lookup and the connect of a link, each bounded by `timeout`; `fd` is the
// connected blocking socket (the caller owns it) or -1.
NetConnectResult OpenNetSocket(const std::string& address, uint16_t port,
                               std::chrono::milliseconds timeout, int& fd);

class NetTransport : public Transport, private NetRxEvents {
 public:
  explicit NetTransport(Device& dev, NetTiming timing = {});
  ~NetTransport() override;  // disconnects without notice and joins every thread
  NetTransport(const NetTransport&) = delete;
  NetTransport& operator=(const NetTransport&) = delete;

  // Sets dev.link.connected; the caller attaches the transport to dev.link beforehand.
  // The name lookup and the connect are each bounded by timing.connect_timeout.
  NetConnectResult NetConnect(const std::string& address, uint16_t port);
  // As NetConnect, on a socket connected elsewhere (OpenNetSocket on another thread); the
  // transport owns `fd` from here on.
  NetConnectResult NetAdopt(int fd);
  // With notice: the pending queue is given up to the ack time-out to drain, then 0x8A
  // goes out stop-and-wait before the socket closes. Joins the link threads unless called
  // from one of them. Safe to call when already disconnected.
  void NetDisconnect(bool send_notice);

  // Transport.
  bool IsNetwork() const override { return true; }
  int SendSync(std::span<const uint8_t> bytes) override { return NetSendSync(bytes); }
  int SendAsync(std::span<const uint8_t> bytes) override { return NetSendFrame(bytes); }
  void QueueWrite(std::span<const uint8_t> bytes) override { NetQueueWrite(bytes); }
  size_t Pending() const override;
  bool WaitDrained(std::chrono::milliseconds limit) override;
  std::chrono::milliseconds AnswerTimeout() const override { return timing_.ack_timeout; }

  int NetSendSync(std::span<const uint8_t> payload);
  int NetSendFrame(std::span<const uint8_t> payload);
  void NetQueueWrite(std::span<const uint8_t> payload);

  // For tests and the benchmark.
  size_t QueueSize() const;
  int SyncTimeouts() const { return sync_timeouts_; }  // stop-and-wait waits that ran out
  int Missed() const { return missed_; }
  bool AwaitingAnswer() const { return awaiting_; }
  const NetTiming& Timing() const { return timing_; }

 private:
  struct QueueEntry {
    std::array<uint8_t, kNetQueueKeySize> key{};
    std::vector<uint8_t> payload;
  };

  void PrepareLink();
  void StartLink(int fd);
  void RecvThreadProc();
  void NetWriteThreadProc();
  void NetTimeoutThreadProc();
  // Connected -> closed: flags, status record, socket shut down, queue emptied.
  // False when the link was already down.
  bool Teardown();
  void JoinThreads();
  // One write on the socket under the socket mutex; false when it failed.
  bool WriteSocket(std::span<const uint8_t> bytes);
  int64_t NowMs() const;
  void MarkAlive();

  // NetRxEvents, on the receive thread.
  void OnHeartbeat() override;
  void OnBusy() override;
  void OnFrame(std::span<const uint8_t> payload, size_t length) override;
  void OnSeveralFrames() override;
  void OnData() override;

  Device& dev_;
  const NetTiming timing_;

  std::mutex socket_mu_;  // every write and the closing of the socket
  int fd_ = -1;

  StopSignal stop_;

  mutable std::mutex queue_mu_;
  std::condition_variable queue_cv_;  // entry added, answer arrived or stopping
  std::vector<QueueEntry> queue_;
  std::atomic<bool> awaiting_{false};
  bool awaiting_tunnel_ = false;  // the frame awaiting its answer went through the tunnel

  std::atomic<bool> closing_on_request_{false};  // NetDisconnect is closing the link
  std::atomic<int64_t> last_alive_ms_{0};
  std::atomic<int> missed_{0};
  std::atomic<int> sync_timeouts_{0};

  NetRxBuffer rx_;

  std::mutex threads_mu_;  // joining
  std::thread recv_thread_, write_thread_, timeout_thread_;
};

}  // namespace rb482
