// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated processor: its memory, identity, status, settings and remote data, and the
// answers it gives to every command of the host. The core knows nothing about transports:
// a front end (TCP server, virtual HID endpoint) strips its framing, hands the bare payload
// (command byte first) to Handle and wraps each returned answer payload in its own framing.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/model/identity.h"
#include "core/model/param_table.h"
#include "sim/zwave_module.h"

namespace rb482::sim {

using Payload = std::vector<uint8_t>;
using SimClock = std::chrono::steady_clock;

inline constexpr int kSimModeCount = 4;
inline constexpr size_t kSimRemoteAnswerSize = 16;  // bytes 0..15 of the remote data

struct SimConfig {
  std::string model = "RB482";
  int cmd_version = kAcceptedCommandSet;
  std::string mcu_version = "2019-04-02";
  std::string dsp_version = "2019-03-28";
  // Answer 0x7F bytes 4..9. Byte 0 = 0x55 would make the host use the self-describing
  // source layout; the default processor does not describe its inputs.
  std::array<uint8_t, kIdentityExtraSize> extra{};
  // Status record byte 7, low nibble: input stream format 0..8.
  uint8_t stream_format = 0;
  // How long the processor takes to report a learned remote-control key (0x60).
  std::chrono::milliseconds learn_delay{300};
};

// Faults a front end injects; 0 switches a fault off. Request and answer numbers count
// from 1 over the life of the simulator (heartbeats are not requests).
struct SimFaults {
  int drop_answer = 0;             // the answers to the n-th request are never sent
  int corrupt_checksum = 0;        // the n-th answer frame goes out with a wrong checksum
  int split_chunk = 0;             // every answer frame is written in pieces of at most n bytes
  int merge_answers = 0;           // up to n answers (and a due heartbeat) share one write
  int silent_after = 0;            // after n requests nothing more is sent, heartbeats included
  int close_after = 0;             // the connection is closed once n requests were answered
  int lose_piece = 0;              // the answers to requests for block piece n (1..70) are lost,
  int lose_piece_times = 1;        // the first this many of them
  int no_answers = 0;              // when set, nothing but heartbeats is ever sent
  int ignore_write = 0;            // the n-th write (0x09, 0x85, 0x31) is acknowledged, not applied
  int lose_write_piece = 0;        // the answers to full-write pieces n (1..70) are lost,
  int lose_write_piece_times = 1;  // the first this many of them
  // When set, every request is answered with a few frames of random bytes whose checksums
  // pass (any channel, any command byte), from a generator seeded with this number.
  int noise = 0;
};

// How many requests the simulator remembers for Requests(): the latest ones.
inline constexpr size_t kSimRequestHistory = 4096;

class ProcessorSim {
 public:
  explicit ProcessorSim(SimConfig config = {});

  // One request, command byte first, without channel byte or report id. Returns the
  // immediate answers (command byte first), usually exactly one. Applies writes to memory.
  // Answers that come later (a learned key) are queued; see TakeDueAnswers.
  std::vector<Payload> Handle(std::span<const uint8_t> payload);

  // Delayed answers whose time has come, in due order; removed from the queue.
  std::vector<Payload> TakeDueAnswers(SimClock::time_point now);
  // When the next delayed answer is due, if any.
  std::optional<SimClock::time_point> NextDue() const;

  // Snapshots for front ends and tests (thread-safe).
  std::array<uint8_t, kBlockSize> Block() const;
  void SetBlock(std::span<const uint8_t, kBlockSize> block);
  std::array<uint8_t, kBlockSize> Mode(int n) const;  // stored machine mode 0..3
  int CurrentMode() const;
  // The status record of the last 0x0E answer (zeros before the first).
  std::array<uint8_t, kStatusSize> Status() const;
  std::array<uint8_t, 14> Settings() const;
  std::array<uint8_t, 30> Remote() const;
  SimConfig Config() const;
  void SetCmdVersion(int v);
  // The Z-Wave controller module and the plug memory (thread-safe on its own).
  ZWaveModule& ZWave() { return zwave_; }

  // The requests handled since the last ClearRequests, as received (command byte first):
  // the latest kSimRequestHistory of them.
  std::vector<Payload> Requests() const;
  int RequestCount() const;
  void ClearRequests();

 private:
  std::vector<Payload> HandleLocked(std::span<const uint8_t> p);
  std::array<uint8_t, kStatusSize> NextStatusLocked();

  mutable std::mutex mu_;
  SimConfig config_;
  std::array<uint8_t, kBlockSize> factory_{};
  std::array<uint8_t, kBlockSize> block_{};
  std::array<std::array<uint8_t, kBlockSize>, kSimModeCount> modes_{};
  int current_mode_ = 0;
  std::array<uint8_t, 14> settings_{};
  std::array<uint8_t, 30> remote_{};
  ZWaveModule zwave_;
  uint32_t status_tick_ = 0;
  std::array<uint8_t, kStatusSize> last_status_{};
  struct Delayed {
    SimClock::time_point due;
    Payload payload;
  };
  std::vector<Delayed> delayed_;
  std::deque<Payload> requests_;
  int request_count_ = 0;
};

}  // namespace rb482::sim
